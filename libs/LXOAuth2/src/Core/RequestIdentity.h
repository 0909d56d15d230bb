#pragma once

// The identity of a request as the retry bookkeeping sees it: URL, method, header fields and
// body. The hash reads at most about 10 KB of a body (both ends and evenly spread samples);
// equality compares everything, so only requests that collide pay for a full comparison.

#include <cstddef>

#include "Network/URLRequest.h"

namespace lx::oauth2::detail {

// `blankCredentials`: the values of "Authorization" and "Cookie" count as empty, and a request
// with any header field counts as carrying both (the refresh key); a request without header
// fields is taken as it is.
[[nodiscard]] std::size_t requestHash(const platform::network::URLRequest& request, bool blankCredentials);
[[nodiscard]] bool sameRequest(const platform::network::URLRequest& a, const platform::network::URLRequest& b,
                               bool blankCredentials);

}  // namespace lx::oauth2::detail
