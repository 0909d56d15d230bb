#pragma once

// An alert's alternatives as changes of the whole document.
//
// An alternative in a TransformJSON is a delta relative to the start of the alert's context,
// whose operations may carry the alert-type mark ("type": "main" or "important") for the
// card preview. These functions remove the marks, put the change at its place in the
// document and apply it. All are pure and may run on any thread.
//
//   transform = {context [10, 14), alternatives [{retain 3, insert "x" type:main}]}
//   alertDelta(transform, 0)                 // {retain 13, insert "x" | {}}
//   applyingAlert(document, transform, 0)    // document.compose(alertDelta(transform, 0))

#include <cstdint>
#include <optional>

#include "LXCoreModel/Capi/TransformJSON.h"
#include "RichDelta/Delta.h"

namespace lx::coremodel {

// A copy of `change` with the alert-type mark removed from every operation that carries
// attributes; a set left without entries stays present (and empty). Operations are appended
// as they are: nothing is merged or dropped, so the result has as many operations.
[[nodiscard]] delta::Delta strippingAlertTypeAttribute(const delta::Delta& change);

// The alternative at `alternative`, stripped, behind a retain of the context's begin; none
// when there are no alternatives or the index is outside them.
[[nodiscard]] std::optional<delta::Delta> alertDelta(const TransformJSON& transformJSON, std::int64_t alternative);

// `document` with the alternative applied (document.compose(alertDelta(...))). `document`
// unchanged when there is no such alternative, and also, logged at ERROR under "CAPI", when
// the alert no longer fits the document: a context outside [0, document length] or an
// alternative reaching past the document's end (a stale alert), or a composition that fails.
[[nodiscard]] delta::Delta applyingAlert(const delta::Delta& document, const TransformJSON& transformJSON,
                                         std::int64_t alternative);

}  // namespace lx::coremodel
