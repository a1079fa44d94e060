// tonerun: parses the command line and runs one command. Everything else lives in the
// engine and game libraries.
#include <csignal>
#include <cstdlib>

#include "app/cli.h"
#include "app/game_setup.h"
#include "engine/io/files.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write fails with EFBIG, reported like a full disk, rather than
  // the signal ending the game without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  // Bundled content: the source tree's assets unless the environment points elsewhere.
  if (const char* content = std::getenv("TONERUN_CONTENT"); content && *content)
    engine::Paths::SetPackagedFolder(content);
  else
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
  tonerun_app::RegisterProgramTypes();
  return tonerun_app::RunCommandLine(argc, argv);
}
