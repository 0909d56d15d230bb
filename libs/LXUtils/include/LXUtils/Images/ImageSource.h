#pragma once

// ImageSource: an image that may arrive later. It holds the image known now (a placeholder,
// a cached copy or none) and tells its listeners when its own loading brings another one.
//
// Guarantees:
// - The image changes only on the main thread (through the main queue or the main operation
//   queue), so listeners are called there, in the list's order, with the source and the new
//   image. Setting the very object already held changes nothing and tells nobody.
// - A source made with a load task that already succeeded holds the task's image from the
//   start; otherwise it holds the placeholder until the task succeeds. A failed task leaves
//   the placeholder. The task's continuation holds the source weakly.
// - A source made with a load block calls the block at once, on the calling thread. Each
//   completion with an image is applied later on the main queue (also when called there), to
//   the source if it still exists; a completion with no image is ignored. The completion
//   keeps the source alive while the block keeps the completion.
// - image() may be read from any thread. The listener list takes no lock: use it on the
//   main thread.

#include <functional>
#include <memory>

#include "Foundation/Image.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/Lock.h"

namespace lx::utils {

// An image, or none (null).
using ImageRef = std::shared_ptr<const platform::foundation::Image>;

class ImageSource;

class ImageSourceListener {
 public:
  virtual ~ImageSourceListener() = default;
  virtual void imageSource(ImageSource& source, const ImageRef& didUpdate) = 0;
};

class ImageSource final : public std::enable_shared_from_this<ImageSource> {
 public:
  using LoadCompletion = std::function<void(ImageRef)>;
  using LoadBlock = std::function<void(LoadCompletion)>;

  [[nodiscard]] static std::shared_ptr<ImageSource> make(ImageRef image);
  [[nodiscard]] static std::shared_ptr<ImageSource> make(ImageRef placeholder,
                                                         const std::shared_ptr<lx::foundation::LXTask<ImageRef>>& loadTask);
  [[nodiscard]] static std::shared_ptr<ImageSource> make(ImageRef placeholder, const LoadBlock& loadBlock);

  ImageSource(const ImageSource&) = delete;
  ImageSource& operator=(const ImageSource&) = delete;

  [[nodiscard]] lx::foundation::MulticastDelegate<ImageSourceListener>& listeners() { return listeners_; }
  [[nodiscard]] ImageRef image() const;

 private:
  explicit ImageSource(ImageRef image) : image_(std::move(image)) {}
  // On the main thread: stores `image` and tells the listeners, unless it is already held.
  void setImage(const ImageRef& image);

  lx::foundation::MulticastDelegate<ImageSourceListener> listeners_;
  mutable lx::foundation::Lock lock_;
  ImageRef image_;
};

}  // namespace lx::utils
