// The table of result codes in docs/http.md is the code table written out: any row added to or
// changed in MOXResultCodes.def must show there. MOX_UPDATE_DOCS=1 rewrites the table in place
// (the mox_update_docs target runs this test so).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "MOXResult.h"
#include "MOXSessionFixture.h"

namespace {

// Both markers end in their line break, so the text between them runs from the start of the
// table's first line to the end of its last and can be compared with Table() as it is.
constexpr const char* kBegin = "<!-- result codes: written from host/ComponentModel/MOXResultCodes.def -->\n";
constexpr const char* kEnd = "<!-- end of result codes -->\n";

// Includes the code table with a local MOX_RESULT_CODE, so each entry adds one row in the order of
// the .def file. Pasting u onto the value makes the literal unsigned for the eight-digit hex
// format; the buffer needs ten characters and a terminator. The told argument is not shown.
std::string Table() {
  std::string table = "| Code | Name | Meaning |\n|---|---|---|\n";
#define MOX_RESULT_CODE(name, value, meaning, told)                                    \
  {                                                                                     \
    char hex[16];                                                                       \
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(value##u));          \
    table += std::string("| `") + hex + "` | `" + #name + "` | " + meaning + " |\n";    \
  }
#include "MOXResultCodes.def"
#undef MOX_RESULT_CODE
  return table;
}

constexpr const char* kDoc = "docs/http.md";

}  // namespace

TEST(ResultCodeDocs, ListEveryCodeOfTheTableInHex) {
  std::string doc = MOXSessionFixture::ReadSourceFile(kDoc);
  const std::size_t begin = doc.find(kBegin);
  const std::size_t end = doc.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << MOXSessionFixture::SourcePath(kDoc) << " has no line " << kBegin;
  ASSERT_NE(end, std::string::npos) << MOXSessionFixture::SourcePath(kDoc) << " has no line " << kEnd;
  ASSERT_LT(begin, end);
  const std::size_t tableStart = begin + std::string(kBegin).size();
  const std::string written = doc.substr(tableStart, end - tableStart);
  // Writes only when the table differs, so an up-to-date document is left untouched. Binary mode
  // keeps the line breaks as they were read.
  if (std::getenv("MOX_UPDATE_DOCS") && written != Table()) {
    doc.replace(tableStart, end - tableStart, Table());
    std::ofstream(MOXSessionFixture::SourcePath(kDoc), std::ios::binary | std::ios::trunc) << doc;
    return;
  }
  EXPECT_EQ(written, Table()) << "docs/http.md lists other codes than MOXResultCodes.def; run "
                                 "cmake --build --preset default --target mox_update_docs";
}
