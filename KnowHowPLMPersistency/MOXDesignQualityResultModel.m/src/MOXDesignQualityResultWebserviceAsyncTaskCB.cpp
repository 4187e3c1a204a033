#include "MOXDesignQualityResultWebserviceAsyncTaskCB.h"
#include <cstdio>
#include <new>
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

  const MOXAsyncHttpRequest::Result& result = iAsyncTaskContext._CtxExtension->_HttpResult;
  MOXSysTSUnicodeString contentType;
  MOXSysTSUnicodeString effectiveURL;
  MOXSysMultiBuffer* buffer = nullptr;
  result.GetHTTPFullAnswer(contentType, effectiveURL, buffer);
  if (buffer) {
    // The call-back is the answer's last reader: its bytes are taken over, not copied, and kept as
    // they are when they are valid UTF-8. Without memory for a decoded text the answer stays empty.
    try {
      mAnswer.BuildFromUTF8(buffer->TakeBytes());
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
