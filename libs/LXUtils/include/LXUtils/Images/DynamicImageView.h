#pragma once

// DynamicImageView: a view that shows the image of an ImageSource and follows its updates.
//
// This is the view's logic on a minimal stand-in of an image view: the shown image is a
// value of the object (what the toolkit's widget will draw once the user interface is
// built on it). Use it on the main thread.
//
// Guarantees:
// - Setting a source detaches the view from the old one, attaches it to the new one and
//   shows the new one's image (none for no source). Setting the source already set changes
//   nothing.
// - Reports of a source other than the one set are ignored.
// - Writing image() detaches the view from its source first (showing none), then shows the
//   written image, so the delegate may hear twice.
// - The delegate is told whenever the shown image changes, and only then: showing the very
//   object already shown tells nobody. It is held weakly.

#include <memory>

#include "Foundation/Geometry.h"
#include "LXUtils/Images/ImageSource.h"

namespace lx::utils {

class DynamicImageView;

class DynamicImageViewDelegate {
 public:
  virtual ~DynamicImageViewDelegate() = default;
  virtual void dynamicImageView(DynamicImageView& view, const ImageRef& didUpdate) = 0;
};

class DynamicImageView : public ImageSourceListener, public std::enable_shared_from_this<DynamicImageView> {
 public:
  // A view of `frame` with no delegate and no source.
  [[nodiscard]] static std::shared_ptr<DynamicImageView> make(platform::foundation::CGRect frame = {});
  ~DynamicImageView() override;
  DynamicImageView(const DynamicImageView&) = delete;
  DynamicImageView& operator=(const DynamicImageView&) = delete;

  [[nodiscard]] const platform::foundation::CGRect& frame() const { return frame_; }

  [[nodiscard]] std::shared_ptr<DynamicImageViewDelegate> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(const std::shared_ptr<DynamicImageViewDelegate>& delegate) { delegate_ = delegate; }

  [[nodiscard]] const std::shared_ptr<ImageSource>& imageSource() const { return imageSource_; }
  virtual void setImageSource(std::shared_ptr<ImageSource> source);

  // The image shown.
  [[nodiscard]] const ImageRef& image() const { return displayedImage_; }
  // Detaches the source, then shows `image`.
  virtual void setImage(ImageRef image);

  void imageSource(ImageSource& source, const ImageRef& didUpdate) override;

 protected:
  explicit DynamicImageView(platform::foundation::CGRect frame) : frame_(frame) {}
  // Shows `image` unless it is the very object shown, and tells the delegate.
  virtual void updateDisplayedImage(const ImageRef& image);

 private:
  platform::foundation::CGRect frame_;
  std::weak_ptr<DynamicImageViewDelegate> delegate_;
  std::shared_ptr<ImageSource> imageSource_;
  ImageRef displayedImage_;
};

}  // namespace lx::utils
