#pragma once
// Tests of the attached results query and the latest result: the plugin loaded as a host loads it,
// a PLM session with one reference and one element of it, and a loopback HTTP server that answers
// "print" with the text a test gives.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXHostFaults.h"
#include "MOXPLMSession.h"
#include "MOXPluginSupport.h"
#include "MOXTestHttpServer.h"
#include "MOXTestPrintSelects.h"
#include "MOXTestSupport.h"

inline const std::vector<std::string>& AttachedSelects() { return MOXTestPrintSelects(); }

// One result as the server lists it.
struct AttachedRecord {
  std::string name = "n";
  std::string revision = "A";
  std::string modified = "12/22/2026 1:05:09 PM";
  std::string owner = "jdoe";
  std::string content = "{}";
  std::string weakRef = "profile";
  std::string title = "title";
};

// A value line: four blanks, the expression of the group (1 to 8), " = ", the value.
inline std::string ValueLine(int iGroup, const std::string& iValue) {
  return "    " + AttachedSelects()[static_cast<std::size_t>(iGroup - 1)] + " = " + iValue;
}

// The answer text: a header piece, then each line after a backslash-n.
inline std::string AnswerOfLines(const std::vector<std::string>& iLines, const std::string& iHeader = "\"PLMCoreReference REF") {
  std::string answer = iHeader;
  for (const std::string& line : iLines) answer += "\\n" + line;
  return answer;
}

// The lines the server writes for these results, the closing quote after the last title.
inline std::vector<std::string> LinesOf(const std::vector<AttachedRecord>& iRecords) {
  std::vector<std::string> lines;
  const auto block = [&](int iGroup, std::string AttachedRecord::*iField) {
    for (const AttachedRecord& record : iRecords) lines.push_back(ValueLine(iGroup, record.*iField));
  };
  block(1, &AttachedRecord::name);
  block(2, &AttachedRecord::revision);
  for (std::size_t i = 0; i < iRecords.size(); ++i) lines.push_back(ValueLine(3, "PID" + std::to_string(i + 1)));
  block(4, &AttachedRecord::modified);
  block(5, &AttachedRecord::owner);
  block(6, &AttachedRecord::content);
  block(7, &AttachedRecord::weakRef);
  block(8, &AttachedRecord::title);
  if (!lines.empty()) lines.back() += "\"";
  return lines;
}

inline std::string AnswerOf(const std::vector<AttachedRecord>& iRecords) { return AnswerOfLines(LinesOf(iRecords)); }

class AttachedResultsTest : public MOXPluginTest {
 protected:
  static constexpr const char* kQueryTrace = "[D] MOXDesignQualityResultServices - GetListOfAttachedDesignQualityResult";

  void SetUp() override {
    MOXPluginTest::SetUp();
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
    mTrace.Clear();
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
    for (const std::string& line : mTrace.Lines()) {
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
