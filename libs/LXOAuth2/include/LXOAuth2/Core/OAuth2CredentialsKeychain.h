#pragma once

// How the credentials and the older auth model are kept in the keychain: their compact JSON
// text (dates as seconds since 2001-01-01). Bytes that are not JSON, or JSON of another
// shape (an older schema, a missing key, a wrongly typed value), read as no value.

#include <string_view>

#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"
#include "LXUtils/Keychain/KeychainCodable.h"

namespace lx::oauth2 {

// The keychain key of the current credentials.
inline constexpr std::string_view oauth2CredentialsKeychainKey = "oauth2Credentials";

}  // namespace lx::oauth2

template <>
struct lx::utils::KeychainStoreable<lx::oauth2::OAuth2Credentials> : lx::utils::KeychainCodable<lx::oauth2::OAuth2Credentials> {};
template <>
struct lx::utils::KeychainStoreable<lx::oauth2::AuthModel> : lx::utils::KeychainCodable<lx::oauth2::AuthModel> {};
