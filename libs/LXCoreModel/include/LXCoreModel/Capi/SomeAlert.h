#pragma once

// SomeAlert: one alert of any of the three kinds the checking service sends: a suggestion
// (Alert), a hidden alert (HiddenAlert) or an informational card (InformationalAlert).
//
// Guarantees:
// - A value that owns its record; copying copies the record.
// - id() is the record's id whatever the kind; it is also the value's identity.
// - Two values are equal only when they hold the same kind and equal records: an Alert and a
//   HiddenAlert with the same id are different. Hashing feeds the kind's discriminator
//   (alert 0, hiddenAlert 1, informationalAlert 2) and then the record's own hash.
//
//   SomeAlert some(alert);
//   if (const Alert* visible = some.alert()) ...

#include <cstddef>
#include <cstdint>
#include <variant>

#include "LXCoreModel/Capi/Alert.h"
#include "LXCoreModel/Capi/HiddenAlert.h"
#include "LXCoreModel/Capi/InformationalAlert.h"

namespace lx::coremodel {

class SomeAlert {
 public:
  enum class Kind { alert, hiddenAlert, informationalAlert };

  SomeAlert(Alert alert) : value_(std::in_place_index<0>, std::move(alert)) {}  // NOLINT: the case of its record
  SomeAlert(HiddenAlert alert) : value_(std::in_place_index<1>, std::move(alert)) {}  // NOLINT
  SomeAlert(InformationalAlert alert) : value_(std::in_place_index<2>, std::move(alert)) {}  // NOLINT

  [[nodiscard]] Kind kind() const { return static_cast<Kind>(value_.index()); }
  // The record of that kind; null for another kind.
  [[nodiscard]] const Alert* alert() const { return std::get_if<0>(&value_); }
  [[nodiscard]] const HiddenAlert* hiddenAlert() const { return std::get_if<1>(&value_); }
  [[nodiscard]] const InformationalAlert* informationalAlert() const { return std::get_if<2>(&value_); }

  // The record's id.
  [[nodiscard]] std::int64_t id() const;

  // Calls `visitor` with the record.
  template <class Visitor>
  decltype(auto) visit(Visitor&& visitor) const {
    return std::visit(std::forward<Visitor>(visitor), value_);
  }

  friend bool operator==(const SomeAlert&, const SomeAlert&) = default;

 private:
  std::variant<Alert, HiddenAlert, InformationalAlert> value_;
};

// The kind's discriminator, then the record's hash; consistent with ==.
[[nodiscard]] std::size_t hashValue(const SomeAlert& alert);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::SomeAlert> {
  std::size_t operator()(const lx::coremodel::SomeAlert& alert) const noexcept { return lx::coremodel::hashValue(alert); }
};
