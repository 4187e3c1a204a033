// How an exchange is told to a person, code by code: the words a host program shows its user.
#include <gtest/gtest.h>

#include <string>

#include "MOXCaseName.h"
#include "MOXHttpExchangeDetail.h"

namespace {

// One row of the table: what goes into the detail and the exact text that must come out. The
// expected text is a std::string because several rows build it around kUrl.
struct DescribeCase {
  const char* what;
  MOXResult code;
  const char* error;        // the transport's words
  const char* serverWords;  // what the server said of its refusal
  std::string expected;
};
MOX_PRINTS_CASE_AS(DescribeCase, iCase.what)

class ExchangeDescription : public ::testing::TestWithParam<DescribeCase> {};

// Nothing is sent there; the tests only fill in a detail and read its words.
constexpr const char* kUrl = "http://127.0.0.1:9/kpi";

}  // namespace

TEST_P(ExchangeDescription, WordsEachCodeAsTheTableSays) {
  MOXHttpExchangeDetail detail;
  detail.Code = GetParam().code;
  detail.URL = kUrl;
  // Only a refusal by the server has a status to tell. The other codes get 0, and no number may
  // appear in their words.
  detail.HTTPStatus = GetParam().code == MOX_E_HTTP_STATUS ? 404 : 0;
  detail.Error = GetParam().error;
  EXPECT_EQ(detail.Describe(GetParam().serverWords), GetParam().expected);
  // Describe without an argument must mean the same as with empty server words, which only rows
  // without such words can show.
  if (std::string(GetParam().serverWords).empty()) {
    EXPECT_EQ(detail.Describe(), GetParam().expected);
  }
}

// The server's words take the place of the URL: with them the text ends in ": no result R",
// without them in "at " and the URL. An empty transport error drops its colon too, and success
// gives an empty text. The names pass through MOXCaseName because GoogleTest takes only letters,
// digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(
    Codes, ExchangeDescription,
    ::testing::Values(
        DescribeCase{"success", MOX_S_OK, "", "", ""},
        DescribeCase{"refused", MOX_E_HTTP_REFUSED, "CR or LF in a header line", "",
                     std::string("refused to send to ") + kUrl + ": CR or LF in a header line"},
        DescribeCase{"unreachable", MOX_E_HTTP_TRANSPORT, "Connection refused", "",
                     std::string("cannot reach ") + kUrl + ": Connection refused"},
        DescribeCase{"unreachable without words", MOX_E_HTTP_TRANSPORT, "", "", std::string("cannot reach ") + kUrl},
        DescribeCase{"late", MOX_E_HTTP_TIMEOUT, "Timeout was reached", "",
                     std::string("no answer in time from ") + kUrl + ": Timeout was reached"},
        DescribeCase{"refused by the server", MOX_E_HTTP_STATUS, "", "",
                     std::string("the server refused the request (HTTP 404) at ") + kUrl},
        DescribeCase{"refused by the server, who said why", MOX_E_HTTP_STATUS, "", "no result R",
                     "the server refused the request (HTTP 404): no result R"},
        DescribeCase{"too large", MOX_E_HTTP_TOOLARGE, "", "",
                     std::string("the answer from ") + kUrl + " was larger than the limit"},
        DescribeCase{"another failure", MOX_E_FAIL, "broken", "",
                     std::string("the operation failed (") + kUrl + "): broken"}),
    [](const ::testing::TestParamInfo<DescribeCase>& iInfo) { return MOXCaseName(iInfo.param.what); });
