#include "MOXDesignQualityResultWebserviceAsyncTaskCB.h"
#include <cstdio>
#include <new>
#include <string_view>
#include <utility>
#include "MOXFatalErrorSimple.h"
#include "MOXSysMultiBuffer.h"
#include "MOXSysTSUnicodeString.h"

MOXDesignQualityResultWebserviceAsyncTaskCB::MOXDesignQualityResultWebserviceAsyncTaskCB() = default;

MOXDesignQualityResultWebserviceAsyncTaskCB::~MOXDesignQualityResultWebserviceAsyncTaskCB() = default;

void MOXDesignQualityResultWebserviceAsyncTaskCB::OnTaskCompleted(const MOXAsyncTaskContext_NG& iAsyncTaskContext) {
  if (iAsyncTaskContext.RequestType != MOXAsyncRequest_HTTP)
    MOXFatalErrorSimple("iAsyncTaskContext.RequestType == MOXAsyncRequest_HTTP", __FILE__, 20);
  if (!iAsyncTaskContext._CtxExtension)
    MOXFatalErrorSimple("iContext._CtxExtension", "MOXAsyncTaskContext_NG.h", 161);

  const MOXAsyncHttpRequest::Result result = iAsyncTaskContext._CtxExtension->_HttpResult;
  MOXSysTSUnicodeString contentType;
  MOXSysTSUnicodeString effectiveURL;
  MOXSysMultiBuffer* buffer = nullptr;
  result.GetHTTPFullAnswer(contentType, effectiveURL, buffer);
  if (buffer) {
    // Read in place: an answer can be large, and a copy of it first would double what it costs.
    // Without memory for the text the answer stays as it was: empty, since it is written once.
    const std::string_view bytes = buffer->View();
    try {
      mAnswer.BuildFromUTF8(bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
      mAnswer = MOXUnicodeString();
    }
    buffer->Release();
  }
  std::fflush(stdout);
}

void MOXDesignQualityResultWebserviceAsyncTaskCB::OnTaskDiscarded(const MOXAsyncTaskContext_NG&) {}

MOXUnicodeString MOXDesignQualityResultWebserviceAsyncTaskCB::GetAnswer() const { return mAnswer; }

MOXUnicodeString MOXDesignQualityResultWebserviceAsyncTaskCB::TakeAnswer() noexcept { return std::move(mAnswer); }
