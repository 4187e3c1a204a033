#include "MOXScratchServerProgram.h"

#include <signal.h>
#include <stdlib.h>

#include <filesystem>

MOXScratchServerProgram::MOXScratchServerProgram(std::vector<std::string> iOptions) {
  std::string folder = (std::filesystem::temp_directory_path() / "moxdq-program-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    mError = "cannot make a scratch folder";
    return;
  }
  mFolder = folder;
  mProcess = std::make_unique<MOXAuthoringServerProcess>(DatabasePath(), std::move(iOptions));
  if (!mProcess->Start(mError)) return;
  const std::string url = mProcess->Url();
  mPort = std::atoi(url.c_str() + url.rfind(':') + 1);
}

MOXScratchServerProgram::~MOXScratchServerProgram() {
  mProcess.reset();
  if (!mFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
}

int MOXScratchServerProgram::OpenDescriptors() const {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(Pid()) + "/fd", error), end;
       !error && it != end; it.increment(error)) {
    ++count;
  }
  return error ? -1 : count;
}

int MOXScratchServerProgram::Stop() { return mProcess ? mProcess->Stop(SIGTERM) : -1; }
