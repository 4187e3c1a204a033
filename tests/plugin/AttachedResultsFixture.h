#pragma once
// Tests of the attached results query and the latest result: the plugin loaded as a host loads it,
// a PLM session with one reference and one element of it, and a loopback HTTP server that answers
// "print" with the text a test gives.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXHostFaults.h"
#include "MOXPLMSession.h"
#include "MOXPluginSupport.h"
#include "MOXTestHttpServer.h"
#include "MOXTestPrintAnswer.h"
#include "MOXTestSupport.h"

// On a plugin fixture with the trace captured (MOXPluginTest) or off (MOXPluginTestUntraced).
template <class PluginTest>
class AttachedResultsOn : public PluginTest {
 protected:
  static constexpr const char* kQueryTrace = "[D] MOXDesignQualityResultServices - GetListOfAttachedDesignQualityResult";

  void SetUp() override {
    PluginTest::SetUp();
    mSession = std::make_shared<MOXPLMSession>();
    // Attaching reads the reference's revision and external id.
    MOXPLMObject* reference = mSession->AddReference("REF", {{"revision", "A"}, {"PLM_ExternalID", "Top"}});
    MOXPLMObject* part = mSession->AddReference("PART");
    ASSERT_NE(mSession->AddInstance("EL-7", reference, part), nullptr);
    MOXPLMSession::SetCurrent(mSession);
    mReference = MOXBaseUnknown_var(MOXIInstance_var(mSession->FindObject("REF")));
    mElement = MOXBaseUnknown_var(MOXIInstance_var(mSession->FindObject("EL-7")));
    ASSERT_TRUE(mReference);
    ASSERT_TRUE(mElement);
    HLMSysTSSetArg("Url", mHttp.BaseURL().c_str());
    MOXAdpPublicSecurityServices::SetSecurityParameters("jdoe", "OrgA", "SpaceA", "Leader");
    mServices = MOXMakeServices();
    ASSERT_TRUE(mServices);
    if constexpr (std::is_base_of_v<MOXPluginTest, PluginTest>) this->mTrace.Clear();
  }

  void TearDown() override {
    MOXHostFaults::ClearAll();
    HLMSysTSClearArg("Url");
    MOXAdpPublicSecurityServices::ClearSecurityParameters();
    MOXPLMSession::SetCurrent(nullptr);
  }

  void Serve(const std::string& iAnswer, int iStatus = 200) { mHttp.SetAnswer(iStatus, iAnswer); }

  MOXResult List(const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference, const char* iWeakRef,
                 MOXListValMOXIDesignQualityResult_var& ioList) {
    MOXUnicodeString weakRef(iWeakRef);
    return mServices->GetListOfAttachedDesignQualityResult(iObject, iReference, weakRef, ioList);
  }

  // The query's own trace lines, without the prefix that they all share.
  std::vector<std::string> QueryTraces() const {
    std::vector<std::string> lines;
    for (const std::string& line : this->mTrace.Lines()) {
      if (line.rfind(kQueryTrace, 0) == 0) lines.push_back(line.substr(std::string(kQueryTrace).size()));
    }
    return lines;
  }

  // A result made by the test, to tell entries that were in the list before the call.
  static MOXIDesignQualityResult_var Named(const char* iName) {
    MOXIDesignQualityResult_var result = MOXMakeResult();
    if (result) result->SetName(iName);
    return result;
  }

  static std::string Get(const MOXIDesignQualityResult_var& iResult,
                         MOXResult (MOXIDesignQualityResult::*iGetter)(MOXUnicodeString&)) {
    MOXUnicodeString text;
    (iResult.get()->*iGetter)(text);
    return text.UTF8();
  }

  static std::vector<std::string> Names(const MOXListValMOXIDesignQualityResult_var& iList) {
    std::vector<std::string> names;
    for (const auto& result : iList) names.push_back(Get(result, &MOXIDesignQualityResult::GetName));
    return names;
  }

  // "YYYY-MM-DD HH:MM:SS", or "default" for a date that was never set.
  static std::string Date(const MOXIDesignQualityResult_var& iResult) {
    MOXTime date;
    iResult->GetCreationDate(date);
    return date.IsDefault() ? "default" : date.ConvertToString("%Y-%m-%d %H:%M:%S").UTF8();
  }

  MOXTestHttpServer mHttp;
  std::shared_ptr<MOXPLMSession> mSession;
  MOXBaseUnknown_var mReference;
  MOXBaseUnknown_var mElement;
  MOXIDesignQualityResultServices_var mServices;
};

using AttachedResultsTest = AttachedResultsOn<MOXPluginTest>;
