#include "LXDiffUtils/DiffEngine.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

namespace lx::diff {

namespace {

using View = std::u16string_view;
using Text = std::u16string;

// The engine works on plain values and turns them into shared pieces at its public edge.
struct Edit {
  Operation op;
  Text text;
};
using Edits = std::vector<Edit>;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

Edits toEdits(const DiffList& diffs) {
  Edits edits;
  edits.reserve(diffs.size());
  for (const auto& piece : diffs) edits.push_back({piece->operation, piece->text});
  return edits;
}

DiffList toPieces(Edits&& edits) {
  DiffList diffs;
  diffs.reserve(edits.size());
  for (auto& edit : edits) diffs.push_back(std::make_shared<DiffPiece>(edit.op, std::move(edit.text)));
  return diffs;
}

std::size_t prefixLength(View a, View b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

std::size_t suffixLength(View a, View b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
  return i;
}

std::size_t overlapLength(View a, View b) {
  if (a.empty() || b.empty()) return 0;
  if (a.size() > b.size()) {
    a = a.substr(a.size() - b.size());
  } else if (a.size() < b.size()) {
    b = b.substr(0, a.size());
  }
  const std::size_t textLength = std::min(a.size(), b.size());
  if (a == b) return textLength;
  // Grow a suffix of `a` while it is found in `b`; a hit at 0 is an overlap.
  std::size_t best = 0;
  std::size_t length = 1;
  while (true) {
    const View pattern = a.substr(textLength - length);
    const std::size_t found = b.find(pattern);
    if (found == View::npos) return best;
    length += found;
    if (found == 0 || a.substr(textLength - length) == b.substr(0, length)) {
      best = length;
      ++length;
    }
  }
}

// Boundary scores of the lossless clean-up: 6 text edge, 5 blank line, 4 line break,
// 3 end of sentence, 2 white space, 1 other non-alphanumeric, 0 inside a word.
bool isNonAlphaNumeric(char16_t c) {
  return !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'));
}

bool isSpace(char16_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

bool endsWithBlankLine(View s) {
  // \n\r?\n at the end
  const std::size_t n = s.size();
  if (n >= 2 && s[n - 1] == u'\n' && s[n - 2] == u'\n') return true;
  return n >= 3 && s[n - 1] == u'\n' && s[n - 2] == u'\r' && s[n - 3] == u'\n';
}

bool startsWithBlankLine(View s) {
  // ^\r?\n\r?\n
  std::size_t i = 0;
  if (i < s.size() && s[i] == u'\r') ++i;
  if (i >= s.size() || s[i] != u'\n') return false;
  ++i;
  if (i < s.size() && s[i] == u'\r') ++i;
  return i < s.size() && s[i] == u'\n';
}

int boundaryScore(View one, View two) {
  if (one.empty() || two.empty()) return 6;
  const char16_t char1 = one.back();
  const char16_t char2 = two.front();
  const bool nonAlphaNumeric1 = isNonAlphaNumeric(char1);
  const bool nonAlphaNumeric2 = isNonAlphaNumeric(char2);
  const bool whitespace1 = nonAlphaNumeric1 && isSpace(char1);
  const bool whitespace2 = nonAlphaNumeric2 && isSpace(char2);
  const bool lineBreak1 = whitespace1 && isLineBreak(char1);
  const bool lineBreak2 = whitespace2 && isLineBreak(char2);
  const bool blankLine1 = lineBreak1 && endsWithBlankLine(one);
  const bool blankLine2 = lineBreak2 && startsWithBlankLine(two);
  if (blankLine1 || blankLine2) return 5;
  if (lineBreak1 || lineBreak2) return 4;
  if (nonAlphaNumeric1 && !whitespace1 && whitespace2) return 3;
  if (whitespace1 || whitespace2) return 2;
  if (nonAlphaNumeric1 || nonAlphaNumeric2) return 1;
  return 0;
}

void mergeEdits(Edits& diffs) {
  // First pass: one deletion and one insertion per run, their common prefix moved into the
  // equality before and their common suffix into the one after. Built into a new list (the
  // same result as splicing in place, without moving the tail for every run).
  diffs.push_back({Operation::equal, Text()});
  Edits merged;
  merged.reserve(diffs.size());
  std::size_t runStart = 0;
  std::size_t countDelete = 0;
  std::size_t countInsert = 0;
  Text textDelete;
  Text textInsert;
  for (std::size_t pointer = 0; pointer < diffs.size(); ++pointer) {
    Edit& edit = diffs[pointer];
    if (edit.op == Operation::insert) {
      if (countDelete + countInsert == 0) runStart = pointer;
      ++countInsert;
      textInsert += edit.text;
      continue;
    }
    if (edit.op == Operation::delete_) {
      if (countDelete + countInsert == 0) runStart = pointer;
      ++countDelete;
      textDelete += edit.text;
      continue;
    }
    if (countDelete + countInsert > 1) {
      if (countDelete != 0 && countInsert != 0) {
        std::size_t common = prefixLength(textInsert, textDelete);
        if (common != 0) {
          if (!merged.empty() && merged.back().op == Operation::equal) {
            merged.back().text.append(textInsert, 0, common);
          } else {
            merged.push_back({Operation::equal, textInsert.substr(0, common)});
          }
          textInsert.erase(0, common);
          textDelete.erase(0, common);
        }
        common = suffixLength(textInsert, textDelete);
        if (common != 0) {
          edit.text.insert(0, textInsert, textInsert.size() - common, common);
          textInsert.erase(textInsert.size() - common);
          textDelete.erase(textDelete.size() - common);
        }
      }
      if (!textDelete.empty()) merged.push_back({Operation::delete_, std::move(textDelete)});
      if (!textInsert.empty()) merged.push_back({Operation::insert, std::move(textInsert)});
      merged.push_back(std::move(edit));
    } else {
      for (std::size_t i = runStart; i < runStart + countDelete + countInsert; ++i) merged.push_back(std::move(diffs[i]));
      if (!merged.empty() && merged.back().op == Operation::equal) {
        merged.back().text += edit.text;
      } else {
        merged.push_back(std::move(edit));
      }
    }
    countInsert = 0;
    countDelete = 0;
    textDelete.clear();
    textInsert.clear();
  }
  diffs = std::move(merged);
  if (!diffs.empty() && diffs.back().text.empty()) diffs.pop_back();

  // Single edits surrounded by equalities that can slide sideways to swallow one of them:
  // A<ins>BA</ins>C -> <ins>AB</ins>AC.
  bool changes = false;
  std::size_t pointer = 1;
  while (diffs.size() >= 2 && pointer < diffs.size() - 1) {
    if (diffs[pointer - 1].op == Operation::equal && diffs[pointer + 1].op == Operation::equal) {
      Text& previous = diffs[pointer - 1].text;
      Text& edit = diffs[pointer].text;
      Text& next = diffs[pointer + 1].text;
      if (edit.size() >= previous.size() && View(edit).substr(edit.size() - previous.size()) == View(previous)) {
        edit = previous + edit.substr(0, edit.size() - previous.size());
        next = previous + next;
        diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer - 1));
        changes = true;
      } else if (View(edit).substr(0, next.size()) == View(next)) {
        previous += next;
        edit = edit.substr(next.size()) + next;
        diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer + 1));
        changes = true;
      }
    }
    ++pointer;
  }
  if (changes) mergeEdits(diffs);
}

void semanticLossless(Edits& diffs) {
  std::size_t pointer = 1;
  while (diffs.size() >= 2 && pointer < diffs.size() - 1) {
    if (diffs[pointer - 1].op == Operation::equal && diffs[pointer + 1].op == Operation::equal) {
      Text equality1 = diffs[pointer - 1].text;
      Text edit = diffs[pointer].text;
      Text equality2 = diffs[pointer + 1].text;

      // Shift the edit as far left as possible.
      const std::size_t commonOffset = suffixLength(equality1, edit);
      if (commonOffset != 0) {
        const Text common = edit.substr(edit.size() - commonOffset);
        equality1.erase(equality1.size() - commonOffset);
        edit = common + edit.substr(0, edit.size() - commonOffset);
        equality2 = common + equality2;
      }

      // Then step right one unit at a time, keeping the best scoring place.
      Text bestEquality1 = equality1;
      Text bestEdit = edit;
      Text bestEquality2 = equality2;
      int bestScore = boundaryScore(equality1, edit) + boundaryScore(edit, equality2);
      std::size_t offset = 0;  // units moved from equality2 into equality1
      while (!edit.empty() && offset < equality2.size() && edit[0] == equality2[offset]) {
        equality1 += edit[0];
        edit.erase(0, 1);
        edit += equality2[offset];
        ++offset;
        const View rest = View(equality2).substr(offset);
        const int score = boundaryScore(equality1, edit) + boundaryScore(edit, rest);
        if (score >= bestScore) {
          bestScore = score;
          bestEquality1 = equality1;
          bestEdit = edit;
          bestEquality2 = Text(rest);
        }
      }

      if (diffs[pointer - 1].text != bestEquality1) {
        if (!bestEquality1.empty()) {
          diffs[pointer - 1].text = bestEquality1;
        } else {
          diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer - 1));
          --pointer;
        }
        diffs[pointer].text = bestEdit;
        if (!bestEquality2.empty()) {
          diffs[pointer + 1].text = bestEquality2;
        } else {
          diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer + 1));
          --pointer;
        }
      }
    }
    ++pointer;
  }
}

void semantic(Edits& diffs) {
  bool changes = false;
  std::vector<std::size_t> equalities;
  std::optional<Text> lastEquality;
  std::ptrdiff_t pointer = 0;
  std::size_t insertions1 = 0, deletions1 = 0, insertions2 = 0, deletions2 = 0;
  while (pointer < static_cast<std::ptrdiff_t>(diffs.size())) {
    const auto at = static_cast<std::size_t>(pointer);
    if (diffs[at].op == Operation::equal) {
      equalities.push_back(at);
      insertions1 = insertions2;
      deletions1 = deletions2;
      insertions2 = 0;
      deletions2 = 0;
      lastEquality = diffs[at].text;
    } else {
      if (diffs[at].op == Operation::insert) {
        insertions2 += diffs[at].text.size();
      } else {
        deletions2 += diffs[at].text.size();
      }
      // An equality no longer than the edits on both its sides becomes a deletion plus an
      // insertion.
      if (lastEquality && !lastEquality->empty() && lastEquality->size() <= std::max(insertions1, deletions1) &&
          lastEquality->size() <= std::max(insertions2, deletions2)) {
        const std::size_t place = equalities.back();
        diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(place), Edit{Operation::delete_, *lastEquality});
        diffs[place + 1].op = Operation::insert;
        equalities.pop_back();
        if (!equalities.empty()) equalities.pop_back();
        pointer = equalities.empty() ? -1 : static_cast<std::ptrdiff_t>(equalities.back());
        insertions1 = deletions1 = insertions2 = deletions2 = 0;
        lastEquality.reset();
        changes = true;
      }
    }
    ++pointer;
  }

  if (changes) mergeEdits(diffs);
  semanticLossless(diffs);

  // Overlaps of a deletion and the following insertion become equalities when the overlap is
  // at least half of either edit: <del>abcxxx</del><ins>xxxdef</ins> -> abc, xxx, def.
  std::size_t index = 1;
  while (index < diffs.size()) {
    if (diffs[index - 1].op == Operation::delete_ && diffs[index].op == Operation::insert) {
      const Text deletion = diffs[index - 1].text;
      const Text insertion = diffs[index].text;
      const std::size_t overlap1 = overlapLength(deletion, insertion);
      const std::size_t overlap2 = overlapLength(insertion, deletion);
      if (overlap1 >= overlap2) {
        if (2 * overlap1 >= deletion.size() || 2 * overlap1 >= insertion.size()) {
          diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(index),
                       Edit{Operation::equal, insertion.substr(0, overlap1)});
          diffs[index - 1].text = deletion.substr(0, deletion.size() - overlap1);
          diffs[index + 1].text = insertion.substr(overlap1);
          ++index;
        }
      } else if (2 * overlap2 >= deletion.size() || 2 * overlap2 >= insertion.size()) {
        diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(index),
                     Edit{Operation::equal, deletion.substr(0, overlap2)});
        diffs[index - 1].op = Operation::insert;
        diffs[index - 1].text = insertion.substr(0, insertion.size() - overlap2);
        diffs[index + 1].op = Operation::delete_;
        diffs[index + 1].text = deletion.substr(overlap2);
        ++index;
      }
      ++index;
    }
    ++index;
  }
}

void efficiency(Edits& diffs, int editCost) {
  bool changes = false;
  std::vector<std::size_t> equalities;
  std::optional<Text> lastEquality;
  std::ptrdiff_t pointer = 0;
  bool preInsert = false, preDelete = false, postInsert = false, postDelete = false;
  while (pointer < static_cast<std::ptrdiff_t>(diffs.size())) {
    const auto at = static_cast<std::size_t>(pointer);
    if (diffs[at].op == Operation::equal) {
      if (static_cast<std::int64_t>(diffs[at].text.size()) < editCost && (postInsert || postDelete)) {
        equalities.push_back(at);
        preInsert = postInsert;
        preDelete = postDelete;
        lastEquality = diffs[at].text;
      } else {
        equalities.clear();
        lastEquality.reset();
      }
      postInsert = postDelete = false;
    } else {
      if (diffs[at].op == Operation::delete_) {
        postDelete = true;
      } else {
        postInsert = true;
      }
      // Five kinds of short equality worth replacing:
      // <ins>A</ins><del>B</del>XY<ins>C</ins><del>D</del>, and with one of the four edits
      // missing when the equality is shorter than half the edit cost.
      const int sides = int(preInsert) + int(preDelete) + int(postInsert) + int(postDelete);
      if (lastEquality && !lastEquality->empty() &&
          ((preInsert && preDelete && postInsert && postDelete) ||
           (2 * static_cast<std::int64_t>(lastEquality->size()) < editCost && sides == 3))) {
        const std::size_t place = equalities.back();
        diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(place), Edit{Operation::delete_, *lastEquality});
        diffs[place + 1].op = Operation::insert;
        equalities.pop_back();
        lastEquality.reset();
        if (preInsert && preDelete) {
          postInsert = postDelete = true;
          equalities.clear();
        } else {
          if (!equalities.empty()) equalities.pop_back();
          pointer = equalities.empty() ? -1 : static_cast<std::ptrdiff_t>(equalities.back());
          postInsert = postDelete = false;
        }
        changes = true;
      }
    }
    ++pointer;
  }
  if (changes) mergeEdits(diffs);
}

// Moves boundaries out of surrogate pairs; see DiffEngine::snapToCodePoints.
bool hasSplitPair(const Edits& diffs) {
  char16_t lastOld = 0;
  char16_t lastNew = 0;
  for (const auto& edit : diffs) {
    if (edit.text.empty()) continue;
    const bool inOld = edit.op != Operation::insert;
    const bool inNew = edit.op != Operation::delete_;
    if (isLowSurrogate(edit.text.front()) &&
        ((inOld && isHighSurrogate(lastOld)) || (inNew && isHighSurrogate(lastNew)))) {
      return true;
    }
    if (inOld) lastOld = edit.text.back();
    if (inNew) lastNew = edit.text.back();
  }
  return false;
}

void snapEdits(Edits& diffs) {
  if (!hasSplitPair(diffs)) return;
  // Segments: an equality, or a run of one deletion and one insertion (either may be empty).
  struct Segment {
    bool isEqual;
    Text equal;
    Text deleted;
    Text inserted;
  };
  std::vector<Segment> segments;
  for (auto& edit : diffs) {
    if (edit.text.empty()) continue;
    const bool isEqual = edit.op == Operation::equal;
    if (segments.empty() || segments.back().isEqual != isEqual) segments.push_back({isEqual, {}, {}, {}});
    Segment& segment = segments.back();
    if (edit.op == Operation::equal) segment.equal += edit.text;
    if (edit.op == Operation::delete_) segment.deleted += edit.text;
    if (edit.op == Operation::insert) segment.inserted += edit.text;
  }

  auto highAt = [](const Text& text, bool back) {
    return !text.empty() && isHighSurrogate(back ? text.back() : text.front());
  };
  auto lowAt = [](const Text& text, bool back) {
    return !text.empty() && isLowSurrogate(back ? text.back() : text.front());
  };

  bool again = true;
  while (again) {
    again = false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (segments[i].isEqual) continue;
      Segment& run = segments[i];
      Segment* previous = (i > 0) ? &segments[i - 1] : nullptr;
      Segment* next = (i + 1 < segments.size()) ? &segments[i + 1] : nullptr;
      const Text empty;
      const Text& nextEqual = next ? next->equal : empty;
      if (previous && highAt(previous->equal, true)) {
        const bool oldSplit = lowAt(run.deleted.empty() ? nextEqual : run.deleted, false);
        const bool newSplit = lowAt(run.inserted.empty() ? nextEqual : run.inserted, false);
        if (oldSplit || newSplit) {
          const char16_t unit = previous->equal.back();
          previous->equal.pop_back();
          run.deleted.insert(run.deleted.begin(), unit);
          run.inserted.insert(run.inserted.begin(), unit);
        }
      }
      const Text& previousEqual = previous ? previous->equal : empty;
      if (next && lowAt(next->equal, false)) {
        const bool oldSplit = highAt(run.deleted.empty() ? previousEqual : run.deleted, true);
        const bool newSplit = highAt(run.inserted.empty() ? previousEqual : run.inserted, true);
        if (oldSplit || newSplit) {
          const char16_t unit = next->equal.front();
          next->equal.erase(0, 1);
          run.deleted.push_back(unit);
          run.inserted.push_back(unit);
        }
      }
    }
    // Drop emptied equalities and join the runs they separated.
    std::vector<Segment> joined;
    for (auto& segment : segments) {
      if (segment.isEqual && segment.equal.empty()) continue;
      if (!joined.empty() && joined.back().isEqual == segment.isEqual) {
        joined.back().equal += segment.equal;
        joined.back().deleted += segment.deleted;
        joined.back().inserted += segment.inserted;
        again = true;
      } else {
        joined.push_back(std::move(segment));
      }
    }
    segments = std::move(joined);
  }

  Edits snapped;
  for (auto& segment : segments) {
    if (segment.isEqual) {
      snapped.push_back({Operation::equal, std::move(segment.equal)});
      continue;
    }
    if (!segment.deleted.empty()) snapped.push_back({Operation::delete_, std::move(segment.deleted)});
    if (!segment.inserted.empty()) snapped.push_back({Operation::insert, std::move(segment.inserted)});
  }
  diffs = std::move(snapped);
}

// Line mode's token table; `limit` is the entry count at which a line takes the rest of the
// text with it.
Text linesMunge(View text, std::vector<Text>& lines, std::unordered_map<Text, std::size_t>& hash,
                std::size_t limit) {
  Text chars;
  std::size_t lineStart = 0;
  std::ptrdiff_t lineEnd = -1;
  while (lineEnd < static_cast<std::ptrdiff_t>(text.size()) - 1) {
    const std::size_t found = text.find(u'\n', lineStart);
    std::size_t end = (found == View::npos) ? text.size() - 1 : found;
    Text line(text.substr(lineStart, end + 1 - lineStart));
    auto known = hash.find(line);
    if (known != hash.end()) {
      chars.push_back(static_cast<char16_t>(known->second));
    } else {
      if (lines.size() == limit) {
        line = Text(text.substr(lineStart));
        end = text.size();
      }
      const std::size_t index = lines.size();
      chars.push_back(static_cast<char16_t>(index));
      hash[line] = index;
      lines.push_back(std::move(line));
    }
    lineEnd = static_cast<std::ptrdiff_t>(end);
    lineStart = end + 1;
  }
  return chars;
}

struct Context {
  std::chrono::steady_clock::time_point deadline;
  bool halfMatch;
};

class Differ {
 public:
  explicit Differ(Context context) : context_(context) {}

  Edits main(View text1, View text2, bool checkLines) const {
    if (text1 == text2) {
      Edits diffs;
      if (!text1.empty()) diffs.push_back({Operation::equal, Text(text1)});
      return diffs;
    }
    const std::size_t prefix = prefixLength(text1, text2);
    const View commonPrefix = text1.substr(0, prefix);
    text1.remove_prefix(prefix);
    text2.remove_prefix(prefix);
    const std::size_t suffix = suffixLength(text1, text2);
    const View commonSuffix = text1.substr(text1.size() - suffix);
    text1.remove_suffix(suffix);
    text2.remove_suffix(suffix);

    Edits diffs = compute(text1, text2, checkLines);
    if (!commonPrefix.empty()) diffs.insert(diffs.begin(), Edit{Operation::equal, Text(commonPrefix)});
    if (!commonSuffix.empty()) diffs.push_back({Operation::equal, Text(commonSuffix)});
    mergeEdits(diffs);
    return diffs;
  }

 private:
  struct HalfMatch {
    View longA, longB, shortA, shortB;
    View common;
  };

  Edits compute(View text1, View text2, bool checkLines) const {
    if (text1.empty()) return {{Operation::insert, Text(text2)}};
    if (text2.empty()) return {{Operation::delete_, Text(text1)}};

    const bool firstLonger = text1.size() > text2.size();
    const View longText = firstLonger ? text1 : text2;
    const View shortText = firstLonger ? text2 : text1;
    const std::size_t i = longText.find(shortText);
    if (i != View::npos) {
      // The shorter text inside the longer one.
      const Operation op = firstLonger ? Operation::delete_ : Operation::insert;
      return {{op, Text(longText.substr(0, i))},
              {Operation::equal, Text(shortText)},
              {op, Text(longText.substr(i + shortText.size()))}};
    }
    if (shortText.size() == 1) return {{Operation::delete_, Text(text1)}, {Operation::insert, Text(text2)}};

    if (auto match = halfMatch(text1, text2)) {
      const View text1A = firstLonger ? match->longA : match->shortA;
      const View text1B = firstLonger ? match->longB : match->shortB;
      const View text2A = firstLonger ? match->shortA : match->longA;
      const View text2B = firstLonger ? match->shortB : match->longB;
      Edits diffs = main(text1A, text2A, checkLines);
      diffs.push_back({Operation::equal, Text(match->common)});
      Edits tail = main(text1B, text2B, checkLines);
      std::move(tail.begin(), tail.end(), std::back_inserter(diffs));
      return diffs;
    }

    if (checkLines && text1.size() > 100 && text2.size() > 100) return lineMode(text1, text2);
    return bisect(text1, text2);
  }

  // Does a substring of at least half the longer text occur in both? Only with a deadline,
  // since the result may be less than minimal.
  std::optional<HalfMatch> halfMatch(View text1, View text2) const {
    if (!context_.halfMatch) return std::nullopt;
    const View longText = text1.size() > text2.size() ? text1 : text2;
    const View shortText = text1.size() > text2.size() ? text2 : text1;
    if (longText.size() < 4 || shortText.size() * 2 < longText.size()) return std::nullopt;
    auto first = halfMatchAt(longText, shortText, (longText.size() + 3) / 4);
    auto second = halfMatchAt(longText, shortText, (longText.size() + 1) / 2);
    if (!first && !second) return std::nullopt;
    if (!second) return first;
    if (!first) return second;
    return first->common.size() > second->common.size() ? first : second;
  }

  // The best common stretch of `shortText` around the quarter-length seed at `i`.
  static std::optional<HalfMatch> halfMatchAt(View longText, View shortText, std::size_t i) {
    const View seed = longText.substr(i, longText.size() / 4);
    std::optional<HalfMatch> best;
    std::size_t bestLength = 0;
    std::size_t j = shortText.find(seed, 0);
    while (j != View::npos) {
      const std::size_t prefix = prefixLength(longText.substr(i), shortText.substr(j));
      const std::size_t suffix = suffixLength(longText.substr(0, i), shortText.substr(0, j));
      if (bestLength < suffix + prefix) {
        bestLength = suffix + prefix;
        best = HalfMatch{longText.substr(0, i - suffix), longText.substr(i + prefix),
                         shortText.substr(0, j - suffix), shortText.substr(j + prefix),
                         shortText.substr(j - suffix, suffix + prefix)};
      }
      j = shortText.find(seed, j + 1);
    }
    if (best && bestLength * 2 >= longText.size()) return best;
    return std::nullopt;
  }

  // A quick diff of the lines, then a character diff of each replaced block.
  Edits lineMode(View text1, View text2) const {
    LineTokens tokens = DiffEngine::linesToChars(text1, text2);
    Edits diffs = main(tokens.oldTokens, tokens.newTokens, false);
    for (auto& edit : diffs) {
      Text expanded;
      for (char16_t unit : edit.text) {
        if (unit < tokens.lines.size()) expanded += tokens.lines[unit];
      }
      edit.text = std::move(expanded);
    }
    semantic(diffs);

    // Rediff every replaced block character by character (built into a new list; the same
    // result as splicing in place).
    diffs.push_back({Operation::equal, Text()});
    Edits result;
    result.reserve(diffs.size());
    std::size_t runStart = 0;
    std::size_t countDelete = 0;
    std::size_t countInsert = 0;
    Text textDelete;
    Text textInsert;
    for (std::size_t pointer = 0; pointer < diffs.size(); ++pointer) {
      Edit& edit = diffs[pointer];
      if (edit.op != Operation::equal) {
        if (countDelete + countInsert == 0) runStart = pointer;
        (edit.op == Operation::insert ? countInsert : countDelete) += 1;
        (edit.op == Operation::insert ? textInsert : textDelete) += edit.text;
        continue;
      }
      if (countDelete >= 1 && countInsert >= 1) {
        Edits sub = main(textDelete, textInsert, false);
        std::move(sub.begin(), sub.end(), std::back_inserter(result));
      } else {
        for (std::size_t i = runStart; i < runStart + countDelete + countInsert; ++i) result.push_back(std::move(diffs[i]));
      }
      result.push_back(std::move(edit));
      countInsert = 0;
      countDelete = 0;
      textDelete.clear();
      textInsert.clear();
    }
    result.pop_back();
    return result;
  }

  // Myers' middle snake: walk forward and reverse paths until they overlap, then split there
  // and diff both halves.
  Edits bisect(View text1, View text2) const {
    // Offsets fit 32 bits for texts below 2^30 code units; larger ones take the wide path.
    if (text1.size() + text2.size() < (std::size_t{1} << 30)) return bisectWith<std::int32_t>(text1, text2);
    return bisectWith<std::int64_t>(text1, text2);
  }

  // Where a path on diagonal k starts: down from k + 1 or right from k - 1, whichever reaches
  // further. "v[k-1] < v[k+1] ? v[k+1] : v[k-1] + 1" is the larger of the two, so it is taken
  // without a branch; both neighbours are always inside the arrays.
  template <class Offset>
  static Offset furthest(const Offset* v, Offset k, Offset d) {
    const Offset down = v[k + 1];
    const Offset right = v[k - 1] + 1;
    if (k == -d) return down;
    if (k == d) return right;
    return std::max(down, right);
  }

  template <class Offset>
  Edits bisectWith(View text1, View text2) const {
    const auto length1 = static_cast<Offset>(text1.size());
    const auto length2 = static_cast<Offset>(text2.size());
    const Offset maxD = (length1 + length2 + 1) / 2;
    const Offset vOffset = maxD;
    const Offset vLength = 2 * maxD;
    // Indexed by diagonal k: v1[k] is the furthest x reached on diagonal k, -1 where no path
    // has been. Iteration d reads diagonals -d-1...d+1 only, so the arrays are left
    // uninitialised and set to -1 one ring at a time (a long text pays for the diagonals it
    // reaches, not for its length).
    const std::unique_ptr<Offset[]> forward(new Offset[static_cast<std::size_t>(vLength + 2)]);
    const std::unique_ptr<Offset[]> reverse(new Offset[static_cast<std::size_t>(vLength + 2)]);
    Offset* v1 = forward.get() + vOffset;
    Offset* v2 = reverse.get() + vOffset;
    v1[-1] = v1[0] = v2[-1] = v2[0] = -1;
    v1[1] = 0;
    v2[1] = 0;
    const Offset delta = length1 - length2;
    // With an odd delta the forward path meets the reverse one; with an even delta the reverse
    // path finds the collision.
    const bool front = (delta % 2 != 0);
    Offset k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    const char16_t* a = text1.data();
    const char16_t* b = text2.data();
    const char16_t* aEnd = a + length1 - 1;  // reverse walks read aEnd[-x]
    const char16_t* bEnd = b + length2 - 1;
    const bool timed = context_.deadline != std::chrono::steady_clock::time_point::max();
    for (Offset d = 0; d < maxD; ++d) {
      if (timed && std::chrono::steady_clock::now() > context_.deadline) break;
      if (d > 0) {
        v1[-d - 1] = v1[d + 1] = v2[-d - 1] = v2[d + 1] = -1;
      }

      for (Offset k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
        Offset x1 = furthest(v1, k1, d);
        Offset y1 = x1 - k1;
        while (x1 < length1 && y1 < length2 && a[x1] == b[y1]) {
          ++x1;
          ++y1;
        }
        v1[k1] = x1;
        if (x1 > length1) {
          k1end += 2;  // ran off the right of the graph
        } else if (y1 > length2) {
          k1start += 2;  // ran off the bottom
        } else if (front && delta - k1 >= -d && delta - k1 <= d) {
          // The reverse paths have reached diagonals -d < k2 < d only: no load outside them.
          const Offset k2Offset = vOffset + delta - k1;
          if (k2Offset >= 0 && k2Offset < vLength && v2[delta - k1] != -1) {
            const Offset x2 = length1 - v2[delta - k1];
            if (x1 >= x2) return bisectSplit(text1, text2, x1, y1);
          }
        }
      }

      for (Offset k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
        Offset x2 = furthest(v2, k2, d);
        Offset y2 = x2 - k2;
        while (x2 < length1 && y2 < length2 && aEnd[-x2] == bEnd[-y2]) {
          ++x2;
          ++y2;
        }
        v2[k2] = x2;
        if (x2 > length1) {
          k2end += 2;
        } else if (y2 > length2) {
          k2start += 2;
        } else if (!front && delta - k2 >= -d && delta - k2 <= d) {
          const Offset k1Offset = vOffset + delta - k2;
          if (k1Offset >= 0 && k1Offset < vLength && v1[delta - k2] != -1) {
            const Offset x1 = v1[delta - k2];
            const Offset y1 = vOffset + x1 - k1Offset;
            if (x1 >= length1 - x2) return bisectSplit(text1, text2, x1, y1);
          }
        }
      }
    }
    // Out of time (or no common path): a plain replacement.
    return {{Operation::delete_, Text(text1)}, {Operation::insert, Text(text2)}};
  }

  Edits bisectSplit(View text1, View text2, std::ptrdiff_t x, std::ptrdiff_t y) const {
    const auto ux = static_cast<std::size_t>(x);
    const auto uy = static_cast<std::size_t>(y);
    Edits diffs = main(text1.substr(0, ux), text2.substr(0, uy), false);
    Edits tail = main(text1.substr(ux), text2.substr(uy), false);
    std::move(tail.begin(), tail.end(), std::back_inserter(diffs));
    return diffs;
  }

  Context context_;
};

Context makeContext(const DiffEngine& engine, DiffEngine::Deadline deadline) {
  return Context{deadline.value_or(std::chrono::steady_clock::time_point::max()), engine.diffTimeout > 0};
}

}  // namespace

DiffPiecePtr makePiece(Operation operation, std::u16string text) {
  return std::make_shared<DiffPiece>(operation, std::move(text));
}

std::u16string oldText(const DiffList& diffs) {
  std::u16string text;
  for (const auto& piece : diffs) {
    if (piece->operation != Operation::insert) text += piece->text;
  }
  return text;
}

std::u16string newText(const DiffList& diffs) {
  std::u16string text;
  for (const auto& piece : diffs) {
    if (piece->operation != Operation::delete_) text += piece->text;
  }
  return text;
}

bool sameDiffs(const DiffList& a, const DiffList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DiffPiecePtr& x, const DiffPiecePtr& y) {
    return x->operation == y->operation && x->text == y->text;
  });
}

DiffEngine& DiffEngine::shared() {
  static DiffEngine engine;
  return engine;
}

DiffEngine::Deadline DiffEngine::deadlineFromNow() const {
  if (diffTimeout <= 0) return std::nullopt;
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(diffTimeout));
}

DiffList DiffEngine::mainDiff(std::u16string_view oldText, std::u16string_view newText, bool checkLines) const {
  return mainDiff(oldText, newText, checkLines, deadlineFromNow());
}

DiffList DiffEngine::mainDiff(std::u16string_view oldText, std::u16string_view newText, bool checkLines,
                              Deadline deadline) const {
  Edits edits = Differ(makeContext(*this, deadline)).main(oldText, newText, checkLines);
  snapEdits(edits);
  return toPieces(std::move(edits));
}

DiffList DiffEngine::mainDiffTokens(std::u16string_view oldTokens, std::u16string_view newTokens) const {
  return mainDiffTokens(oldTokens, newTokens, deadlineFromNow());
}

DiffList DiffEngine::mainDiffTokens(std::u16string_view oldTokens, std::u16string_view newTokens,
                                    Deadline deadline) const {
  return toPieces(Differ(makeContext(*this, deadline)).main(oldTokens, newTokens, false));
}

void DiffEngine::expandTokens(DiffList& diffs, const std::vector<std::u16string>& tokens) {
  for (auto& piece : diffs) {
    std::u16string expanded;
    for (char16_t unit : piece->text) {
      if (unit < tokens.size()) expanded += tokens[unit];
    }
    piece->text = std::move(expanded);
  }
}

std::int64_t DiffEngine::levenshtein(const DiffList& diffs) {
  std::int64_t distance = 0;
  std::int64_t insertions = 0;
  std::int64_t deletions = 0;
  for (const auto& piece : diffs) {
    const auto length = static_cast<std::int64_t>(piece->text.size());
    switch (piece->operation) {
      case Operation::insert:
        insertions += length;
        break;
      case Operation::delete_:
        deletions += length;
        break;
      case Operation::equal:
        distance += std::max(insertions, deletions);
        insertions = 0;
        deletions = 0;
        break;
    }
  }
  return distance + std::max(insertions, deletions);
}

void DiffEngine::cleanupMerge(DiffList& diffs) {
  if (diffs.empty()) return;
  Edits edits = toEdits(diffs);
  mergeEdits(edits);
  snapEdits(edits);
  diffs = toPieces(std::move(edits));
}

void DiffEngine::cleanupSemantic(DiffList& diffs) {
  Edits edits = toEdits(diffs);
  semantic(edits);
  snapEdits(edits);
  diffs = toPieces(std::move(edits));
}

void DiffEngine::cleanupSemanticLossless(DiffList& diffs) {
  Edits edits = toEdits(diffs);
  semanticLossless(edits);
  snapEdits(edits);
  diffs = toPieces(std::move(edits));
}

void DiffEngine::cleanupEfficiency(DiffList& diffs) const {
  Edits edits = toEdits(diffs);
  efficiency(edits, diffEditCost);
  snapEdits(edits);
  diffs = toPieces(std::move(edits));
}

std::size_t DiffEngine::commonPrefix(std::u16string_view a, std::u16string_view b) { return prefixLength(a, b); }

std::size_t DiffEngine::commonSuffix(std::u16string_view a, std::u16string_view b) { return suffixLength(a, b); }

std::size_t DiffEngine::commonOverlap(std::u16string_view a, std::u16string_view b) { return overlapLength(a, b); }

LineTokens DiffEngine::linesToChars(std::u16string_view oldText, std::u16string_view newText) {
  LineTokens tokens;
  std::unordered_map<std::u16string, std::size_t> hash;
  tokens.lines.emplace_back();
  tokens.oldTokens = linesMunge(oldText, tokens.lines, hash, 40000);
  tokens.newTokens = linesMunge(newText, tokens.lines, hash, 65535);
  return tokens;
}

void DiffEngine::snapToCodePoints(DiffList& diffs) {
  Edits edits = toEdits(diffs);
  if (!hasSplitPair(edits)) return;
  snapEdits(edits);
  diffs = toPieces(std::move(edits));
}

}  // namespace lx::diff
