#include "LXCoreModel/Capi/AlertAlternatives.h"

#include <utility>
#include <vector>

#include "LXFoundation/Logging/LogPlace.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::coremodel {

namespace {

using delta::Delta;
using delta::Operation;
using Offset = foundation::UTF16Offset;

constexpr std::string_view kFile = "Capi/AlertAlternatives";

// The same operation with other attributes.
Operation withAttributes(const Operation& operation, std::optional<delta::Attributes> attributes) {
  switch (operation.type()) {
    case delta::OperationType::insert:
      return Operation::insert(*operation.content(), std::move(attributes));
    case delta::OperationType::delete_:
      return Operation::delete_(operation.count(), std::move(attributes));
    case delta::OperationType::retain:
      break;
  }
  return Operation::retain(operation.count(), std::move(attributes));
}

const Delta* alternativeAt(const TransformJSON& transformJSON, std::int64_t alternative) {
  const auto& alternatives = transformJSON.alternatives;
  if (!alternatives || alternative < 0 || static_cast<std::uint64_t>(alternative) >= alternatives->size()) {
    return nullptr;
  }
  return &(*alternatives)[static_cast<std::size_t>(alternative)];
}

Delta placed(const TransformJSON& transformJSON, const Delta& alternative) {
  return Delta::withRetain(transformJSON.context.begin).concat(strippingAlertTypeAttribute(alternative));
}

// The length of the document a change applies to: what its retains and deletes pass over.
// None when the sum leaves the signed 64-bit range.
std::optional<std::int64_t> baseLength(const Delta& change) {
  std::int64_t sum = 0;
  for (const auto& operation : change.operations()) {
    if (operation.isInsert()) continue;
    if (__builtin_add_overflow(sum, operation.count().rawValue(), &sum)) return std::nullopt;
  }
  return sum;
}

void reportUnfit(const char* reason, const TransformJSON& transformJSON, std::int64_t documentLength) {
  foundation::logAt(foundation::Logger(foundation::Logger::Name::capi()), foundation::LogLevel::error,
                    {kFile, "applyingAlert(transformJSON:alternative:)", __LINE__}, [&] {
                      return foundation::Logger::Message(
                          "Alert alternative not applied: ", reason, "; context ",
                          transformJSON.context.begin.rawValue(), "..<", transformJSON.context.end.rawValue(),
                          ", document length ", documentLength);
                    });
}

}  // namespace

Delta strippingAlertTypeAttribute(const Delta& change) {
  std::vector<Operation> operations;
  operations.reserve(change.operations().size());
  for (const auto& operation : change.operations()) {
    if (!operation.attributes()) {
      operations.push_back(operation);
      continue;
    }
    delta::Attributes attributes = *operation.attributes();
    attributes.setAlertTransformJSONType(std::nullopt);
    operations.push_back(withAttributes(operation, std::move(attributes)));
  }
  return Delta(std::move(operations));
}

std::optional<Delta> alertDelta(const TransformJSON& transformJSON, std::int64_t alternative) {
  const Delta* chosen = alternativeAt(transformJSON, alternative);
  if (chosen == nullptr) return std::nullopt;
  return placed(transformJSON, *chosen);
}

Delta applyingAlert(const Delta& document, const TransformJSON& transformJSON, std::int64_t alternative) {
  const Delta* chosen = alternativeAt(transformJSON, alternative);
  if (chosen == nullptr) return document;
  const std::int64_t documentLength = document.length().rawValue();
  const auto& context = transformJSON.context;
  if (context.begin < Offset(0) || context.end.rawValue() > documentLength) {
    reportUnfit("context outside the document", transformJSON, documentLength);
    return document;
  }
  Delta change = placed(transformJSON, *chosen);
  const auto reach = baseLength(change);
  if (!reach || *reach > documentLength) {
    reportUnfit("change reaches past the document's end", transformJSON, documentLength);
    return document;
  }
  auto composed = document.compose(change);
  if (!composed) {
    reportUnfit("composition failed", transformJSON, documentLength);
    return document;
  }
  return std::move(*composed);
}

}  // namespace lx::coremodel
