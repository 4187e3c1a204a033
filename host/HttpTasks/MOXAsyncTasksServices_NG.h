#pragma once
#include "MOXHostExport.h"
#include "MOXResult.h"
#include "MOXUuid.h"

// Runs the tasks that MOXAsyncTasksFactory_NG created on this thread.
class MOXHOST_API MOXAsyncTasksServices_NG {
 public:
  MOXAsyncTasksServices_NG() noexcept = default;

  // Runs the task on the calling thread and returns when it has ended. The call-back's
  // OnTaskCompleted has run before this returns, whenever the exchange was attempted; a body that
  // came back (an error status's body included) is in its context. Negative codes:
  // MOX_E_FAIL (no task under that id on this thread), MOX_E_HTTP_REFUSED (not an http or https
  // address, or a header line holding CR or LF: nothing is sent), MOX_E_HTTP_TRANSPORT,
  // MOX_E_HTTP_TIMEOUT, MOX_E_HTTP_TOOLARGE, MOX_E_HTTP_STATUS (HTTP 400 or above).
  // The outcome is also kept in MOXHttpExchangeDetail::Last().
  MOXResult StartAsyncTaskAndWait(const MOXUuid& iTaskId);
};
