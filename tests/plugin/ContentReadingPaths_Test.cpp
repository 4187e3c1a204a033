// A result's content read by the weight and the tree rebuild along each of its paths: the library's
// own result (its text is read where it lies), with tracing off and on (the getter's line is then
// written too), and a host's own result object, asked through its getter. Every path must give the
// same weights and fail on the same contents.
#include <memory>
#include <string>
#include <vector>
#include "MOXIKweHierarchyObject.h"
#include "MOXImplementation.h"
#include "MOXTestSupport.h"

namespace {

enum class Source { OwnTraceOff, OwnTraceOn, HostObject };

void PrintTo(Source iSource, std::ostream* oStream) {
  *oStream << (iSource == Source::OwnTraceOff ? "OwnTraceOff" : iSource == Source::OwnTraceOn ? "OwnTraceOn" : "HostObject");
}

// Every operation but the content's read fails: the operations under test must need no other.
class HostResultBase : public MOXImplementation<MOXIDesignQualityResult> {
 public:
#define MOX_TEST_NOT_HERE(name, parameters, arguments) \
  MOXResult name parameters override { return MOX_E_NOTIMPL; }
  MOX_IDESIGNQUALITYRESULT_OPERATIONS(MOX_TEST_NOT_HERE)
#undef MOX_TEST_NOT_HERE
};

class HostResult final : public HostResultBase {
 public:
  explicit HostResult(std::string iContent) : mContent(std::move(iContent)) {}
  MOXResult GetDesignQualityResultContent(MOXUnicodeString& oContent) override {
    oContent = MOXUnicodeString(mContent);
    return MOX_S_OK;
  }

 private:
  std::string mContent;
};

class ContentReadingPaths : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MOXLoadPlugin());
    mServices = MOXMakeServices();
    ASSERT_TRUE(!!mServices);
    if (GetParam() == Source::OwnTraceOn) mTrace = std::make_unique<MOXPluginTrace>();
  }

  MOXIDesignQualityResult_var Result(const std::string& iContent) {
    if (GetParam() == Source::HostObject) return MOXIDesignQualityResult_var::Adopt(new HostResult(iContent));
    MOXIDesignQualityResult_var result = MOXMakeResult();
    if (!!result) result->SetDesignQualityResultContent(MOXUnicodeString(iContent));
    return result;
  }

  // The weight, or -1 when the call fails (the weight must then be 0).
  int Weight(const std::string& iContent, const char* iId, bool iExact) {
    const MOXIDesignQualityResult_var result = Result(iContent);
    int weight = -1;
    const MOXResult rc = mServices->GetElementWeightFromDesignQualityResult(result, iId, iExact, weight);
    if (rc == MOX_E_FAIL && weight == 0) return -1;
    EXPECT_MOXRC(rc, MOX_S_FALSE) << iContent;
    return weight;
  }

  MOXResult Rebuild(const std::string& iContent) {
    MOXIKweHierarchyObject_var root;
    return mServices->BuildHierarchyFromDesignQualityResult(Result(iContent), MOXIQualityProfile_var(), root);
  }

  MOXIDesignQualityResultServices_var mServices;
  std::unique_ptr<MOXPluginTrace> mTrace;
};

INSTANTIATE_TEST_SUITE_P(Sources, ContentReadingPaths,
                         ::testing::Values(Source::OwnTraceOff, Source::OwnTraceOn, Source::HostObject));

// Every quote with a backslash before it, as some callers store contents.
std::string Escaped(const std::string& iPlain) {
  std::string out;
  for (const char c : iPlain) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

// A content whose one weighed element comes after a member of iFiller bytes, so that the
// backslashes of its escaped form fall at every offset of the copy's blocks of 16 and 32 bytes.
std::string Shifted(std::size_t iFiller, const std::string& iFillerByte = "x") {
  std::string filler;
  while (filler.size() < iFiller) filler += iFillerByte;
  return R"({"F":{"physicalid":")" + filler + R"("},"T/E":{"physicalid":"E","G/R":{"c":{"Weight":"6"},"d":{"Weight":"7"}}}})";
}

TEST_P(ContentReadingPaths, ReadEscapedContentsAsThePlainOnesAtEveryOffset) {
  for (std::size_t filler = 0; filler <= 100; ++filler) {
    SCOPED_TRACE("filler of " + std::to_string(filler) + " bytes");
    const std::string plain = Shifted(filler);
    for (const std::string& content : {plain, Escaped(plain)}) {
      EXPECT_EQ(Weight(content, "E", true), 13);
      EXPECT_EQ(Weight(content, "E", false), 13);
    }
  }
}

TEST_P(ContentReadingPaths, DropEveryBackslashOfALongRun) {
  // Runs of backslashes across several blocks, between other bytes and at the end of the content.
  for (const std::size_t run : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 65u, 200u}) {
    SCOPED_TRACE("run of " + std::to_string(run));
    const std::string backslashes(run, '\\');
    EXPECT_EQ(Weight(Escaped(Shifted(40, backslashes + "y")), "E", true), 13);
    EXPECT_EQ(Weight(Escaped(Shifted(3)) + backslashes, "E", true), 13);
    EXPECT_EQ(Weight(backslashes + Escaped(Shifted(3)), "E", true), 13);
  }
}

// One result whose content is set again and again, escaped or not: each read follows the last one set
// (a host's own result is made afresh with each content).
TEST_P(ContentReadingPaths, ReadTheContentSetLast) {
  const MOXIDesignQualityResult_var own = GetParam() == Source::HostObject ? MOXIDesignQualityResult_var() : MOXMakeResult();
  const std::string plain = Shifted(5);
  const std::string other = R"({"T/E":{"physicalid":"E","G/R":{"c":{"Weight":"2"}}}})";
  const std::string contents[] = {Escaped(plain), plain, Escaped(other), other, other + "\\", plain, Escaped(plain)};
  const int weights[] = {13, 13, 2, 2, 2, 13, 13};
  for (std::size_t i = 0; i < std::size(contents); ++i) {
    SCOPED_TRACE(contents[i]);
    MOXIDesignQualityResult_var result = own;
    if (!own) {
      result = Result(contents[i]);
    } else {
      ASSERT_MOXRC(own->SetDesignQualityResultContent(MOXUnicodeString(contents[i])), MOX_S_FALSE);
    }
    int weight = -1;
    EXPECT_MOXRC(mServices->GetElementWeightFromDesignQualityResult(result, "E", true, weight), MOX_S_FALSE);
    EXPECT_EQ(weight, weights[i]);
  }
}

TEST_P(ContentReadingPaths, FailOnEveryCutOfAContentPlainOrEscaped) {
  const std::string plain = Shifted(20);
  for (const std::string& whole : {plain, Escaped(plain)}) {
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      const std::string part = whole.substr(0, cut);
      // A cut inside a run of closing braces still leaves an object open; a cut just after a
      // backslash leaves the same plain text as the cut before it.
      SCOPED_TRACE(part);
      EXPECT_EQ(Weight(part, "E", true), -1);
      EXPECT_MOXRC(Rebuild(part), cut == 0 ? MOX_S_FALSE : MOX_E_FAIL);
    }
    EXPECT_EQ(Weight(whole, "E", true), 13);
    EXPECT_MOXRC(Rebuild(whole), MOX_S_FALSE);
  }
}

TEST_P(ContentReadingPaths, FailOnMalformedContentsWhereverTheFaultLies) {
  const std::vector<std::string> faults = {
      R"({"T/E":{"physicalid":"E","G/R":{"c":{"Weight":"6"}}}} x)",   // trailing text
      R"({"T/E":{"physicalid":"E"},"U":{"a":tru}})",                   // a bad atom after the match
      R"({"T/E":{"physicalid":"E"},"U":{"a":1,}})",                    // a stray comma after the match
      R"({"T/E":{"physicalid":"E"},"U":{"a":01}})",                    // a bad number after the match
      "{\"T/E\":{\"physicalid\":\"E\"},\"U\":\"\xFF\"}",              // not UTF-8 after the match
      // Not UTF-8 in what the rebuild hands to the host as it lies: a check's title, a path's id.
      "{\"T/E\":{\"physicalid\":\"E\",\"G/R\":{\"c\":{\"Title\":\"a\xED\xA0\x80\"}}}}",
      "{\"T/\xC3(\":{\"physicalid\":\"E\"}}",
      R"({"T/E":{"physicalid":"E"},"U":[1,2})",                        // an array left open
      R"([{"T/E":{"physicalid":"E"}}])",                                // not an object
  };
  for (const std::string& fault : faults) {
    SCOPED_TRACE(fault);
    EXPECT_EQ(Weight(fault, "E", true), -1);
    EXPECT_EQ(Weight(fault, "E", false), -1);
    EXPECT_MOXRC(Rebuild(fault), MOX_E_FAIL);
  }
}

// Names that come again: the first occurrence counts, in objects scanned and in objects indexed.
TEST_P(ContentReadingPaths, CountTheFirstOfDuplicateMembers) {
  const std::string element = R"({"physicalid":"E","G/R":{"c":{"Weight":"1","Weight":"50"},"c":{"Weight":"70"},"d":{"Weight":"2"}},"G/R":{"c":{"Weight":"90"}}})";
  const std::string other = R"({"physicalid":"E","G/R":{"c":{"Weight":"500"}}})";
  for (const int padding : {0, 3, 12, 40}) {
    SCOPED_TRACE(std::to_string(padding) + " other members");
    std::string content = "{";
    for (int i = 0; i < padding; ++i) content += "\"P" + std::to_string(i) + "\":{\"physicalid\":\"P\"},";
    content += "\"T/E\":" + element + ",\"T/E\":" + other;
    for (int i = 0; i < padding; ++i) content += ",\"P" + std::to_string(i) + "\":" + other;
    content += "}";
    EXPECT_EQ(Weight(content, "E", true), 3);
    EXPECT_EQ(Weight(content, "E", false), 3);
    EXPECT_EQ(Weight(Escaped(content), "E", false), 3);
  }
}

}  // namespace
