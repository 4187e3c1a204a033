// Create, attach and delete: each builds one request body and sends it to the authoring service.
#include <initializer_list>
#include <string_view>
#include <utility>
#include "MOXAuthoringWire.h"
#include "MOXCkeObjectAttrReadServices.h"
#include "MOXDesignQualityResultServices.h"
#include "MOXDesignQualityResultTrace.h"
#include "MOXDesignQualityResultWebserviceUtilities.h"
#include "MOXDictionary.h"
#include "MOXICkeObject.h"
#include "MOXIInstance.h"
#include "MOXIKweQualityRulesUtilities.h"
#include "MOXIValue.h"
#include "MOXKweQualityRulesUtilities.h"
#include "MOXOmxJson.h"
#include "MOXUuid.h"

namespace {

using Utilities_var = MOXVar<MOXDesignQualityResultWebserviceUtilities>;
namespace Wire = MOXAuthoringWire;

// Null when the object cannot be allocated.
Utilities_var MakeUtilities() { return Utilities_var::Adopt(new MOXDesignQualityResultWebserviceUtilities); }

// The text of a fresh UUID. Its usual 36 characters and the closing null fit in the 40 bytes,
// which start zeroed.
MOXUnicodeString NewIdentifierText() {
  char text[40] = {};
  MOXUuid().UUID_to_chaine(text, 0);
  return MOXUnicodeString(text);
}

// A body of string members, put in the order given. The values are views: a literal or a text of
// the caller's is copied once, into its member.
MOXOmxJsonObject StringMembers(std::initializer_list<std::pair<const char*, std::string_view>> iMembers) {
  MOXOmxJsonObject body;
  for (const auto& [name, value] : iMembers) body.PutString(name, value);
  return body;
}

// The attribute must be readable and yield a value; its text is not needed. A null value raises
// the null-handle error, as any call through a null handle does.
bool ReadsAttribute(const MOXBaseUnknown_var& iObject, const char* iAttribute) {
  // The conversion yields a null handle when the object does not offer this interface, and that
  // counts as unreadable.
  const MOXICkeObject_var object(iObject);
  if (!object) return false;
  MOXIValue_var value;
  if (MOXFailed(MOXCkeObjectAttrReadServices::GetValue(object, iAttribute, value))) return false;
  static_cast<void>(value.operator->());
  return true;
}

}  // namespace

MOXResult MOXDesignQualityResultServices::CreateDesignQualityResult(MOXUnicodeString& ioTitle,
                                                                    const MOXUnicodeString& iProfileWeakRef,
                                                                    const MOXUnicodeString& iContent,
                                                                    MOXIDesignQualityResult_var& oResult) {
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - CreateDesignQualityResult");
  const Utilities_var utilities = MakeUtilities();
  if (!utilities) return MOX_E_FAIL;

  const MOXUnicodeString name = NewIdentifierText();
  if (ioTitle.IsEmpty()) ioTitle = name;

  MOXOmxJsonArray attributes;
  attributes.PutString(Wire::kTitleAttribute).PutString(ioTitle);
  attributes.PutString(Wire::kContentAttribute).PutString(iContent);
  attributes.PutString(Wire::kProfileWeakRefAttribute).PutString(iProfileWeakRef);
  MOXOmxJsonObject body = StringMembers({{Wire::kAction, Wire::kCreate},
                                         {Wire::kName, name.View()},
                                         {Wire::kRevision, Wire::kFirstRevision},
                                         {Wire::kType, Wire::kResultType},
                                         {Wire::kPolicy, Wire::kResultPolicy}});
  body.PutArray(Wire::kAttributes, attributes);

  MOXIDesignQualityResult_var result;
  MOXInstantiateComponent("MOXDesignQualityResult", result);
  if (!result) return MOX_E_FAIL;
  oResult = result;
  oResult->SetName(name);
  oResult->SetRevision(Wire::kFirstRevision);
  oResult->SetDesignQualityResultContent(iContent);

  MOXUnicodeString answer;
  return utilities->CallWebservice(MOXDesignQualityResultWebserviceUtilities::Post, body.ToString(), answer);
}

MOXResult MOXDesignQualityResultServices::AttachDesignQualityResult(const MOXBaseUnknown_var& iObject,
                                                                    const MOXIDesignQualityResult_var& iResult) {
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - AttachDesignQualityResult");
  const Utilities_var utilities = MakeUtilities();
  if (!utilities || !iResult) return MOX_E_FAIL;

  MOXUnicodeString name;
  MOXUnicodeString revision;
  iResult->GetName(name);
  iResult->GetRevision(revision);
  iResult->SetContext(iObject);  // stays set whatever follows

  if (!ReadsAttribute(iObject, "revision") || !ReadsAttribute(iObject, "PLM_ExternalID")) return MOX_E_FAIL;
  MOXIKweQualityRulesUtilities_var rules;
  MOXInstantiateComponent(MOXKweQualityRulesUtilities::kComponentName, rules);
  if (!rules) return MOX_E_FAIL;
  const MOXIInstance_var instance(iObject);
  if (!instance) return MOX_E_FAIL;
  MOXUnicodeString physicalId;
  rules->GetPhysicalId(instance, physicalId);

  const MOXUnicodeString body = StringMembers({{Wire::kAction, Wire::kConnect},
                                               {Wire::kName, name.View()},
                                               {Wire::kRevision, revision.View()},
                                               {Wire::kType, Wire::kResultType},
                                               {Wire::kRelationName, Wire::kRelation},
                                               {Wire::kToId, physicalId.View()},
                                               {Wire::kDelimiter, Wire::kConnectDelimiter}})
                                    .ToString();
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - AttachDesignQualityResult Sending request" + body);
  MOXUnicodeString answer;
  const MOXResult code = utilities->CallWebservice(MOXDesignQualityResultWebserviceUtilities::Post, body, answer);
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - AttachDesignQualityResult response " + answer);
  return code;
}

MOXResult MOXDesignQualityResultServices::DeleteDesignQualityResult(const MOXIDesignQualityResult_var& iResult) {
  MOXUnicodeString name;
  MOXUnicodeString revision;
  iResult->GetName(name);
  iResult->GetRevision(revision);
  if (name.IsEmpty() || revision.IsEmpty()) return MOX_E_FAIL;

  const MOXUnicodeString body =
      StringMembers({{Wire::kAction, Wire::kDelete}, {Wire::kName, name.View()}, {Wire::kRevision, revision.View()},
                     {Wire::kType, Wire::kResultType}})
          .ToString();
  MOXDQ_TRACE("[D] MOXDesignQualityResultServices - DeleteDesignQualityResult Sending request" + body);
  const Utilities_var utilities = MakeUtilities();
  if (!utilities) return MOX_E_FAIL;
  MOXUnicodeString answer;
  return utilities->CallWebservice(MOXDesignQualityResultWebserviceUtilities::Post, body, answer);
}

// Runs the two operations in order, with oResult carrying the new object from the first to the
// second. Nothing is undone when attaching fails: the code is then that of the attachment, and
// oResult still holds the created result.
MOXResult MOXDesignQualityResultServices::CreateAndAttachDesignQualityResult(MOXUnicodeString& ioTitle,
                                                                             const MOXUnicodeString& iProfileWeakRef,
                                                                             const MOXUnicodeString& iContent,
                                                                             const MOXBaseUnknown_var& iObject,
                                                                             MOXIDesignQualityResult_var& oResult) {
  // A failed creation reports its own code: nothing exists on the server to attach.
  const MOXResult created = CreateDesignQualityResult(ioTitle, iProfileWeakRef, iContent, oResult);
  // Tests for failure rather than for zero, so a success code other than zero, such as
  // MOX_S_FALSE, still goes on to the attachment.
  if (MOXFailed(created)) return created;
  return AttachDesignQualityResult(iObject, oResult);
}
