#pragma once
#include "MOXIAsyncTaskCompletionCallBackBase.h"

// Base of the completion call-backs that modules write: reference counting from MOXBaseUnknown,
// and QueryInterface answering the call-back interface with the object itself.
class MOXHOST_API MOXAsyncTaskCompletionCallBackBase_NG : public MOXIAsyncTaskCompletionCallBackBase {
 public:
  MOXAsyncTaskCompletionCallBackBase_NG() noexcept = default;
  ~MOXAsyncTaskCompletionCallBackBase_NG() override;

  MOXResult QueryInterface(const MOXIID& iIID, void** oPointer) override;
  using MOXBaseUnknown::QueryInterface;
};
