#include "MOXDesignQualityResultWebserviceUtilities.h"
#include <string>
#include <string_view>
#include <utility>
#include "HLMSysTSGetArg.h"
#include "MOXAuthoringWire.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXAsyncHttpRequest.h"
#include "MOXAsyncTasksFactory_NG.h"
#include "MOXAsyncTasksServices_NG.h"
#include "MOXDesignQualityResultWebserviceAsyncTaskCB.h"
#include "MOXMetaObjectSupport.h"
#include "MOXSecurityContextText.h"
#include "MOXString.h"
#include "MOXSysTSUnicodeString.h"
#include "MOXUuid.h"

namespace {

// The library's own request: the host's request, released through its own destructor.
class MOXDesignQualityResultWebserviceRequest : public MOXAsyncHttpRequest {
 public:
  using MOXAsyncHttpRequest::MOXAsyncHttpRequest;

 protected:
  // Protected, so that a request lives on the heap and ends through Release, not through a direct
  // delete.
  ~MOXDesignQualityResultWebserviceRequest() override = default;
};

// One exchange with the authoring service at iAddress, with the security line of the moment.
MOXResult Send(MOXDesignQualityResultWebserviceUtilities& ioUtilities, const MOXUnicodeString& iAddress,
               MOXDesignQualityResultWebserviceUtilities::RequestMode iMode, const MOXUnicodeString& iBody,
               MOXUnicodeString& oAnswer) {
  MOXAsyncTasksFactory_NG factory;
  MOXAsyncTasksServices_NG services;
  const MOXUuid taskId;

  auto* callBack = new MOXDesignQualityResultWebserviceAsyncTaskCB;
  if (!callBack) return MOX_E_FAIL;

  MOXUnicodeString header;
  ioUtilities.GetSecurityContext(header);
  MOXAsyncHttpRequest::Params params;
  params._RequestType = iMode == MOXDesignQualityResultWebserviceUtilities::Put ? 1 : 0;
  params._URL = iAddress.UTF8();
  params._RequestHeaders.push_back(std::move(header));
  params._PostArgument = iBody.UTF8();

  // The record is not used again: the request takes its texts over.
  auto* request = new MOXDesignQualityResultWebserviceRequest(std::move(params));
  if (!request) {
    callBack->Release();
    return MOX_E_FAIL;
  }
  request->_KeepFullAnswer = true;
  factory._CreatePhysicalTask(taskId, request, callBack, MOXUuid(static_cast<const char*>(nullptr)), nullptr);
  request->Release();

  const MOXResult code = services.StartAsyncTaskAndWait(taskId);
  // The call-back is done with once the wait has returned: its answer moves out, it is not copied.
  oAnswer = callBack->TakeAnswer();
  callBack->Release();
  return code;
}

}  // namespace

MOXDesignQualityResultWebserviceUtilities::MOXDesignQualityResultWebserviceUtilities() = default;

MOXDesignQualityResultWebserviceUtilities::~MOXDesignQualityResultWebserviceUtilities() = default;

MOX_DEFINE_LIBRARY_CLASS_OPERATIONS(MOXDesignQualityResultWebserviceUtilities)

MOXResult MOXDesignQualityResultWebserviceUtilities::GetServerURL(MOXUnicodeString& oAddress) {
  int found = 0;
  MOXSysTSUnicodeString address;
  HLMSysTSGetArg("Url", found, address);
  oAddress = address.ConvertToChar();
  // The code is the same with or without an address: a caller has to test the text, as
  // CallWebservice does.
  return MOX_S_FALSE;
}

MOXResult MOXDesignQualityResultWebserviceUtilities::GetSecurityContext(MOXUnicodeString& oHeader) {
  MOXString user, organization, space, role;
  MOXAdpPublicSecurityServices::GetSecurityParameters(MOXString(""), user, organization, space, role);
  // The whole line in one string, its room taken once: the header name and the context were
  // strings of their own.
  constexpr std::string_view kName = MOXAuthoringWire::kSecurityContextHeader;
  constexpr std::string_view kLead = ": ";
  const std::string_view roleText = role.CastToCharPtr();
  const std::string_view organizationText = organization.CastToCharPtr();
  const std::string_view spaceText = space.CastToCharPtr();
  std::string line;
  line.reserve(kName.size() + kLead.size() + roleText.size() + organizationText.size() + spaceText.size() + 2);
  line.append(kName).append(kLead);
  MOXSecurityContextText::AppendJoined(line, roleText, organizationText, spaceText);
  oHeader = MOXUnicodeString(std::move(line));
  return MOX_S_FALSE;
}

MOXResult MOXDesignQualityResultWebserviceUtilities::CallWebservice(RequestMode iMode, const MOXUnicodeString& iBody,
                                                                    MOXUnicodeString& oAnswer) {
  MOXUnicodeString address;
  GetServerURL(address);
  if (address.IsEmpty()) return MOX_E_FAIL;
  address += MOXAuthoringWire::kServicePath;
  return Send(*this, address, iMode, iBody, oAnswer);
}

MOXResult MOXDesignQualityResultWebserviceUtilities::CallWebservice(const MOXUnicodeString& iAddress,
                                                                    RequestMode iMode, const MOXUnicodeString&,
                                                                    const MOXUnicodeString& iBody,
                                                                    MOXUnicodeString& oAnswer) {
  return Send(*this, iAddress, iMode, iBody, oAnswer);
}
