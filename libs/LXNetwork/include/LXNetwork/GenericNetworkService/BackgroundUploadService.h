#pragma once

// Uploads whose progress and end go only to the URL session's own delegate.

#include <functional>
#include <memory>

#include "Foundation/Data.h"
#include "Foundation/URL.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/Result.h"
#include "Network/URLRequest.h"

namespace lx::network {

class BackgroundUploadService {
 public:
  // Success once the upload has started, or the authorizer's error.
  using Completion = std::function<void(foundation::Result<void>)>;

  virtual ~BackgroundUploadService() = default;

  // Starts an upload of the file at a file URL.
  virtual void upload(const platform::foundation::URL& file, const platform::network::URLRequest& request) = 0;
  virtual void authorizeAndUpload(const platform::foundation::URL& file, const platform::network::URLRequest& request,
                                  Completion completion) = 0;
  // Starts an upload of the bytes.
  virtual void upload(const platform::foundation::Data& data, const platform::network::URLRequest& request) = 0;
  virtual void authorizeAndUpload(const platform::foundation::Data& data, const platform::network::URLRequest& request,
                                  Completion completion) = 0;

  // The same as tasks that finish with the completion's result.
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> authorizeAndUpload(const platform::foundation::URL& file,
                                                                             const platform::network::URLRequest& request);
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> authorizeAndUpload(const platform::foundation::Data& data,
                                                                             const platform::network::URLRequest& request);
};

}  // namespace lx::network
