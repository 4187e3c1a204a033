#pragma once
#include <cstdint>
#include "MOXAsyncHttpRequest.h"
#include "MOXUuid.h"

// Request kinds of the task framework; only HTTP tasks exist here.
inline constexpr std::int32_t MOXAsyncRequest_HTTP = 9;

// What a completion call-back is told about the task that has ended. It lives on the stack of the
// wait and is valid only during the call.
struct MOXAsyncTaskContext_NG {
  // What an HTTP task leaves behind.
  struct Extension {
    MOXAsyncHttpRequest::Result _HttpResult;
  };

  std::int32_t RequestType = 0;
  Extension* _CtxExtension = nullptr;
  const MOXUuid* TaskId = nullptr;
};
