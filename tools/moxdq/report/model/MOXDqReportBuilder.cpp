#include "MOXDqReportBuilder.h"

#include <unordered_set>
#include <vector>

#include "MOXCheckContent.h"
#include "MOXDqReport.h"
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
  return text.UTF8();
}

void Open(const MOXIKweHierarchyObject_var& iNode, const MOXIKweQualityRulesUtilities_var& iUtilities,
          MOXDqReportWeights& ioWeights, MOXDqReport& ioReport) {
  std::string label, type, id;
  if (MOXIInstance_var instance = iNode->GetInstance()) {
    label = Read(instance, &MOXIInstance::GetLabel);
    type = Read(instance, &MOXIInstance::GetPLMType);
    MOXUnicodeString text;
    if (iUtilities) iUtilities->GetPhysicalId(instance, text);
    id = text.UTF8();
  }
  const std::uint32_t element = ioWeights.Element(id);
  ioReport.OpenNode(std::move(label), std::move(id), std::move(type));
  const int count = iNode->GetCheckCount();
  for (int i = 1; i <= count; ++i) {
    MOXICheck_var check;
    MOXIReportObject_var tuple;
    if (MOXFailed(iNode->GetCheckAt(i, check, tuple)) || !check) continue;
    const MOXUnicodeString name = check->GetName();
    const std::string_view title = name.View();
    ioReport.AddCheck(title, ioWeights.Take(element, title), OutcomeOf(tuple ? tuple->GetStatus() : 0), static_cast<bool>(tuple));
  }
}

}  // namespace

void MOXDqReportBuilder::Build(const MOXIKweHierarchyObject_var& iRoot, const MOXIKweQualityRulesUtilities_var& iUtilities,
                               MOXDqReportWeights& ioWeights, MOXDqReport& ioReport) {
  if (!iRoot) return;
  struct Frame {
    MOXListValMOXIKweHierarchyObject_var children;
    int next = 1;  // the lists are 1-based
  };
  std::unordered_set<MOXBaseUnknown*> seen{iRoot.get()};
  std::vector<Frame> stack;
  Open(iRoot, iUtilities, ioWeights, ioReport);
  stack.push_back(Frame{iRoot->GetChildren()});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next > frame.children.Size()) {
      ioReport.CloseNode();
      stack.pop_back();
      continue;
    }
    const MOXIKweHierarchyObject_var child = frame.children[frame.next++];
    if (!child || !seen.insert(child.get()).second) continue;
    Open(child, iUtilities, ioWeights, ioReport);
    stack.push_back(Frame{child->GetChildren()});
  }
}
