#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::foundation {

std::string CodingContext::codingPathDescription() const {
  std::string out;
  for (const auto& key : codingPath) {
    if (!out.empty()) out += '.';
    out += key;
  }
  return out;
}

DecodingError DecodingError::typeMismatch(std::string expectedType, CodingContext context) {
  return DecodingError(Case::typeMismatch, std::move(expectedType), std::move(context));
}

DecodingError DecodingError::valueNotFound(std::string expectedType, CodingContext context) {
  return DecodingError(Case::valueNotFound, std::move(expectedType), std::move(context));
}

DecodingError DecodingError::keyNotFound(std::string key, CodingContext context) {
  return DecodingError(Case::keyNotFound, std::move(key), std::move(context));
}

DecodingError DecodingError::dataCorrupted(CodingContext context) {
  return DecodingError(Case::dataCorrupted, {}, std::move(context));
}

std::optional<ErrorCase> DecodingError::errorCase() const {
  switch (case_) {
    case Case::typeMismatch: return ErrorCase{"typeMismatch", {}};
    case Case::valueNotFound: return ErrorCase{"valueNotFound", {}};
    case Case::keyNotFound: return ErrorCase{"keyNotFound", {}};
    case Case::dataCorrupted: return ErrorCase{"dataCorrupted", {}};
  }
  return std::nullopt;
}

std::string DecodingError::debugDescription() const {
  std::string out = errorCase()->name;
  if (!subject_.empty()) out += "(" + subject_ + ")";
  out += " at \"" + context_.codingPathDescription() + "\": " + context_.debugDescription;
  return out;
}

std::string EncodingError::debugDescription() const {
  return "invalidValue at \"" + context_.codingPathDescription() + "\": " + context_.debugDescription;
}

}  // namespace lx::foundation
