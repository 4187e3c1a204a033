// Query: the results attached to a reference, read from the "print" answer, and the latest of them.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "MOXAttachedResultsAnswer.h"
#include "MOXAuthoringWire.h"
#include "MOXDesignQualityResultServices.h"
#include "MOXDesignQualityResultTrace.h"
#include "MOXDesignQualityResultWebserviceUtilities.h"
#include "MOXDictionary.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXModifiedDateReader.h"
#include "MOXPrintAnswerLayout.h"
#include "MOXResultContentLoader.h"

namespace {

constexpr const char* kTrace = "[D] MOXDesignQualityResultServices - GetListOfAttachedDesignQualityResult";

namespace Layout = MOXPrintAnswerLayout;
namespace Wire = MOXAuthoringWire;
constexpr int kGroups = Layout::kGroupCount;

constexpr int PrefixLength(int iGroup) { return static_cast<int>(Layout::PrefixLength(static_cast<Layout::Group>(iGroup))); }

MOXUnicodeString PrintBody(const MOXUnicodeString& iId) {
  MOXOmxJsonArray selects;
  for (const std::string_view select : Layout::kSelects) selects.PutString(MOXUnicodeString(select));
  MOXOmxJsonObject body;
  body.PutString(Wire::kAction, Wire::kPrint)
      .PutString(Wire::kDelimiter, Wire::kPrintDelimiter)
      .PutString(Wire::kId, iId)
      .PutString(Wire::kType, Wire::kReferenceType)
      .PutArray(Wire::kSelect, selects);
  return body.ToString();
}

// The physical ids are passed over: their lines may be anything, even empty.
constexpr bool IsRead(int iGroup) { return iGroup != Layout::PhysicalIdGroup; }

// Of lines 1 to 8N, each whose value is read needs its prefix; checked before anything is made, so
// that a cut answer changes nothing.
bool ValueLinesAreWhole(const MOXAttachedResultsAnswer& iAnswer) {
  const int results = iAnswer.ResultCount();
  for (int group = 1; group <= kGroups; ++group) {
    if (!IsRead(group)) continue;
    const int prefix = PrefixLength(group);
    for (int i = 1; i <= results; ++i) {
      if (!iAnswer.IsLongEnough((group - 1) * results + i, prefix)) return false;
    }
  }
  return true;
}

// A content is the bulk of an answer. The library's own result takes it as a piece of the answer,
// which the results then share; any other result gets a copy through its setter.
bool ShareContent(const MOXAttachedResultsAnswer& iAnswer, int iLine, bool iLast, MOXIDesignQualityResult& ioResult) {
  MOXDesignQualityResult* const own = MOXOwnResult(&ioResult);
  std::string_view content;
  if (!own || !iAnswer.SharedValue(iLine, PrefixLength(Layout::ContentGroup), iLast, content)) return false;
  own->ShareContent(iAnswer.Text(), content);
  return true;
}

// Result building: the group of a line is set by its number alone; setters run group by group. The
// lines are read once, in order: the contents stay in the answer's text, which the results share;
// every other value is copied.
void BuildResults(const MOXAttachedResultsAnswer& iAnswer, MOXListValMOXIDesignQualityResult_var& oResults) {
  const int results = iAnswer.ResultCount();
  oResults.Reserve(results);
  MOXUnicodeString value;  // one buffer for every copied value: the setters keep copies of their own
  for (int line = 1; line <= iAnswer.LineCount(); ++line) {
    MOXDQ_TRACE(MOXUnicodeString(kTrace) + " line : " + MOXUnicodeString(iAnswer.Line(line)));
    if (line > kGroups * results) continue;
    const int group = (line - 1) / results + 1;
    const int entry = (line - 1) % results + 1;
    if (!IsRead(group)) continue;
    const bool last = line == kGroups * results;
    if (group == Layout::ContentGroup && !!oResults[entry] && ShareContent(iAnswer, line, last, *oResults[entry])) continue;
    iAnswer.Value(line, PrefixLength(group), last, value);
    if (group == Layout::NameGroup) {
      MOXIDesignQualityResult_var result;
      MOXInstantiateComponent("MOXDesignQualityResult", result);
      if (!!result) result->SetName(value);
      oResults.Append(std::move(result));  // a null handle too: the next setter raises the null-handle error
      continue;
    }
    MOXIDesignQualityResult& result = *oResults[entry];
    switch (group) {
      case Layout::RevisionGroup: result.SetRevision(value); break;
      case Layout::ModifiedGroup: {
        MOXTime date;
        // An unreadable date leaves the result's default creation date.
        if (MOXModifiedDateReader::Read(value, date)) result.SetCreationDate(date);
        break;
      }
      case Layout::OwnerGroup: result.SetOwnerName(value); break;
      case Layout::ContentGroup: result.SetDesignQualityResultContent(value); break;
      case Layout::ProfileWeakRefGroup: result.SetPLMProfileWeakRef(value); break;
      case Layout::TitleGroup: result.SetTitle(value); break;
      default: break;
    }
  }
}

// A result a host keeps keeps the whole answer its content is a piece of. So the results of one call
// share an answer only when their contents make up at least half of it; otherwise each copies its
// own before the host sees it. A host that keeps a few of a list and releases the rest still keeps
// the answer whole until the last goes: never more than the list took.
void KeepAnswersOnlyWhenUsed(const MOXListValMOXIDesignQualityResult_var& iResults) {
  std::vector<std::pair<const std::string*, std::size_t>> used;  // bytes of contents per answer
  const auto usedOf = [&used](const std::string* iAnswer) -> std::size_t& {
    const auto found = std::find_if(used.begin(), used.end(), [iAnswer](const auto& iUsed) { return iUsed.first == iAnswer; });
    return (found != used.end() ? found : used.insert(used.end(), {iAnswer, 0}))->second;
  };
  for (const MOXIDesignQualityResult_var& result : iResults) {
    const MOXDesignQualityResult* const own = MOXOwnResult(result.get());
    if (const std::string* answer = own ? own->Content().Answer() : nullptr) usedOf(answer) += own->Content().Text().size();
  }
  for (const MOXIDesignQualityResult_var& result : iResults) {
    MOXDesignQualityResult* const own = MOXOwnResult(result.get());
    const std::string* answer = own ? own->Content().Answer() : nullptr;
    if (answer && !MOXResultContent::WorthSharing(usedOf(answer), answer->size())) own->OwnContent();
  }
}

// Selection: by profile weak reference and, when an element is given, by its id in the content.
void Select(const MOXListValMOXIDesignQualityResult_var& iResults, const MOXUnicodeString& iWeakRef,
            const MOXUnicodeString& iElementId, MOXListValMOXIDesignQualityResult_var& ioList) {
  if (iWeakRef.IsEmpty() && iElementId.IsEmpty()) {
    ioList = iResults;
    return;
  }
  for (const MOXIDesignQualityResult_var& result : iResults) {
    MOXUnicodeString content;
    if (!iWeakRef.IsEmpty()) {
      MOXUnicodeString weakRef;
      result->GetPLMProfileWeakRef(weakRef);
      result->GetDesignQualityResultContent(content);
      MOXDQ_TRACE(MOXUnicodeString(kTrace) + " - COMPARE " + iWeakRef + " and " + weakRef);
      if (!(weakRef == iWeakRef)) continue;
    } else {
      result->GetDesignQualityResultContent(content);
    }
    if (!iElementId.IsEmpty() && content.FindPosition(iElementId, 0) == -1) continue;
    ioList.Append(result);
  }
}

}  // namespace

MOXResult MOXDesignQualityResultServices::GetListOfAttachedDesignQualityResult(
    const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference, const MOXUnicodeString& iWeakRef,
    MOXListValMOXIDesignQualityResult_var& ioResults) {
  MOXDQ_TRACE(kTrace);
  // Components come from an allocator that gives null when memory is short; the handle adopts the
  // creator's reference.
  const auto webservice =
      MOXVar<MOXDesignQualityResultWebserviceUtilities>::Adopt(new MOXDesignQualityResultWebserviceUtilities());
  if (!webservice) return MOX_E_FAIL;

  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, utilities);
  if (!utilities) return MOX_E_FAIL;
  const MOXIInstance_var queried(!iReference ? iObject : iReference);
  if (!queried) return MOX_E_FAIL;
  MOXUnicodeString id;
  utilities->GetPhysicalId(queried, id);
  if (id.IsEmpty()) return MOX_E_FAIL;

  const MOXUnicodeString body = PrintBody(id);
  MOXDQ_TRACE(MOXUnicodeString(kTrace) + " Sending request" + body);
  MOXUnicodeString answer;
  const MOXResult rc = webservice->CallWebservice(MOXDesignQualityResultWebserviceUtilities::Post, body, answer);
  MOXDQ_TRACE(MOXUnicodeString(kTrace) + " result : " + answer);
  // An empty answer is success only when the call itself succeeded.
  if (answer.IsEmpty()) return MOXFailed(rc) ? rc : MOX_S_FALSE;

  MOXAttachedResultsAnswer lines(std::move(answer));
  if (!ValueLinesAreWhole(lines)) return MOX_E_FAIL;
  MOXListValMOXIDesignQualityResult_var working;
  BuildResults(lines, working);

  MOXUnicodeString elementId;
  if (!!iReference) {
    const MOXIInstance_var element(iObject);
    if (!!element) utilities->GetPhysicalId(element, elementId);
  }
  MOXListValMOXIDesignQualityResult_var selected;
  Select(working, iWeakRef, elementId, selected);
  KeepAnswersOnlyWhenUsed(selected);
  if (iWeakRef.IsEmpty() && elementId.IsEmpty()) {
    ioResults = selected;
  } else {
    for (const MOXIDesignQualityResult_var& result : selected) ioResults.Append(result);
  }
  MOXDQ_TRACE(MOXUnicodeString(kTrace) + " - Number of results " + MOXUnicodeString(std::to_string(ioResults.Size())));
  return rc;
}

MOXResult MOXDesignQualityResultServices::GetLatestAttachedDesignQualityResult(const MOXBaseUnknown_var& iObject,
                                                                               const MOXBaseUnknown_var& iReference,
                                                                               const MOXUnicodeString& iWeakRef,
                                                                               MOXIDesignQualityResult_var& ioResult) {
  MOXListValMOXIDesignQualityResult_var results;
  const MOXResult rc = GetListOfAttachedDesignQualityResult(iObject, iReference, iWeakRef, results);
  MOXTime latest;
  bool chosenHere = false;  // only a result no host has seen yet may change how it holds its content
  for (const MOXIDesignQualityResult_var& result : results) {
    if (!ioResult) {
      ioResult = result;
      chosenHere = true;
      result->GetCreationDate(latest);
      continue;
    }
    // Of equal dates the first stays: only a strictly later one replaces it.
    MOXTime date;
    result->GetCreationDate(date);
    if (date > latest) {
      latest = date;
      ioResult = result;
      chosenHere = true;
    }
  }
  if (chosenHere) {
    MOXListValMOXIDesignQualityResult_var chosen;
    chosen.Append(ioResult);
    KeepAnswersOnlyWhenUsed(chosen);
  }
  return rc;
}
