/*
 * Loads sample files from the folder under MOX_TESTDATA_DIR into JSON objects, and skips the tests
 * when that folder is missing. Each test names one prefix, and ForEachCase hands the bytes of the
 * matching files to a check that loads them into a fresh object. Text that loads as an object must
 * also survive being written and loaded again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "MOXOmxJson.h"
#include "MOXTestSupport.h"

namespace {

// The public JSON parsing suite: y_ files must parse, n_ files must not, i_ files either way.
class JsonParsingSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("MOX_TESTDATA_DIR");
    if (dir) mFolder = std::filesystem::path(dir) / "JSONTestSuite" / "test_parsing";
    if (!dir || !std::filesystem::is_directory(mFolder)) GTEST_SKIP() << "MOX_TESTDATA_DIR has no JSONTestSuite";
  }

  template <class Check>
  void ForEachCase(char iPrefix, Check&& iCheck) const {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
      const std::string name = entry.path().filename().string();
      // The size test comes first, so that name[1] is read only when the name has two characters.
      if (name.size() < 2 || name[0] != iPrefix || name[1] != '_') continue;
      // Binary mode hands over line ends and control bytes as they lie in the file, since they can
      // decide whether a text is valid.
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(name);
      ++seen;
      iCheck(bytes);
    }
    // Without this, a prefix that matches no file would pass with nothing checked.
    EXPECT_GT(seen, 0) << "no " << iPrefix << "_ case found";
  }

  // The loader takes only an object as root, so a valid text such as [1] belongs to the refused
  // ones. The blanks skipped here are the four that JSON allows.
  static bool RootIsObject(const std::string& iBytes) {
    const std::size_t first = iBytes.find_first_not_of(" \t\r\n");
    return first != std::string::npos && iBytes[first] == '{';
  }

  static MOXResult Load(MOXOmxJsonObject& oObject, const std::string& iBytes) {
    const MOXUnicodeString text{std::string(iBytes)};
    return oObject.LoadFromString(text);
  }

  // A loaded object writes text that loads again into the same text.
  static void ExpectRoundTrip(const MOXOmxJsonObject& iObject) {
    const MOXUnicodeString written = iObject.ToString();
    MOXOmxJsonObject again;
    ASSERT_MOXRC(again.LoadFromString(written), MOX_S_OK) << written.UTF8();
    EXPECT_EQ(again.ToString().UTF8(), written.UTF8());
  }

  std::filesystem::path mFolder;
};

TEST_F(JsonParsingSuite, LoadsEveryValidObjectAndRefusesOtherRoots) {
  ForEachCase('y', [](const std::string& iBytes) {
    MOXOmxJsonObject object;
    if (RootIsObject(iBytes)) {
      ASSERT_MOXRC(Load(object, iBytes), MOX_S_OK);
      ExpectRoundTrip(object);
    } else {
      EXPECT_MOXRC(Load(object, iBytes), MOX_E_FAIL);
    }
  });
}

TEST_F(JsonParsingSuite, RefusesEveryInvalidText) {
  ForEachCase('n', [](const std::string& iBytes) {
    MOXOmxJsonObject object;
    EXPECT_MOXRC(Load(object, iBytes), MOX_E_FAIL);
    EXPECT_EQ(object.GetSize(), 0);
  });
}

TEST_F(JsonParsingSuite, DecidesTheUndefinedCasesSafely) {
  ForEachCase('i', [](const std::string& iBytes) {
    MOXOmxJsonObject object;
    if (MOXSucceeded(Load(object, iBytes))) {
      ExpectRoundTrip(object);
    } else {
      EXPECT_EQ(object.GetSize(), 0);
    }
  });
}

}  // namespace
