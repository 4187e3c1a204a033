#pragma once
#include "MOXAsyncTaskContext_NG.h"
#include "MOXBaseUnknown.h"
#include "MOXIID.h"

MOX_DEFINE_IID(IID_MOXIAsyncTaskCompletionCallBackBase, 0x6d6f7880, 0x4b51, 0x0002, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x00, 0x80);

// What the task framework calls back on the thread that runs the task.
class MOXHOST_API MOXIAsyncTaskCompletionCallBackBase : public MOXBaseUnknown {
 public:
  MOX_DECLARE_INTERFACE_ID(IID_MOXIAsyncTaskCompletionCallBackBase)
  // The task has ended, with or without an answer; called once, before the wait returns.
  virtual void OnTaskCompleted(const MOXAsyncTaskContext_NG& iAsyncTaskContext) = 0;
  // The task was dropped without running (its wait never came); called at most once instead.
  virtual void OnTaskDiscarded(const MOXAsyncTaskContext_NG& iAsyncTaskContext) = 0;
};
