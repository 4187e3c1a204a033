#pragma once
// What the report tests share: a JSON text read back, and results made on the example gearbox.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "MOXDqExamples.h"
#include "MOXDqServerTest.h"

// The JSON document of a text, checked to be JSON.
inline rapidjson::Document MOXDqParseJson(const std::string& iText) {
  rapidjson::Document document;
  document.Parse(iText.c_str(), iText.size());
  EXPECT_FALSE(document.HasParseError()) << iText.substr(0, 400);
  return document;
}

// A file's bytes, empty when it cannot be read.
inline std::string MOXDqReadFile(const std::filesystem::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class MOXDqReportTest : public MOXDqServerTest {
 protected:
  static constexpr const char* kGearbox = "GBX-1000 Gearbox";
  static constexpr const char* kRelease = "Mechanical design release";

  // Creates a result from iContent with the release profile, attached to the gearbox; its name.
  std::string CreateOnGearbox(const std::string& iContent = MOXDqExamples::ContentText()) const {
    const MOXDqRun run =
        Moxdq({"create", "--json", "--title", "Report", "--profile", kRelease, "--attach", kGearbox}).Input(iContent).Run();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const rapidjson::Document created = MOXDqParseJson(run.out);
    return created.IsObject() && created.HasMember("name") ? created["name"].GetString() : "";
  }
};
