#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include "MOXAsyncHttpRequest.h"
#include "MOXIAsyncTaskCompletionCallBackBase.h"
#include "MOXUuid.h"

// The tasks created on the calling thread and not yet run, by task id. Tasks run on the thread that
// created them, so each thread has its own registry and threads share nothing here.
class MOXAsyncTaskRegistry {
 public:
  // A registered task holds one reference on its request and on its call-back.
  struct Task {
    MOXAsyncHttpRequest* request = nullptr;
    MOXIAsyncTaskCompletionCallBackBase* callBack = nullptr;
  };

  static MOXAsyncTaskRegistry& OfThisThread();

  // False when a task is already registered under that id.
  bool Add(const MOXUuid& iTaskId, MOXAsyncHttpRequest* iRequest, MOXIAsyncTaskCompletionCallBackBase* iCallBack);
  // Hands the task's references over to the caller; false when no task has that id.
  bool Take(const MOXUuid& iTaskId, Task& oTask);

  MOXAsyncTaskRegistry() = default;
  ~MOXAsyncTaskRegistry();
  MOXAsyncTaskRegistry(const MOXAsyncTaskRegistry&) = delete;
  MOXAsyncTaskRegistry& operator=(const MOXAsyncTaskRegistry&) = delete;

 private:
  // A task id's 16 bytes as they are: no text is made for a lookup.
  struct Key {
    std::uint64_t high;
    std::uint64_t low;
    bool operator==(const Key&) const noexcept = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& iKey) const noexcept { return static_cast<std::size_t>(iKey.high ^ (iKey.low * 0x9e3779b97f4a7c15ULL)); }
  };
  static Key KeyOf(const MOXUuid& iTaskId) noexcept;
  using Tasks = std::unordered_map<Key, Task, KeyHash>;
  Tasks mTasks;
  // The node of the task taken last, for the next one: a thread's tasks come and go one at a time,
  // and each took an allocation and a free of its own.
  Tasks::node_type mSpare;
};
