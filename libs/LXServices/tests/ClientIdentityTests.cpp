#include "LXServices/ClientIdentity.h"

#include <gtest/gtest.h>

#include "Foundation/URL.h"
#include "LXServices/BackendDomains.h"

namespace lx::services {
namespace {

TEST(ClientIdentityTest, BuildersGiveTypeNameAndAnOriginOnTheComDomain) {
  const BackendDomains domains = BackendDomains::production();
  const ClientIdentity desktop = ClientIdentity::macExtension(domains);
  const ClientIdentity mobile = ClientIdentity::iOS(domains);
  EXPECT_EQ(desktop.type, "macExtension");
  EXPECT_EQ(desktop.name, "macExtension");
  EXPECT_EQ(mobile.type, "mobile-ios");
  EXPECT_EQ(mobile.name, "iosApp");
  for (const auto* identity : {&desktop, &mobile}) {
    auto origin = platform::foundation::URL::fromString(identity->origin);
    ASSERT_TRUE(origin) << identity->origin;
    EXPECT_EQ(origin->scheme(), "https");
    EXPECT_TRUE(origin->host()->ends_with("." + domains.comDomain)) << identity->origin;
    EXPECT_FALSE(identity->origin.ends_with("/"));
    EXPECT_EQ(origin->path(), "");
  }
  EXPECT_NE(desktop.origin, mobile.origin);
}

TEST(ClientIdentityTest, OnlyTheComDomainMatters) {
  BackendDomains other = BackendDomains::production();
  other.ioDomain = "other.example.net";
  other.capiSubdomain = "capi-other";
  EXPECT_EQ(ClientIdentity::macExtension(other), ClientIdentity::macExtension(BackendDomains::production()));
  EXPECT_EQ(ClientIdentity::iOS(other), ClientIdentity::iOS(BackendDomains::production()));
  EXPECT_NE(ClientIdentity::macExtension(BackendDomains::staging()),
            ClientIdentity::macExtension(BackendDomains::production()));
}

}  // namespace
}  // namespace lx::services
