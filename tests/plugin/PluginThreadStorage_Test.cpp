// The host layer's per-thread caches live in the host library: the plugin, loaded with dlopen, has no
// thread-local storage of its own. A module with its own would keep another copy of each cache on
// every thread (up to 16 MiB each), and glibc gives a module loaded with dlopen its thread-local block
// on the heap, which the leak checker of the sanitizer build (GCC 12's) can misread and crash on at
// exit (docs/reliability.md).
#include <link.h>

#include <string>

#include "MOXModuleLoader.h"
#include "MOXPluginModule.h"
#include "MOXTestSupport.h"

namespace {

struct Found {
  std::string path;
  bool seen = false;
  std::size_t tlsBytes = 0;
};

int Inspect(dl_phdr_info* iInfo, std::size_t, void* ioFound) {
  Found& found = *static_cast<Found*>(ioFound);
  if (!iInfo->dlpi_name || found.path != iInfo->dlpi_name) return 0;
  found.seen = true;
  for (int i = 0; i < iInfo->dlpi_phnum; ++i)
    if (iInfo->dlpi_phdr[i].p_type == PT_TLS) found.tlsBytes += iInfo->dlpi_phdr[i].p_memsz;
  return 1;
}

TEST(PluginThreadStorage, IsTheHostLibrarysAlone) {
  ASSERT_TRUE(MOXLoadPlugin());
  Found plugin{MOXModulePath(MOXPluginModule::kName)};
  ASSERT_FALSE(plugin.path.empty());
  dl_iterate_phdr(&Inspect, &plugin);
  ASSERT_TRUE(plugin.seen) << plugin.path;
  EXPECT_EQ(plugin.tlsBytes, 0u) << plugin.path << " has thread-local storage of its own";
}

}  // namespace
