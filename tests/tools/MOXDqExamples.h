#pragma once
#include <filesystem>
#include <string>

// The example session and result content that moxdq's tests run with, and what the content records,
// read straight from the file so that the tests follow the examples when they change.
class MOXDqExamples {
 public:
  static std::filesystem::path Folder();
  static std::filesystem::path Session() { return Folder() / "session.json"; }
  static std::filesystem::path Content() { return Folder() / "result-content.json"; }
  static std::string ContentText();

  // What the content records: checks by status and their summed weights.
  struct Counts {
    int passed = 0;
    int failed = 0;
    int other = 0;
    int weight = 0;
  };
  static Counts CountChecks();
  // The weight that the library sums: with iExact, the first element whose "physicalid" is iId;
  // otherwise every element whose key contains iId.
  static int Weight(const std::string& iId, bool iExact);
};
