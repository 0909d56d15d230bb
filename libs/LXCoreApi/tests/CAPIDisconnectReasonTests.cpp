#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "LXCoreApi/CAPIDisconnectReason.h"

namespace lx::coreapi {
namespace {

using network::WebSocketError;
using Origin = network::WebSocketError::Origin;

TEST(CAPIDisconnectReasonTest, CodesMapToReasonsAndOtherNumbersToNone) {
  struct Case {
    std::int64_t code;
    std::optional<CAPIDisconnectReason> reason;
  };
  const Case cases[] = {
      {-1, CAPIDisconnectReason::unknown},
      {0, CAPIDisconnectReason::closedByClient},
      {1000, CAPIDisconnectReason::normalClosure},
      {1006, CAPIDisconnectReason::closedAbnormally},
      {1012, CAPIDisconnectReason::serviceRestart},
      {1013, std::nullopt},
      {1014, std::nullopt},
      {1015, CAPIDisconnectReason::tlsHandshakeFailure},
      {4001, CAPIDisconnectReason::unauthorized},
      {4005, std::nullopt},
      {4029, CAPIDisconnectReason::tooManyRequests},
      {-2, std::nullopt},
      {401, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(disconnectReason(c.code), c.reason) << c.code;
  }
  // Every declared reason comes back from its own code, and codes are distinct.
  std::set<std::int64_t> codes;
  for (CAPIDisconnectReason reason : allDisconnectReasons) {
    EXPECT_EQ(disconnectReason(rawValue(reason)), reason);
    codes.insert(rawValue(reason));
  }
  EXPECT_EQ(codes.size(), allDisconnectReasons.size());
  EXPECT_EQ(allDisconnectReasons.front(), CAPIDisconnectReason::unknown);
  EXPECT_EQ(allDisconnectReasons.back(), CAPIDisconnectReason::tooManyRequests);
}

TEST(CAPIDisconnectReasonTest, ServerSideReasonsAreTheFixedSet) {
  const std::set<CAPIDisconnectReason> expected = {
      CAPIDisconnectReason::closedAbnormally, CAPIDisconnectReason::policyViolation,
      CAPIDisconnectReason::serverError,      CAPIDisconnectReason::serviceRestart,
      CAPIDisconnectReason::serverShutdown,   CAPIDisconnectReason::serverOverloaded,
      CAPIDisconnectReason::tooManyRequests};
  for (CAPIDisconnectReason reason : allDisconnectReasons) {
    EXPECT_EQ(isServerSideReason(reason), expected.contains(reason)) << rawValue(reason);
  }
}

TEST(CAPIDisconnectCategoryTest, RawValuesAreTheCaseNamesInOrder) {
  const char* names[] = {"invalidAuth", "forbidden", "serverError", "networkError", "unknown"};
  ASSERT_EQ(std::size(names), allDisconnectCategories.size());
  for (std::size_t i = 0; i < allDisconnectCategories.size(); ++i) {
    EXPECT_EQ(rawValue(allDisconnectCategories[i]), names[i]);
    EXPECT_EQ(disconnectCategory(std::string_view(names[i])), allDisconnectCategories[i]);
  }
  EXPECT_EQ(disconnectCategory(std::string_view("InvalidAuth")), std::nullopt);
  EXPECT_EQ(disconnectCategory(std::string_view("")), std::nullopt);
}

TEST(CAPIDisconnectCategoryTest, ErrorsAreClassifiedByTheFirstMatchingRule) {
  using C = CAPIDisconnectCategory;
  struct Case {
    std::int64_t code;
    Origin origin;
    C expected;
  };
  const Case cases[] = {
      // Credentials, whichever side.
      {401, Origin::serverSide, C::invalidAuth},
      {401, Origin::clientSide, C::invalidAuth},
      {4001, Origin::serverSide, C::invalidAuth},
      {4001, Origin::clientSide, C::invalidAuth},
      {403, Origin::clientSide, C::forbidden},
      // HTTP server failures and the bad-server-response URL error.
      {500, Origin::clientSide, C::serverError},
      {599, Origin::clientSide, C::serverError},
      {-1011, Origin::clientSide, C::serverError},
      {600, Origin::serverSide, C::unknown},
      {600, Origin::clientSide, C::networkError},
      {499, Origin::clientSide, C::networkError},
      // Server-side close reasons.
      {1006, Origin::clientSide, C::serverError},
      {1008, Origin::serverSide, C::serverError},
      {1011, Origin::serverSide, C::serverError},
      {1012, Origin::serverSide, C::serverError},
      {4002, Origin::serverSide, C::serverError},
      {4003, Origin::clientSide, C::serverError},
      {4029, Origin::serverSide, C::serverError},
      // Other reasons, and codes without a reason, fall back by origin.
      {1000, Origin::serverSide, C::unknown},
      {1000, Origin::clientSide, C::networkError},
      {4004, Origin::serverSide, C::unknown},
      {4004, Origin::clientSide, C::networkError},
      {1013, Origin::serverSide, C::unknown},
      {1013, Origin::clientSide, C::networkError},
      {0, Origin::clientSide, C::networkError},
      {-1009, Origin::clientSide, C::networkError},  // not connected
      {-1001, Origin::serverSide, C::unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(disconnectCategory(WebSocketError("closed", c.code, c.origin)), c.expected)
        << "code " << c.code << ", " << network::rawName(c.origin);
  }
  EXPECT_EQ(disconnectCategory(std::optional<WebSocketError>()), C::unknown);
}

}  // namespace
}  // namespace lx::coreapi
