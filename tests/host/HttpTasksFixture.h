#pragma once
// Tests of the HTTP task framework: a request made and run as a module does it, against a test
// server on 127.0.0.1, and what the framework told the callback.
#include <cstdint>
#include <string>
#include <vector>
#include "HLMSysTSGetArg.h"
#include "MOXAsyncHttpRequest.h"
#include "MOXAsyncTaskCompletionCallBackBase_NG.h"
#include "MOXAsyncTasksFactory_NG.h"
#include "MOXAsyncTasksServices_NG.h"
#include "MOXTestHttpServer.h"
#include "MOXTestSupport.h"

// Keeps what the task framework tells it, the answer body included.
class RecordingCallBack : public MOXAsyncTaskCompletionCallBackBase_NG {
 public:
  void OnTaskCompleted(const MOXAsyncTaskContext_NG& iContext) override {
    ++completed;
    requestType = iContext.RequestType;
    if (!iContext._CtxExtension) return;
    status = iContext._CtxExtension->_HttpResult.GetHTTPStatus();
    MOXSysTSUnicodeString contentType, effectiveURL;
    MOXSysMultiBuffer* buffer = nullptr;
    iContext._CtxExtension->_HttpResult.GetHTTPFullAnswer(contentType, effectiveURL, buffer);
    if (!buffer) return;
    hadBody = true;
    body.assign(buffer->View());
    buffer->Release();
  }
  void OnTaskDiscarded(const MOXAsyncTaskContext_NG&) override { ++discarded; }

  int completed = 0;
  int discarded = 0;
  int requestType = 0;
  long status = 0;
  bool hadBody = false;
  std::string body;
};

struct Outcome {
  MOXResult code = MOX_S_OK;
  int completed = 0;
  bool hadBody = false;
  std::string body;
  long status = 0;
};

inline MOXAsyncHttpRequest::Params RequestTo(const std::string& iURL, const std::string& iBody = "{\"action\":\"print\"}",
                                             std::int32_t iType = 0,
                                             std::vector<MOXUnicodeString> iHeaders = {"SecurityContext: R.O.S"}) {
  MOXAsyncHttpRequest::Params params;
  params._RequestType = iType;
  params._URL = iURL;
  params._RequestHeaders = std::move(iHeaders);
  params._PostArgument = iBody;
  return params;
}

// One task, made and run as a module does it.
inline Outcome RunTask(const MOXAsyncHttpRequest::Params& iParams, bool iKeepFullAnswer = true) {
  auto* callBack = new RecordingCallBack;
  auto* request = new MOXAsyncHttpRequest(iParams);
  request->_KeepFullAnswer = iKeepFullAnswer;
  const MOXUuid taskId;
  MOXAsyncTasksFactory_NG factory;
  EXPECT_MOXRC(factory._CreatePhysicalTask(taskId, request, callBack, MOXUuid(nullptr), nullptr), MOX_S_OK);
  request->Release();
  Outcome outcome;
  outcome.code = MOXAsyncTasksServices_NG().StartAsyncTaskAndWait(taskId);
  outcome.completed = callBack->completed;
  outcome.hadBody = callBack->hadBody;
  outcome.body = callBack->body;
  outcome.status = callBack->status;
  callBack->Release();
  return outcome;
}

class HttpTasks : public ::testing::Test {
 protected:
  void TearDown() override { HLMSysTSClearAllArgs(); }
  std::string URL(const std::string& iPath = "/kpi/designquality/authoring") const {
    return server.BaseURL() + iPath;
  }
  MOXTestHttpServer server;
};
