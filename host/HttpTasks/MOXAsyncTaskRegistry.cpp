/*
 * Keeps a thread's tasks from creation until they run. Add takes the references, Take passes them
 * to the caller, and the destructor settles tasks never taken.
 */
#include "MOXAsyncTaskRegistry.h"
#include <cstring>
#include <type_traits>

MOXAsyncTaskRegistry& MOXAsyncTaskRegistry::OfThisThread() {
  thread_local MOXAsyncTaskRegistry registry;
  return registry;
}

MOXAsyncTaskRegistry::Key MOXAsyncTaskRegistry::KeyOf(const MOXUuid& iTaskId) noexcept {
  static_assert(sizeof(MOXUuid) == sizeof(Key) && std::is_trivially_copyable_v<MOXUuid>);
  Key key;
  std::memcpy(&key, &iTaskId, sizeof key);
  return key;
}

bool MOXAsyncTaskRegistry::Add(const MOXUuid& iTaskId, MOXAsyncHttpRequest* iRequest,
                               MOXIAsyncTaskCompletionCallBackBase* iCallBack) {
  const Key key = KeyOf(iTaskId);
  // Refused before a reference is taken, so the counts stay as they were.
  if (mTasks.contains(key)) return false;
  // Only the first Add after a Take finds a spare; a second in a row allocates its node.
  if (mSpare) {
    mSpare.key() = key;
    mSpare.mapped() = Task{iRequest, iCallBack};
    mTasks.insert(std::move(mSpare));
  } else {
    mTasks.try_emplace(key, Task{iRequest, iCallBack});
  }
  iRequest->AddRef();
  if (iCallBack) iCallBack->AddRef();
  return true;
}

bool MOXAsyncTaskRegistry::Take(const MOXUuid& iTaskId, Task& oTask) {
  const auto where = mTasks.find(KeyOf(iTaskId));
  if (where == mTasks.end()) return false;
  oTask = where->second;
  // An earlier spare is freed here, so at most one node is kept.
  mSpare = mTasks.extract(where);
  mSpare.mapped() = Task{};  // the references went to the caller
  return true;
}

MOXAsyncTaskRegistry::~MOXAsyncTaskRegistry() {
  // Tasks that never ran: tell their call-backs, then drop the references.
  for (auto& [key, task] : mTasks) {
    // The extension and TaskId stay null: a discarded task has no result to read.
    MOXAsyncTaskContext_NG context;
    context.RequestType = MOXAsyncRequest_HTTP;
    if (task.callBack) {
      task.callBack->OnTaskDiscarded(context);
      task.callBack->Release();
    }
    task.request->Release();
  }
}
