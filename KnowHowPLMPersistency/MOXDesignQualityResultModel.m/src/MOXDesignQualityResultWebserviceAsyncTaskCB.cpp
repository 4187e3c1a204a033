#include "MOXDesignQualityResultWebserviceAsyncTaskCB.h"
#include <cstdio>
#include <cstdlib>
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
    std::size_t size = 0;
    buffer->GetSize(size);
    // Without memory for the bytes the answer stays as it was: empty, since it is written once.
    if (char* memory = static_cast<char*>(std::malloc(size + 1))) {
      std::size_t read = 0;
      buffer->Read(0, memory, size, read);
      buffer->Release();
      buffer = nullptr;
      memory[size] = '\0';
      mAnswer.BuildFromUTF8(memory, size);
      std::free(memory);
    } else {
      buffer->Release();
    }
  }
  std::fflush(stdout);
}

void MOXDesignQualityResultWebserviceAsyncTaskCB::OnTaskDiscarded(const MOXAsyncTaskContext_NG&) {}

MOXUnicodeString MOXDesignQualityResultWebserviceAsyncTaskCB::GetAnswer() const { return mAnswer; }
