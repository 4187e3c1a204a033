/*
 * Files the task in the calling thread's registry, so another thread cannot start it.
 */
#include "MOXAsyncTasksFactory_NG.h"
#include "MOXAsyncTaskRegistry.h"

MOXResult MOXAsyncTasksFactory_NG::_CreatePhysicalTask(const MOXUuid& iTaskId, MOXAsyncHttpRequest* iRequest,
                                                       MOXIAsyncTaskCompletionCallBackBase* iCallBack,
                                                       const MOXUuid&, const char*) {
  // Add would dereference a null request; a null call-back is accepted.
  if (!iRequest) return MOX_E_POINTER;
  return MOXAsyncTaskRegistry::OfThisThread().Add(iTaskId, iRequest, iCallBack) ? MOX_S_OK : MOX_E_FAIL;
}
