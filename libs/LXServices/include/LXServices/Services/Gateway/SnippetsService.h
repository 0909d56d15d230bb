#pragma once

// The organisation's text snippets on the backend: saving one and fetching the list.

#include <cstdint>
#include <memory>
#include <string>

#include "LXCoreModel/Capi/Snippets.h"

namespace lx::foundation {
template <class T>
class LXTask;
}

namespace lx::services {

class SnippetsService {
 public:
  virtual ~SnippetsService() = default;
  // Stores a snippet for the institution; succeeds once the server accepted it.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> saveSnippet(
      const std::string& name, const std::string& content, std::int64_t institutionID,
      coremodel::Snippet::SnippetHierarchy hierarchy) = 0;
  // The institution's snippets with their settings.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<coremodel::SnippetsList>> getSnippets(
      std::int64_t institutionID) = 0;
};

}  // namespace lx::services
