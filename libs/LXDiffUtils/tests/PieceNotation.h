#pragma once

// A short written form of diff pieces for test tables: "=" equal, "-" delete, "+" insert,
// then "~" when the piece is hidden, then the text: {"=He ", "-~go", "+goes"}.

#include <string>
#include <vector>

#include "LXDiffUtils/DiffEngine.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"

namespace lx::diff::testing {

inline DiffList pieces(const std::vector<std::u16string>& written) {
  DiffList result;
  for (const std::u16string& piece : written) {
    const Operation operation = piece[0] == u'=' ? Operation::equal : piece[0] == u'-' ? Operation::delete_ : Operation::insert;
    const bool hidden = piece.size() > 1 && piece[1] == u'~';
    auto made = makePiece(operation, piece.substr(hidden ? 2 : 1));
    made->hideFromPresentation = hidden;
    result.push_back(made);
  }
  return result;
}

inline std::vector<std::string> written(const DiffList& diffs) {
  std::vector<std::string> result;
  for (const DiffPiecePtr& piece : diffs) {
    std::string text = piece->operation == Operation::equal ? "=" : piece->operation == Operation::delete_ ? "-" : "+";
    if (piece->hideFromPresentation) text += "~";
    result.push_back(text + foundation::toUTF8(piece->text));
  }
  return result;
}

inline std::vector<std::int64_t> groupIDs(const DiffList& diffs) {
  std::vector<std::int64_t> result;
  for (const DiffPiecePtr& piece : diffs) result.push_back(piece->groupID);
  return result;
}

inline std::vector<bool> similarFlags(const DiffList& diffs) {
  std::vector<bool> result;
  for (const DiffPiecePtr& piece : diffs) result.push_back(piece->isPhoneticallySimilar);
  return result;
}

}  // namespace lx::diff::testing
