#pragma once

// The download behind RemoteAssetManager::imageSource: one request through the URL cache,
// the status analysis of the network service, then the body decoded on the main operation
// queue.

#include <memory>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXUtils/Images/ImageSource.h"
#include "Network/URLCache.h"
#include "Network/URLSession.h"

namespace lx::utils {

// A task that succeeds with the decoded image, or fails with the network service's error
// (also for a URL that is not https, before any request), or with
// OptionalError<Image>::unexpectedNilError for no body or a body that is no image.
[[nodiscard]] std::shared_ptr<lx::foundation::LXTask<ImageRef>> loadRemoteImage(
    const std::shared_ptr<platform::network::URLSession>& session,
    const std::shared_ptr<platform::network::URLCache>& cache, const platform::network::URLRequest& request);

}  // namespace lx::utils
