#include "MOXDqReportBuilder.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "MOXCheckContent.h"
#include "MOXDqReport.h"
#include "MOXDqReportOrigins.h"
#include "MOXDqReportWeights.h"

namespace {

MOXDqReport::Outcome OutcomeOf(int iStatus) {
  return iStatus == MOXCheckContent::kPassed   ? MOXDqReport::Outcome::Passed
         : iStatus == MOXCheckContent::kFailed ? MOXDqReport::Outcome::Failed
                                               : MOXDqReport::Outcome::Other;
}

std::string Read(const MOXIInstance_var& iInstance, MOXResult (MOXIInstance::*iGetter)(MOXUnicodeString&)) {
  MOXUnicodeString text;
  ((*iInstance).*iGetter)(text);
  return text.TakeUTF8();
}

// The title of each check object, numbered for the report: read once per check, not
// once per outcome (a large tree holds a few dozen checks and millions of outcomes). A check's name is
// fixed when it is made; each check known is held, so that its address cannot name another one. A
// host that hands out a fresh object for every check has its names read each time past kMostKnown.
// Nodes mostly hold the same checks in the same order, or in one of a few: the two checks met last at
// the same place of a node are tried first, so that most outcomes cost a comparison, not a lookup.
class CheckTitles {
 public:
  explicit CheckTitles(MOXDqReport& ioReport) : mReport(ioReport) {}

  using Number = std::uint32_t;  // in the report's titles
  // iPlace: the check's place among its node's checks.
  Number Of(const MOXICheck_var& iCheck, std::size_t iPlace) {
    const MOXICheck* const check = iCheck.get();
    if (iPlace < mRecent.size()) {
      std::array<Recent, 2>& recent = mRecent[iPlace];
      if (recent[0].check == check) return recent[0].numbers;
      if (recent[1].check == check) {
        std::swap(recent[0], recent[1]);
        return recent[0].numbers;
      }
    }
    if (const auto found = mKnown.find(check); found != mKnown.end()) return Remember(iPlace, check, found->second.numbers);
    const MOXUnicodeString name = iCheck->GetName();
    const Number numbers = mReport.Title(name.View());
    if (mKnown.size() >= kMostKnown) return numbers;
    mKnown.emplace(check, Known{iCheck, numbers});
    return Remember(iPlace, check, numbers);
  }

 private:
  static constexpr std::size_t kMostKnown = 4096;
  struct Known {
    MOXICheck_var held;
    Number numbers;
  };
  struct Recent {
    const MOXICheck* check = nullptr;  // known, so held
    Number numbers;
  };
  Number Remember(std::size_t iPlace, const MOXICheck* iCheck, Number iNumbers) {
    if (iPlace < kMostKnown) {
      if (iPlace >= mRecent.size()) mRecent.resize(iPlace + 1);
      std::array<Recent, 2>& recent = mRecent[iPlace];
      recent[1] = recent[0];
      recent[0] = {iCheck, iNumbers};
    }
    return iNumbers;
  }
  MOXDqReport& mReport;
  std::unordered_map<const MOXICheck*, Known> mKnown;
  std::vector<std::array<Recent, 2>> mRecent;  // by place in a node: the last check met there, the one before
};

// The nodes met so far, by address, in one open table: a large tree's nodes cost no allocation each.
class NodesSeen {
 public:
  // True the first time iNode is met.
  bool Insert(const void* iNode) {
    if (2 * (mUsed + 1) > mSlots.size()) Grow();
    for (std::size_t i = Start(iNode);; i = (i + 1) & (mSlots.size() - 1)) {
      if (mSlots[i] == iNode) return false;
      if (mSlots[i] == nullptr) {
        mSlots[i] = iNode;
        ++mUsed;
        return true;
      }
    }
  }

 private:
  std::size_t Start(const void* iNode) const noexcept {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iNode));
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 32) & (mSlots.size() - 1);
  }
  void Grow() {
    std::vector<const void*> old(mSlots.empty() ? 64 : 2 * mSlots.size(), nullptr);
    old.swap(mSlots);
    for (const void* node : old) {
      if (node == nullptr) continue;
      std::size_t i = Start(node);
      while (mSlots[i] != nullptr) i = (i + 1) & (mSlots.size() - 1);
      mSlots[i] = node;
    }
  }
  std::vector<const void*> mSlots;
  std::size_t mUsed = 0;
};

// Opens the node in the report with its checks, unweighed.
void Open(const MOXIKweHierarchyObject_var& iNode, const MOXIKweQualityRulesUtilities_var& iUtilities,
          CheckTitles& ioTitles, MOXDqReport& ioReport) {
  std::string label, type, id;
  if (MOXIInstance_var instance = iNode->GetInstance()) {
    label = Read(instance, &MOXIInstance::GetLabel);
    type = Read(instance, &MOXIInstance::GetPLMType);
    MOXUnicodeString text;
    if (iUtilities) iUtilities->GetPhysicalId(instance, text);
    id = text.TakeUTF8();
  }
  ioReport.OpenNode(std::move(label), std::move(id), std::move(type));
  const int count = iNode->GetCheckCount();
  for (int i = 1; i <= count; ++i) {
    MOXICheck_var check;
    MOXIReportObject_var tuple;
    if (MOXFailed(iNode->GetCheckAt(i, check, tuple)) || !check) continue;
    const CheckTitles::Number title = ioTitles.Of(check, static_cast<std::size_t>(i - 1));
    ioReport.AddCheck(title, std::nullopt, OutcomeOf(tuple ? tuple->GetStatus() : 0), static_cast<bool>(tuple));
  }
}

}  // namespace

// Every outcome comes from a check of the content, and the rebuild makes a node for each element it
// places: about one per element.
MOXDqReportBuilder::ExpectedSize::ExpectedSize(const MOXDqReportWeights& iWeights)
    : nodes(iWeights.Elements().size() + 1), checks(iWeights.Entries().size()) {}

void MOXDqReportBuilder::Build(const MOXIKweHierarchyObject_var& iRoot, const MOXIKweQualityRulesUtilities_var& iUtilities,
                               MOXDqReportWeights& ioWeights, MOXDqReport& ioReport) {
  if (!iRoot) return;
  Read(iRoot, iUtilities, ExpectedSize(ioWeights), ioReport);
  MOXDqReportOrigins::Weigh(ioWeights, ioReport);
}

void MOXDqReportBuilder::Read(const MOXIKweHierarchyObject_var& iRoot, const MOXIKweQualityRulesUtilities_var& iUtilities,
                              const ExpectedSize& iExpected, MOXDqReport& ioReport) {
  if (!iRoot) return;
  struct Frame {
    MOXListValMOXIKweHierarchyObject_var children;
    int next = 1;  // the lists are 1-based
  };
  NodesSeen seen;
  seen.Insert(iRoot.get());
  std::vector<Frame> stack;
  CheckTitles titles(ioReport);
  ioReport.ReserveChecks(iExpected.checks);
  ioReport.ReserveNodes(iExpected.nodes);
  Open(iRoot, iUtilities, titles, ioReport);
  stack.push_back(Frame{iRoot->GetChildren()});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next > frame.children.Size()) {
      ioReport.CloseNode();
      stack.pop_back();
      continue;
    }
    const MOXIKweHierarchyObject_var child = frame.children[frame.next++];
    if (!child || !seen.Insert(child.get())) continue;
    Open(child, iUtilities, titles, ioReport);
    stack.push_back(Frame{child->GetChildren()});
  }
}
