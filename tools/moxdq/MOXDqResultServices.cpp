/*
 * Calls the plugin's result services for the commands and turns failed result codes into
 * exceptions. The constructor obtains the component that the service calls go through; text is
 * converted to the library's string type on the way in and back on the way out. Check is the
 * common exit for a failed code, and the operations that create, attach, delete or list clear the
 * last exchange's detail first, so that a message belongs to the present call. Fetch is a search
 * over what List returns.
 */
#include "MOXDqResultServices.h"

#include <string_view>

#include "MOXDictionary.h"
#include "MOXDqFailure.h"
#include "MOXDqFailureText.h"
#include "MOXTrace.h"

namespace {

std::string Text(const MOXUnicodeString& iText) { return iText.UTF8(); }
MOXUnicodeString Text(const std::string& iText) { return MOXUnicodeString(iText); }

// Returns quietly on a successful code and throws on a failed one, so code after a Check may count
// on success. The caller builds iWhat before the test, even when nothing failed.
void Check(MOXResult iResult, const std::string& iWhat) {
  if (MOXFailed(iResult)) throw MOXDqFailure::Operation(MOXDqFailureText::For(iWhat, iResult));
}

std::string NameOf(const MOXIDesignQualityResult_var& iResult) {
  MOXUnicodeString name, revision;
  iResult->GetName(name);
  iResult->GetRevision(revision);
  return Text(name) + " revision " + Text(revision);
}

constexpr const char* kTraceChannel = "MOXDesignQualityResultTrace";

// Only the start of a line is compared, so whatever follows the method name does not matter.
bool AttachRan(const MOXTraceCapture& iCapture) {
  static constexpr std::string_view kLine = "[D] MOXDesignQualityResultServices - AttachDesignQualityResult";
  for (const std::string& line : iCapture.Lines())
    if (line.starts_with(kLine)) return true;
  return false;
}

}  // namespace

MOXDqResultServices::MOXDqResultServices() {
  const MOXResult rc = MOXInstantiateComponent("MOXDesignQualityResultServices", mServices);
  // The handle decides, not the code: a call that reports success but gives no component is told
  // as MOX_E_FAIL, so the message does not carry a success code.
  if (!mServices)
    throw MOXDqFailure::Operation(MOXDqFailureText::For("cannot create the component MOXDesignQualityResultServices",
                                                        MOXFailed(rc) ? rc : MOX_E_FAIL));
}

MOXIDesignQualityResult_var MOXDqResultServices::NewResult(const std::string& iName, const std::string& iRevision) {
  MOXIDesignQualityResult_var result;
  const MOXResult rc = MOXInstantiateComponent("MOXDesignQualityResult", result);
  if (!result)
    throw MOXDqFailure::Operation(
        MOXDqFailureText::For("cannot create the component MOXDesignQualityResult", MOXFailed(rc) ? rc : MOX_E_FAIL));
  result->SetName(Text(iName));
  result->SetRevision(Text(iRevision));
  return result;
}

MOXIDesignQualityResult_var MOXDqResultServices::Create(std::string& ioTitle, const std::string& iProfile,
                                                        const std::string& iContent, const MOXBaseUnknown_var& iAttachTo) {
  MOXUnicodeString title = Text(ioTitle);
  MOXIDesignQualityResult_var result;
  MOXDqFailureText::Forget();
  // The attach step announces itself on the trace channel: that tells a failed attach from a failed creation.
  MOXTraceCapture capture(kTraceChannel);
  const MOXResult rc = iAttachTo ? mServices->CreateAndAttachDesignQualityResult(title, Text(iProfile), Text(iContent),
                                                                                  iAttachTo, result)
                                 : mServices->CreateDesignQualityResult(title, Text(iProfile), Text(iContent), result);
  // Whatever the call left in the title is copied back before a failure is thrown, so the caller
  // sees it in both cases.
  ioTitle = Text(title);
  // A failed code with a result in hand can mean that creation worked and only attaching failed.
  // All four tests must hold to say so; if the attach step left no trace line, the next Check
  // reports a failed creation instead.
  if (MOXFailed(rc) && result && iAttachTo && AttachRan(capture))
    Check(rc, "created result " + NameOf(result) + " but could not attach it");
  Check(rc, "cannot create the result");
  if (!result) throw MOXDqFailure::Operation(MOXDqFailureText::For("the library gave no result", MOX_E_FAIL));
  return result;
}

void MOXDqResultServices::Attach(const MOXBaseUnknown_var& iObject, const MOXIDesignQualityResult_var& iResult) {
  MOXDqFailureText::Forget();
  // NameOf reads the name for the message even on success, so iResult must not be empty.
  Check(mServices->AttachDesignQualityResult(iObject, iResult), "cannot attach result " + NameOf(iResult));
}

void MOXDqResultServices::Delete(const MOXIDesignQualityResult_var& iResult) {
  MOXDqFailureText::Forget();
  Check(mServices->DeleteDesignQualityResult(iResult), "cannot delete result " + NameOf(iResult));
}

std::vector<MOXIDesignQualityResult_var> MOXDqResultServices::List(const MOXBaseUnknown_var& iObject,
                                                                   const MOXBaseUnknown_var& iReference,
                                                                   const std::string& iProfile) {
  MOXListValMOXIDesignQualityResult_var results;
  MOXDqFailureText::Forget();
  Check(mServices->GetListOfAttachedDesignQualityResult(iObject, iReference, Text(iProfile), results),
        "cannot list the attached results");
  std::vector<MOXIDesignQualityResult_var> out;
  // Empty handles are left out, so Fetch can use each entry without a test.
  for (const MOXIDesignQualityResult_var& result : results)
    if (result) out.push_back(result);
  return out;
}

MOXIDesignQualityResult_var MOXDqResultServices::Latest(const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference,
                                                        const std::string& iProfile) {
  MOXIDesignQualityResult_var result;
  MOXDqFailureText::Forget();
  Check(mServices->GetLatestAttachedDesignQualityResult(iObject, iReference, Text(iProfile), result),
        "cannot fetch the latest result");
  // Unlike in Create, a successful call that gives no result is not a failure here: the empty
  // handle is returned, and the caller has to test for it.
  return result;
}

MOXIDesignQualityResult_var MOXDqResultServices::Fetch(const std::string& iName, const std::string& iRevision,
                                                       const MOXBaseUnknown_var& iAttachedTo,
                                                       const std::string& iAttachedToName) {
  // Both texts must match exactly, and the first match in list order is returned: a result "R1"
  // revision "A" is not found as "r1", nor under revision "B".
  for (const MOXIDesignQualityResult_var& result : List(iAttachedTo, nullptr, "")) {
    MOXUnicodeString name, revision;
    result->GetName(name);
    result->GetRevision(revision);
    if (Text(name) == iName && Text(revision) == iRevision) return result;
  }
  throw MOXDqFailure::Operation("no result " + iName + " revision " + iRevision + " is attached to " + iAttachedToName);
}

int MOXDqResultServices::ContextWeight(const MOXIDesignQualityResult_var& iResult) {
  // A successful call that leaves the weight untouched reads as 0.
  int weight = 0;
  Check(mServices->GetContextWeightFromDesignQualityResult(iResult, weight), "cannot read the weight of the result's context");
  return weight;
}

int MOXDqResultServices::ObjectWeight(const MOXIDesignQualityResult_var& iResult, const MOXBaseUnknown_var& iObject) {
  int weight = 0;
  Check(mServices->GetObjectWeightFromDesignQualityResult(iResult, iObject, weight), "cannot read the weight of the object");
  return weight;
}

int MOXDqResultServices::ElementWeight(const MOXIDesignQualityResult_var& iResult, const std::string& iId, bool iExact) {
  int weight = 0;
  Check(mServices->GetElementWeightFromDesignQualityResult(iResult, Text(iId), iExact, weight),
        "cannot read the weight of " + iId);
  return weight;
}

MOXIKweHierarchyObject_var MOXDqResultServices::BuildTree(const MOXIDesignQualityResult_var& iResult,
                                                          const MOXIQualityProfile_var& iProfile) {
  MOXIKweHierarchyObject_var root;
  Check(mServices->BuildHierarchyFromDesignQualityResult(iResult, iProfile, root), "cannot rebuild the report tree");
  return root;
}
