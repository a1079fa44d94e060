/*
 * Runs a shell command through popen, reads its merged output to the end, then turns the wait
 * status into an exit code.
 */
#include "tests/support/run_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>

namespace test_support {

std::pair<int, std::string> RunCommand(const std::string& command) {
  const std::string joined = command + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(joined.c_str(), "r"), pclose);
  if (!pipe) return {-1, "cannot run: " + command};
  std::string output;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
  // Releasing first keeps the deleter from closing the stream again.
  const int status = pclose(pipe.release());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace test_support
