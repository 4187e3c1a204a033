#pragma once
#include "MOXHostExport.h"

// Reports a broken invariant (the condition's text, the source file and the line) on stderr and
// aborts the process. Never returns.
[[noreturn]] MOXHOST_API void MOXFatalErrorSimple(const char* iCondition, const char* iSourceFile, int iLine);
