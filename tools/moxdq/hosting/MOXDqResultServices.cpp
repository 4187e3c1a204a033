/*
 * Wraps the plugin's result interfaces in standard strings, vectors and exceptions. A call
 * converts its texts, runs through Sent when it goes to the server, and has its result code turned
 * into a failure by Check. The services component is made once in the constructor and used by the
 * methods, apart from NewResult, which makes a result component directly.
 */
#include "MOXDqResultServices.h"

#include <utility>

#include "MOXDictionary.h"
#include "MOXDqFailure.h"
#include "MOXDqFailureText.h"
#include "MOXDqProgress.h"

namespace {

// This pair of overloads converts in both directions, chosen by the argument's type.
std::string Text(const MOXUnicodeString& iText) { return iText.UTF8(); }
MOXUnicodeString Text(const std::string& iText) { return MOXUnicodeString(iText); }

// The text is an argument and so is built even when the call succeeds; keep it cheap and valid in
// both cases.
void Check(MOXResult iResult, const std::string& iWhat) {
  if (MOXFailed(iResult)) throw MOXDqFailureText::Failure(iWhat, iResult);
}

// Creates a component by name; a failure when it cannot be made.
template <typename Handle>
void Instantiate(const char* iComponent, Handle& oHandle) {
  const MOXResult rc = MOXInstantiateComponent(iComponent, oHandle);
  // The handle decides, not the code. If creation reports success but gives no object, MOX_E_FAIL
  // stands in, so that the failure never carries a success code.
  if (!oHandle)
    throw MOXDqFailureText::Failure(std::string("cannot create the component ") + iComponent, MOXFailed(rc) ? rc : MOX_E_FAIL);
}

// One call that goes to the server, with the progress line up while it runs; its result is told after.
template <typename Call>
MOXResult Sent(const std::string& iServer, Call&& iCall) {
  // The progress object lives until the call has returned, so it is gone before Check can throw
  // and a message be printed.
  const MOXDqProgress progress(iServer);
  return iCall();
}

std::string NameOf(const MOXIDesignQualityResult_var& iResult) {
  MOXUnicodeString name, revision;
  iResult->GetName(name);
  iResult->GetRevision(revision);
  return Text(name) + " revision " + Text(revision);
}

}  // namespace

MOXDqResultServices::MOXDqResultServices(std::string iServer) : mServer(std::move(iServer)) {
  Instantiate("MOXDesignQualityResultServices", mServices);
}

// Fills in a result locally: no call here goes through Sent, and nothing is attached until Attach
// is called.
MOXIDesignQualityResult_var MOXDqResultServices::NewResult(const std::string& iName, const std::string& iRevision) {
  MOXIDesignQualityResult_var result;
  Instantiate("MOXDesignQualityResult", result);
  result->SetName(Text(iName));
  result->SetRevision(Text(iRevision));
  return result;
}

// ioTitle goes both ways: it carries the title asked for and comes back with whatever the library
// left in it.
MOXIDesignQualityResult_var MOXDqResultServices::Create(std::string& ioTitle, const std::string& iProfile,
                                                        const std::string& iContent) {
  MOXUnicodeString title = Text(ioTitle);
  MOXIDesignQualityResult_var result;
  const MOXResult rc =
      Sent(mServer, [&] { return mServices->CreateDesignQualityResult(title, Text(iProfile), Text(iContent), result); });
  // Copied back before the check, so the caller has the library's title even when the creation
  // fails.
  ioTitle = Text(title);
  Check(rc, "cannot create the result");
  // A success code without a result is also a failure, so callers never receive a null handle from
  // here.
  if (!result) throw MOXDqFailureText::Failure("the library gave no result", MOX_E_FAIL);
  return result;
}

// An empty iWhatFailed gives a message naming the result and its revision; otherwise the caller's
// text is used as it stands.
void MOXDqResultServices::Attach(const MOXBaseUnknown_var& iObject, const MOXIDesignQualityResult_var& iResult,
                                 const std::string& iWhatFailed) {
  Check(Sent(mServer, [&] { return mServices->AttachDesignQualityResult(iObject, iResult); }),
        iWhatFailed.empty() ? "cannot attach result " + NameOf(iResult) : iWhatFailed);
}

void MOXDqResultServices::Delete(const MOXIDesignQualityResult_var& iResult) {
  Check(Sent(mServer, [&] { return mServices->DeleteDesignQualityResult(iResult); }),
        "cannot delete result " + NameOf(iResult));
}

// Passes object, reference and profile through to the library as given and returns the results in
// the library's order.
std::vector<MOXIDesignQualityResult_var> MOXDqResultServices::List(const MOXBaseUnknown_var& iObject,
                                                                   const MOXBaseUnknown_var& iReference,
                                                                   const std::string& iProfile) {
  MOXListValMOXIDesignQualityResult_var results;
  Check(Sent(mServer, [&] { return mServices->GetListOfAttachedDesignQualityResult(iObject, iReference, Text(iProfile), results); }),
        "cannot list the attached results");
  // Null entries are left out, so callers can use each handle without testing it; the vector may
  // be shorter than the library's list, or empty.
  std::vector<MOXIDesignQualityResult_var> out;
  for (const MOXIDesignQualityResult_var& result : results)
    if (result) out.push_back(result);
  return out;
}

// Unlike Create, this does not treat a null handle as a failure: it is returned as it is, and the
// caller must test for it.
MOXIDesignQualityResult_var MOXDqResultServices::Latest(const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference,
                                                        const std::string& iProfile) {
  MOXIDesignQualityResult_var result;
  Check(Sent(mServer, [&] { return mServices->GetLatestAttachedDesignQualityResult(iObject, iReference, Text(iProfile), result); }),
        "cannot fetch the latest result");
  return result;
}

// Lists what is attached to the object, with no reference and an empty profile, and searches that
// list here, so it costs one server call however many results there are.
MOXIDesignQualityResult_var MOXDqResultServices::Fetch(const std::string& iName, const std::string& iRevision,
                                                       const MOXBaseUnknown_var& iAttachedTo,
                                                       const std::string& iAttachedToName) {
  for (const MOXIDesignQualityResult_var& result : List(iAttachedTo, nullptr, "")) {
    MOXUnicodeString name, revision;
    result->GetName(name);
    result->GetRevision(revision);
    // Both name and revision must match exactly, case included; the first match wins. An empty
    // list falls through to the failure below.
    if (Text(name) == iName && Text(revision) == iRevision) return result;
  }
  throw MOXDqFailure::Operation("no result " + iName + " revision " + iRevision + " is attached to " + iAttachedToName);
}

// Like the other weight readers and BuildTree, this calls the library without Sent, so no progress
// line is shown. A failing code throws, so the initial 0 is never returned in place of an error.
int MOXDqResultServices::ContextWeight(const MOXIDesignQualityResult_var& iResult) {
  int weight = 0;
  Check(mServices->GetContextWeightFromDesignQualityResult(iResult, weight), "cannot read the weight of the result's context");
  return weight;
}

int MOXDqResultServices::ObjectWeight(const MOXIDesignQualityResult_var& iResult, const MOXBaseUnknown_var& iObject) {
  int weight = 0;
  Check(mServices->GetObjectWeightFromDesignQualityResult(iResult, iObject, weight), "cannot read the weight of the object");
  return weight;
}

// iExact is handed to the library unchanged; the message names the element by its id, as there may
// be many in one result.
int MOXDqResultServices::ElementWeight(const MOXIDesignQualityResult_var& iResult, const std::string& iId, bool iExact) {
  int weight = 0;
  Check(mServices->GetElementWeightFromDesignQualityResult(iResult, Text(iId), iExact, weight),
        "cannot read the weight of " + iId);
  return weight;
}

// A failing code throws, but a null root with a success code is passed on to the caller.
MOXIKweHierarchyObject_var MOXDqResultServices::BuildTree(const MOXIDesignQualityResult_var& iResult,
                                                          const MOXIQualityProfile_var& iProfile) {
  MOXIKweHierarchyObject_var root;
  Check(mServices->BuildHierarchyFromDesignQualityResult(iResult, iProfile, root), "cannot rebuild the report tree");
  return root;
}
