#pragma once
// Realistic data for the benchmarks: a product tree of references and instances one to four deep, the
// result content that a quality run over it would store, and the session and profile that go with it.
#include <memory>
#include <string>
#include "MOXPLMSession.h"

class MOXBenchProductTree {
 public:
  // iElements elements: one top-level reference and instances below it, built depth first.
  explicit MOXBenchProductTree(int iElements);

  int Elements() const noexcept { return mElements; }
  // The check outcomes the content records: one per check of each of an element's rulesets.
  int Outcomes() const noexcept;
  // The content as a compact JSON text.
  const std::string& Content() const noexcept { return mContent; }
  // The same content with every quote escaped by a backslash, as some callers store it.
  std::string EscapedContent() const;
  // The session holding the tree and the profile; not current until a caller makes it so.
  const std::shared_ptr<MOXPLMSession>& Session() const noexcept { return mSession; }
  MOXQualityProfile* Profile() const noexcept { return mProfile; }
  // The top-level reference's id (a part of every key) and the last element's physical id.
  const std::string& TopId() const noexcept { return mTopId; }
  const std::string& LastId() const noexcept { return mLastId; }

  static constexpr const char* kProfileId = "BENCHPROFILE";

 private:
  void BuildProfile();
  void AddElement(const std::string& iKey, const std::string& iPhysicalId, int iOrdinal);
  std::string NextId();

  int mElements;
  std::string mContent;
  std::shared_ptr<MOXPLMSession> mSession;
  MOXQualityProfile* mProfile = nullptr;
  std::string mTopId;
  std::string mLastId;
  unsigned long long mIdState = 0x9e3779b97f4a7c15ULL;
};
