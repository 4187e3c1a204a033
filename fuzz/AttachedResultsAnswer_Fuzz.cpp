// "print" answers in, result lists out: the fuzz input is served as the answer body by a loopback
// server, and the plugin reads it on its real path (web service call, answer reading, result
// building, date reading, selection) over the pump session.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXFuzzPlugin.h"
#include "MOXScriptedHttpServer.h"

namespace {
std::mutex gAnswerMutex;
std::string gAnswer;

MOXScriptedHttpServer& Server() {
  static MOXScriptedHttpServer server([](const MOXScriptedHttpServer::Incoming&) {
    const std::lock_guard<std::mutex> lock(gAnswerMutex);
    return MOXScriptedHttpServer::Step{MOXScriptedHttpServer::Answer(200, gAnswer), false, false};
  });
  return server;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MOXFuzzPlugin::Start();
  HLMSysTSSetArg("Url", Server().BaseURL().c_str());
  MOXAdpPublicSecurityServices::SetSecurityContext("Designer.Org.Space", "fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  static const MOXIDesignQualityResultServices_var services = MOXFuzzPlugin::Services();
  static const MOXBaseUnknown_var reference = MOXFuzzPlugin::Object("PMP");
  static const MOXBaseUnknown_var element = MOXFuzzPlugin::Object("BRG.1");
  {
    const std::lock_guard<std::mutex> lock(gAnswerMutex);
    gAnswer.assign(reinterpret_cast<const char*>(iData), iSize);
  }

  // The whole list, then the latest of those that name the element and the profile.
  MOXListValMOXIDesignQualityResult_var results;
  const MOXResult listed = services->GetListOfAttachedDesignQualityResult(reference, nullptr, MOXUnicodeString(""),
                                                                          results);
  // Eight lines make a result: never more results than the answer has separators.
  std::size_t separators = 0;
  for (std::size_t i = 0; i + 1 < iSize; ++i) separators += iData[i] == '\\' && iData[i + 1] == 'n';
  if (MOXSucceeded(listed) && static_cast<std::size_t>(results.Size()) * 8 > separators) std::abort();
  for (const MOXIDesignQualityResult_var& result : results) {
    MOXUnicodeString name;
    MOXTime created;
    result->GetName(name);
    result->GetCreationDate(created);
  }

  MOXIDesignQualityResult_var latest;
  services->GetLatestAttachedDesignQualityResult(element, reference, MOXUnicodeString("Pump release"), latest);
  return 0;
}
