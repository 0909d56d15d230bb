#pragma once

// AnyBox and Box<T>: a shared holder that hides the type of the value it holds. Owners share
// a box by reference and copy() it before changing one that others also hold.
//
// AnyBox is abstract: every holder type gives its own copy(), which the compiler checks.

#include <memory>
#include <utility>

namespace lx::foundation {

class AnyBox {
 public:
  virtual ~AnyBox() = default;
  // A new holder of the same actual type, holding a copy of the value.
  [[nodiscard]] virtual std::shared_ptr<AnyBox> copy() const = 0;

 protected:
  AnyBox() = default;
  AnyBox(const AnyBox&) = default;
  AnyBox& operator=(const AnyBox&) = default;
};

template <class T>
class Box : public AnyBox {
 public:
  explicit Box(T boxed) : boxed(std::move(boxed)) {}

  [[nodiscard]] std::shared_ptr<AnyBox> copy() const override { return std::make_shared<Box>(boxed); }

  T boxed;
};

}  // namespace lx::foundation
