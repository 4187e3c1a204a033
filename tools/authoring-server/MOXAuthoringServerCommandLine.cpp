#include "MOXAuthoringServerCommandLine.h"

#include <map>
#include <string>

void MOXAuthoringServerCommandLine::AddTuning(CLI::App& ioApp, MOXAuthoringServerOptions& ioOptions) {
  const std::map<std::string, MOXAuthoringDurability> durabilities{{"full", MOXAuthoringDurability::Full},
                                                                   {"normal", MOXAuthoringDurability::Normal}};
  ioApp
      .add_option("--durability", ioOptions.durability,
                  "full: every answered write survives a power loss; normal: it survives a crash of the "
                  "server, an OS crash or power loss may lose the last ones")
      ->transform(CLI::CheckedTransformer(durabilities, CLI::ignore_case))
      ->default_str("full");
  ioApp.add_option("-t,--threads", ioOptions.threads, "Worker threads (each kept-alive connection holds one)")
      ->capture_default_str()
      ->check(CLI::Range(1, 1024));
  ioApp.add_option("--max-body", ioOptions.maxBodyBytes, "Largest request body accepted, in bytes")
      ->capture_default_str();
}
