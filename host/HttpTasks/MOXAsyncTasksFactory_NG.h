#pragma once
#include "MOXAsyncHttpRequest.h"
#include "MOXHostExport.h"
#include "MOXIAsyncTaskCompletionCallBackBase.h"
#include "MOXResult.h"
#include "MOXUuid.h"

// Creates tasks. A task runs later, on the same thread, when MOXAsyncTasksServices_NG is asked to
// start it; until then it holds its own references on the request and the call-back.
class MOXHOST_API MOXAsyncTasksFactory_NG {
 public:
  MOXAsyncTasksFactory_NG() noexcept = default;

  // Registers a task for the request under iTaskId. iGroupId and iName are labels for the host's
  // own bookkeeping (a nil group and a null name mean "none") and change nothing in how it runs.
  // MOX_E_POINTER for a null request, MOX_E_FAIL when a task is already registered under iTaskId.
  MOXResult _CreatePhysicalTask(const MOXUuid& iTaskId, MOXAsyncHttpRequest* iRequest,
                                MOXIAsyncTaskCompletionCallBackBase* iCallBack, const MOXUuid& iGroupId,
                                const char* iName);
};
