#include "LXFoundation/FoundationExtensions/NotificationToken.h"

namespace lx::foundation {

NotificationToken::~NotificationToken() { center_->removeObserver(token_); }

std::shared_ptr<NotificationToken> detail::observeNotifications(
    platform::foundation::NotificationCenter& center, const std::optional<std::string>& name, const void* object,
    const std::optional<platform::foundation::OperationQueue>& queue,
    platform::foundation::NotificationCenter::Callback callback) {
  auto handle = center.addObserver(name, object, queue, std::move(callback));
  return std::shared_ptr<NotificationToken>(new NotificationToken(center, std::move(handle)));
}

}  // namespace lx::foundation
