#include "LXUtils/Images/ImageSource.h"

#include <utility>

#include "Foundation/DispatchQueue.h"
#include "Foundation/OperationQueue.h"

namespace lx::utils {

using platform::foundation::DispatchQueue;
using platform::foundation::OperationQueue;

std::shared_ptr<ImageSource> ImageSource::make(ImageRef image) {
  return std::shared_ptr<ImageSource>(new ImageSource(std::move(image)));
}

std::shared_ptr<ImageSource> ImageSource::make(ImageRef placeholder,
                                               const std::shared_ptr<lx::foundation::LXTask<ImageRef>>& loadTask) {
  const auto& result = loadTask->result();
  if (result.isSucceeded() && result.get().get() != nullptr) return make(result.get().get());
  auto source = make(std::move(placeholder));
  loadTask->success(OperationQueue::main(), std::weak_ptr<ImageSource>(source),
                    [](ImageSource& self, const ImageRef& image) {
                      if (image) self.setImage(image);
                    });
  return source;
}

std::shared_ptr<ImageSource> ImageSource::make(ImageRef placeholder, const LoadBlock& loadBlock) {
  auto source = make(std::move(placeholder));
  loadBlock([source](ImageRef image) {
    if (!image) return;
    DispatchQueue::main().async([weakSource = std::weak_ptr<ImageSource>(source), image = std::move(image)] {
      if (auto self = weakSource.lock()) self->setImage(image);
    });
  });
  return source;
}

ImageRef ImageSource::image() const {
  return lock_.sync([this] { return image_; });
}

void ImageSource::setImage(const ImageRef& image) {
  const bool changed = lock_.sync([&] {
    if (image_ == image) return false;
    image_ = image;
    return true;
  });
  if (!changed) return;
  listeners_.execute([&](ImageSourceListener& listener) { listener.imageSource(*this, image); });
}

}  // namespace lx::utils
