#include "MOXModuleLoader.h"
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Recursive: a module's start-up, run inside dlopen, may ask for modules itself.
struct LoadedModules {
  std::recursive_mutex mutex;
  std::map<std::string, void*, std::less<>> handles;
};

LoadedModules& Modules() {
  static LoadedModules* modules = new LoadedModules;
  return *modules;
}

// Only plain names: a name must not lead the loader into another folder.
bool IsPlainModuleName(const char* iName) {
  if (!iName || !*iName) return false;
  for (const char* c = iName; *c; ++c)
    if (*c == '/') return false;
  return true;
}

std::string FolderOfHostLibrary() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&MOXModulePath), &info) || !info.dli_fname) return {};
  const std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Full paths to try, in order; the bare file name last, for the system's own search.
std::vector<std::string> Candidates(const std::string& iFileName) {
  std::vector<std::string> candidates;
  if (const char* searchPath = std::getenv("MOX_MODULE_PATH")) {
    const std::string folders = searchPath;
    std::size_t begin = 0;
    while (begin <= folders.size()) {
      std::size_t end = folders.find(':', begin);
      if (end == std::string::npos) end = folders.size();
      if (end > begin) candidates.push_back(folders.substr(begin, end - begin) + "/" + iFileName);
      begin = end + 1;
    }
  }
  if (const std::string folder = FolderOfHostLibrary(); !folder.empty()) candidates.push_back(folder + "/" + iFileName);
  candidates.push_back(iFileName);
  return candidates;
}

void* Open(const std::string& iPath, std::string& ioFirstError) {
  dlerror();
  void* handle = dlopen(iPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle && ioFirstError.empty()) {
    const char* message = dlerror();
    ioFirstError = message ? message : ("cannot load " + iPath);
  }
  return handle;
}

void* FindHandle(const char* iModuleName) {
  if (!iModuleName) return nullptr;
  LoadedModules& modules = Modules();
  std::lock_guard lock(modules.mutex);
  const auto found = modules.handles.find(iModuleName);
  return found == modules.handles.end() ? nullptr : found->second;
}

}  // namespace

bool MOXLoadModule(const char* iModuleName, std::string* oError) {
  if (!IsPlainModuleName(iModuleName)) {
    if (oError) *oError = "not a module name: \"" + std::string(iModuleName ? iModuleName : "") + "\"";
    return false;
  }
  LoadedModules& modules = Modules();
  // Held while loading, so that a module's start-up runs once even when two threads load it.
  std::lock_guard lock(modules.mutex);
  if (modules.handles.count(iModuleName)) return true;
  const std::string fileName = "lib" + std::string(iModuleName) + ".so";
  // A file that exists but does not load is the error worth reporting, not "not found" further on.
  std::string existingError;
  std::string lastError;
  for (const std::string& path : Candidates(fileName)) {
    const bool exists = path.find('/') == std::string::npos || access(path.c_str(), F_OK) == 0;
    if (!exists) continue;
    std::string error;
    if (void* handle = Open(path, error)) {
      modules.handles.emplace(iModuleName, handle);
      return true;
    }
    if (path.find('/') != std::string::npos && existingError.empty()) existingError = error;
    lastError = error;
  }
  if (oError) *oError = !existingError.empty() ? existingError : lastError;
  return false;
}

void* MOXModuleSymbol(const char* iModuleName, const char* iSymbol) {
  void* handle = FindHandle(iModuleName);
  if (!handle || !iSymbol) return nullptr;
  return dlsym(handle, iSymbol);
}

std::string MOXModulePath(const char* iModuleName) {
  void* handle = FindHandle(iModuleName);
  if (!handle) return {};
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  return map->l_name;
}
