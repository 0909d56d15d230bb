#include "LXUtils/Images/DynamicImageView.h"

#include <utility>

namespace lx::utils {

std::shared_ptr<DynamicImageView> DynamicImageView::make(platform::foundation::CGRect frame) {
  return std::shared_ptr<DynamicImageView>(new DynamicImageView(frame));
}

DynamicImageView::~DynamicImageView() = default;

void DynamicImageView::setImageSource(std::shared_ptr<ImageSource> source) {
  if (source == imageSource_) return;
  auto self = std::static_pointer_cast<ImageSourceListener>(shared_from_this());
  if (imageSource_) imageSource_->listeners().remove(self);
  imageSource_ = std::move(source);
  if (imageSource_) imageSource_->listeners().add(self);
  updateDisplayedImage(imageSource_ ? imageSource_->image() : nullptr);
}

void DynamicImageView::setImage(ImageRef image) {
  setImageSource(nullptr);
  updateDisplayedImage(image);
}

void DynamicImageView::imageSource(ImageSource& source, const ImageRef& didUpdate) {
  if (imageSource_.get() != &source) return;
  updateDisplayedImage(didUpdate);
}

void DynamicImageView::updateDisplayedImage(const ImageRef& image) {
  if (image == displayedImage_) return;
  displayedImage_ = image;
  if (auto delegate = delegate_.lock()) delegate->dynamicImageView(*this, image);
}

}  // namespace lx::utils
