/*
 * Asked for the call-back interface, the object hands out itself with one added reference; it
 * leaves any other id to MOXBaseUnknown.
 */
#include "MOXAsyncTaskCompletionCallBackBase_NG.h"

MOXAsyncTaskCompletionCallBackBase_NG::~MOXAsyncTaskCompletionCallBackBase_NG() = default;

MOXResult MOXAsyncTaskCompletionCallBackBase_NG::QueryInterface(const MOXIID& iIID, void** oPointer) {
  if (!(iIID == IID_MOXIAsyncTaskCompletionCallBackBase)) return MOXBaseUnknown::QueryInterface(iIID, oPointer);
  if (!oPointer) return MOX_E_POINTER;
  *oPointer = static_cast<MOXIAsyncTaskCompletionCallBackBase*>(this);
  AddRef();
  return MOX_S_OK;
}
