#pragma once
#include "MOXAsyncTaskCompletionCallBackBase_NG.h"
#include "MOXUnicodeString.h"

// Keeps the answer body of one web service call; the call reads it after the wait has returned,
// which is the only ordering needed between the task and the call.
class MOXDesignQualityResultWebserviceAsyncTaskCB : public MOXAsyncTaskCompletionCallBackBase_NG {
 public:
  MOXDesignQualityResultWebserviceAsyncTaskCB();
  ~MOXDesignQualityResultWebserviceAsyncTaskCB() override;

  void OnTaskCompleted(const MOXAsyncTaskContext_NG& iAsyncTaskContext) override;
  void OnTaskDiscarded(const MOXAsyncTaskContext_NG& iAsyncTaskContext) override;

  // A copy of the answer, kept as part of the call-back's interface; the library's own call uses
  // TakeAnswer, which does not copy (no caller of the library reaches this class).
  MOXUnicodeString GetAnswer() const;
  // Hands the answer over without copying it; the call-back holds an empty text afterwards.
  MOXUnicodeString TakeAnswer() noexcept;

 private:
  MOXUnicodeString mAnswer;
};
