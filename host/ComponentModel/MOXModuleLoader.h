#pragma once
#include <string>
#include "MOXHostExport.h"

// Loads a plugin as the host does: dlopen of lib<name>.so, searched in $MOX_MODULE_PATH (colon
// separated), then next to the host library, then on the system's library path. Loading twice is a
// no-op. On failure returns false and, when oError is given, the loader's message.
MOXHOST_API bool MOXLoadModule(const char* iModuleName, std::string* oError = nullptr);

// Address of a symbol of a loaded module, or null.
MOXHOST_API void* MOXModuleSymbol(const char* iModuleName, const char* iSymbol);

// Full path of the loaded module's file, or empty.
MOXHOST_API std::string MOXModulePath(const char* iModuleName);
