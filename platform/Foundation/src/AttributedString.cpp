#include "Foundation/AttributedString.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::foundation {

namespace {

[[noreturn]] void rangeFault(std::size_t location, std::size_t length, std::size_t textLength) {
  std::fprintf(stderr, "AttributedString: range {%zu, %zu} out of bounds; string length %zu\n", location, length, textLength);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

AttributedString::AttributedString(std::u16string text, const Attributes& attributes) : text_(std::move(text)) {
  if (!text_.empty()) runs_.push_back(Run{text_.size(), attributes});
}

void AttributedString::requireRange(std::size_t location, std::size_t length) const {
  if (location > text_.size() || length > text_.size() - location) rangeFault(location, length, text_.size());
}

const Attributes& AttributedString::attributesAt(std::size_t location, std::size_t* runLocation, std::size_t* runLength) const {
  if (location >= text_.size()) rangeFault(location, 0, text_.size());
  std::size_t start = 0;
  for (const Run& run : runs_) {
    if (location < start + run.length) {
      if (runLocation != nullptr) *runLocation = start;
      if (runLength != nullptr) *runLength = run.length;
      return run.attributes;
    }
    start += run.length;
  }
  rangeFault(location, 0, text_.size());
}

void AttributedString::enumerateAttribute(const AttributedStringKey& name, std::size_t location, std::size_t length,
                                          const AttributeBlock& block) const {
  requireRange(location, length);
  const std::size_t end = location + length;
  std::size_t start = 0;
  bool pending = false;
  const AttributeValue* pendingValue = nullptr;
  std::size_t pendingStart = 0;
  std::size_t pendingEnd = 0;
  bool stop = false;
  for (const Run& run : runs_) {
    const std::size_t runEnd = start + run.length;
    if (runEnd > location && start < end) {
      const auto it = run.attributes.find(name);
      const AttributeValue* value = it == run.attributes.end() ? nullptr : &it->second;
      const bool same = pending && ((value == nullptr && pendingValue == nullptr) ||
                                    (value != nullptr && pendingValue != nullptr && *value == *pendingValue));
      if (same) {
        pendingEnd = std::min(runEnd, end);
      } else {
        if (pending) {
          block(pendingValue, pendingStart, pendingEnd - pendingStart, stop);
          if (stop) return;
        }
        pending = true;
        pendingValue = value;
        pendingStart = std::max(start, location);
        pendingEnd = std::min(runEnd, end);
      }
    }
    start = runEnd;
  }
  if (pending) block(pendingValue, pendingStart, pendingEnd - pendingStart, stop);
}

std::size_t AttributedString::splitAt(std::size_t location) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (location == start) return i;
    if (location < start + runs_[i].length) {
      Run tail{start + runs_[i].length - location, runs_[i].attributes};
      runs_[i].length = location - start;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    start += runs_[i].length;
  }
  return runs_.size();
}

void AttributedString::normalize() {
  std::vector<Run> merged;
  merged.reserve(runs_.size());
  for (Run& run : runs_) {
    if (run.length == 0) continue;
    if (!merged.empty() && merged.back().attributes == run.attributes) {
      merged.back().length += run.length;
    } else {
      merged.push_back(std::move(run));
    }
  }
  runs_ = std::move(merged);
}

template <class Change>
void AttributedString::changeAttributes(std::size_t location, std::size_t length, Change&& change) {
  requireRange(location, length);
  if (length == 0) return;
  const std::size_t first = splitAt(location);
  const std::size_t last = splitAt(location + length);
  for (std::size_t i = first; i < last; ++i) change(runs_[i].attributes);
  normalize();
}

void AttributedString::addAttributes(const Attributes& attributes, std::size_t location, std::size_t length) {
  changeAttributes(location, length, [&](Attributes& existing) {
    for (const auto& [name, value] : attributes) existing.insert_or_assign(name, value);
  });
}

void AttributedString::addAttribute(const AttributedStringKey& name, const AttributeValue& value, std::size_t location,
                                    std::size_t length) {
  changeAttributes(location, length, [&](Attributes& existing) { existing.insert_or_assign(name, value); });
}

void AttributedString::removeAttribute(const AttributedStringKey& name, std::size_t location, std::size_t length) {
  changeAttributes(location, length, [&](Attributes& existing) { existing.erase(name); });
}

void AttributedString::replaceCharacters(std::size_t location, std::size_t length, std::u16string_view text) {
  requireRange(location, length);
  Attributes inherited;
  if (location < text_.size()) {
    inherited = attributesAt(location);
  } else if (location > 0) {
    inherited = attributesAt(location - 1);
  }
  const std::size_t first = splitAt(location);
  const std::size_t last = splitAt(location + length);
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
  if (!text.empty()) runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), Run{text.size(), std::move(inherited)});
  text_.replace(location, length, text);
  normalize();
}

void AttributedString::deleteCharacters(std::size_t location, std::size_t length) { replaceCharacters(location, length, {}); }

void AttributedString::append(const AttributedString& other) {
  text_ += other.text_;
  runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
  normalize();
}

bool operator==(const AttributedString& a, const AttributedString& b) { return a.text_ == b.text_ && a.runs_ == b.runs_; }

}  // namespace platform::foundation
