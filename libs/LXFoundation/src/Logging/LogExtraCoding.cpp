#include "LXFoundation/Logging/LogExtraCoding.h"

#include <openssl/evp.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

namespace lx::foundation {

void encodeLogDate(nlohmann::json& out, platform::foundation::Date date) {
  out = date.timeIntervalSinceReferenceDate();
}

void encodeLogData(nlohmann::json& out, const platform::foundation::Data& data) {
  std::string text;
  // EVP_EncodeBlock takes an int length: encode in whole groups of three bytes.
  constexpr std::size_t kChunk = 3 * (1u << 20);
  for (std::size_t offset = 0; offset < data.size(); offset += kChunk) {
    const std::size_t length = std::min(kChunk, data.size() - offset);
    std::string chunk(4 * ((length + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(chunk.data()), data.data() + offset,
                                        static_cast<int>(length));
    chunk.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    text += chunk;
  }
  out = std::move(text);
}

}  // namespace lx::foundation
