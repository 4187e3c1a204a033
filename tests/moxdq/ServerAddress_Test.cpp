#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MOXCaseName.h"
#include "MOXDqServerAddress.h"

namespace {

struct AddressCase {
  const char* what;
  std::string url;
  std::optional<std::string> problem;  // nothing: usable
};
MOX_PRINTS_CASE_AS(AddressCase, iCase.what)

class ServerAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddress, IsCheckedBeforeAnythingIsSent) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(MOXDqServerAddress::Problem(c.url), c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerAddress,
    ::testing::Values(
        AddressCase{"host and port", "http://127.0.0.1:8080", std::nullopt},
        AddressCase{"https with a path prefix", "https://plm.example/prefix/", std::nullopt},
        AddressCase{"IPv6 with a port", "http://[::1]:8080", std::nullopt},
        AddressCase{"user and password", "http://user:secret@host:1", std::nullopt},
        AddressCase{"the highest port", "http://host:65535", std::nullopt},
        AddressCase{"empty", "", "is empty"},
        AddressCase{"a space", "http://host :8080", "holds a space or a control character"},
        AddressCase{"a control character", "http://host\x1B", "holds a space or a control character"},
        AddressCase{"another scheme", "ftp://host", "must start with http:// or https://"},
        AddressCase{"no scheme", "host:8080", "must start with http:// or https://"},
        AddressCase{"no host", "http://:8080", "names no host"},
        AddressCase{"empty brackets", "http://[]:8080", "names no host"},
        AddressCase{"an unclosed bracket", "http://[::1:8080", "has an unclosed [ in its host"},
        AddressCase{"text after the bracket", "http://[::1]x", "has text after the ] of its host"},
        AddressCase{"a port that is no number", "http://host:http", "has a port that is not a number"},
        AddressCase{"an empty port", "http://host:", "has a port that is not a number"},
        AddressCase{"one past the highest port", "http://host:65536", "has a port above 65535"},
        AddressCase{"a port of many digits", "http://host:123456789012", "has a port above 65535"},
        AddressCase{"port 0", "http://host:0", "has port 0"},
        AddressCase{"a query", "http://host/x?y=1", "holds a query or a fragment (?, #), which the service path cannot follow"},
        AddressCase{"a fragment after the host", "http://host#x", "holds a query or a fragment (?, #), which the service path cannot follow"},
        AddressCase{"the service path given too", "http://host/kpi/designquality/authoring/",
                    "ends in the service path /kpi/designquality/authoring, which moxdq appends: give the server's address "
                    "without it"}),
    MOXCaseNameByWhat);

TEST(ServerAddressNormal, DropsTheFinalSlashesOnly) {
  EXPECT_EQ(MOXDqServerAddress::Normal("http://host:1/"), "http://host:1");
  EXPECT_EQ(MOXDqServerAddress::Normal("http://host/prefix//"), "http://host/prefix");
  EXPECT_EQ(MOXDqServerAddress::Normal("http://host/prefix"), "http://host/prefix");
}

}  // namespace
