/*
 * Builds one synthetic product tree in three matching forms: references and instances in a
 * session, a quality profile, and the JSON result content. The constructor makes the profile
 * first, then adds elements depth first until the requested count is reached, writing each to the
 * session and the content in the same step. Profile and content draw on the same name tables, so
 * their groups, rulesets and check titles agree. Ids come from a counter with a fixed start, so
 * trees of equal size carry equal ids.
 */
#include "MOXBenchProductTree.h"

#include <cstdio>
#include <vector>
#include "MOXRuleSet.h"

namespace {

// Three processing groups of two rulesets each; every element carries one ruleset of each group.
constexpr int kGroups = 3;
constexpr int kRuleSetsPerGroup = 2;
constexpr int kChecksPerRuleSet = 5;
// Both name tables are sized by the counts above: a higher count without new names still compiles
// and leaves null pointers here.
const char* const kGroupNames[kGroups] = {"Naming", "Geometry", "Structure"};
const char* const kRuleSetNames[kGroups][kRuleSetsPerGroup] = {
    {"Identification", "Attributes"}, {"Solids", "Faces"}, {"Links", "Occurrences"}};

std::string CheckTitle(int iGroup, int iRuleSet, int iCheck) {
  return std::string(kRuleSetNames[iGroup][iRuleSet]) + " check " + std::to_string(iCheck + 1);
}

// The smallest branching that holds iElements in four levels (1 + b + b^2 + b^3).
int Branching(int iElements) {
  // For 10,000 elements, 21 gives 1 + 21 + 441 + 9,261 = 9,724, too few, so 22 is chosen.
  int b = 1;
  while (1LL + b + 1LL * b * b + 1LL * b * b * b < iElements) ++b;
  return b;
}

}  // namespace

int MOXBenchProductTree::Outcomes() const noexcept { return mElements * kGroups * kChecksPerRuleSet; }

MOXBenchProductTree::MOXBenchProductTree(int iElements)
    : mElements(iElements), mSession(std::make_shared<MOXPLMSession>()) {
  BuildProfile();
  mContent.reserve(static_cast<std::size_t>(iElements) * 1300);
  mContent += '{';

  mTopId = NextId();
  MOXPLMObject* top = mSession->AddReference(mTopId.c_str());
  AddElement(mTopId, mTopId, 0);
  int made = 1;
  const int branching = Branching(iElements);

  // Depth first: each element's key is its parent's key and its own instance id.
  struct Frame {
    MOXPLMObject* reference;
    std::string key;
    int depth;
    int children;
  };
  std::vector<Frame> stack{{top, mTopId, 1, 0}};
  while (made < iElements && !stack.empty()) {
    Frame& frame = stack.back();
    // The top has depth 1, so elements at depth 4 stay leaves; popping goes back to the parent for
    // its next child.
    if (frame.depth == 4 || frame.children == branching) {
      stack.pop_back();
      continue;
    }
    ++frame.children;
    const std::string referenceId = NextId();
    const std::string instanceId = NextId();
    MOXPLMObject* reference = mSession->AddReference(referenceId.c_str());
    mSession->AddInstance(instanceId.c_str(), frame.reference, reference);
    std::string key = frame.key + "/" + instanceId;
    AddElement(key, instanceId, made++);
    // Read before the push, which may move the stack's storage and leave frame dangling.
    const int depth = frame.depth + 1;
    stack.push_back(Frame{reference, std::move(key), depth, 0});
  }
  mContent += '}';
}

void MOXBenchProductTree::BuildProfile() {
  mProfile = mSession->AddProfile(kProfileId, "Benchmark profile");
  for (int g = 0; g < kGroups; ++g) {
    MOXRuleSet* group = mProfile->AddProcessingGroup(kGroupNames[g]);
    for (int r = 0; r < kRuleSetsPerGroup; ++r) {
      MOXRuleSet* ruleSet = group->AddRuleSet(kRuleSetNames[g][r]);
      for (int c = 0; c < kChecksPerRuleSet; ++c) ruleSet->AddCheck(CheckTitle(g, r, c).c_str());
    }
  }
}

void MOXBenchProductTree::AddElement(const std::string& iKey, const std::string& iPhysicalId, int iOrdinal) {
  if (iOrdinal > 0) mContent += ',';
  mContent += '"' + iKey + "\":{\"physicalid\":\"" + iPhysicalId +
              "\",\"#ele\":true,\"fn\":false,\"TS\":\"2026-12-21T14:02:11Z\",\"label\":\"Part." +
              std::to_string(iOrdinal) + "\"";
  for (int g = 0; g < kGroups; ++g) {
    // Neighbouring elements take opposite rulesets: element 0 gets Identification, Faces and
    // Links, element 1 gets Attributes, Solids and Occurrences.
    const int r = (iOrdinal + g) % kRuleSetsPerGroup;
    mContent += ",\"" + std::string(kGroupNames[g]) + "/" + kRuleSetNames[g][r] + "\":{";
    for (int c = 0; c < kChecksPerRuleSet; ++c) {
      if (c > 0) mContent += ',';
      // Runs from 1 to 15 across the groups. Element 0 fails checks 7 and 14, and its check 7
      // weighs 1 + 7 % 5 = 3.
      const int check = g * kChecksPerRuleSet + c + 1;
      const bool pass = (iOrdinal + check) % 7 != 0;
      mContent += "\"c" + std::to_string(check) + "\":{\"Title\":\"" + CheckTitle(g, r, c) + "\",\"Status\":\"" +
                  (pass ? "Pass" : "Fail") + "\",\"Weight\":\"" + std::to_string(1 + (iOrdinal + check) % 5) + "\"}";
    }
    mContent += '}';
  }
  mContent += '}';
  mLastId = iPhysicalId;
}

std::string MOXBenchProductTree::EscapedContent() const {
  std::string escaped;
  escaped.reserve(mContent.size() * 6 / 5);
  for (const char c : mContent) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string MOXBenchProductTree::NextId() {
  // splitmix64, twice: 32 upper-case hex digits, distinct for every call.
  auto next = [this] {
    unsigned long long z = (mIdState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  char text[33];
  std::snprintf(text, sizeof text, "%016llX%016llX", next(), next());
  return text;
}
