#pragma once

// A ready-made extra payload: any JSON value, such as a text or a small dictionary. A text
// shows as itself on the console.
//
//   logger.error("Refresh failed", JSONLogExtra::sanitizedDescription(error));

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

class JSONLogExtra final : public LogExtra {
 public:
  explicit JSONLogExtra(nlohmann::json value) : value_(std::move(value)) {}

  // A text payload.
  [[nodiscard]] static std::shared_ptr<const LogExtra> text(std::string text);
  // The error's privacy-safe description as a text payload.
  [[nodiscard]] static std::shared_ptr<const LogExtra> sanitizedDescription(const Error& error);

  void encode(nlohmann::json& out) const override { out = value_; }
  // A text as itself, anything else as its JSON text.
  [[nodiscard]] std::string description() const override;
  // "String" for a text, "Array" for an array, "Dictionary" otherwise.
  [[nodiscard]] std::string typeName() const override;

 private:
  nlohmann::json value_;
};

}  // namespace lx::foundation
