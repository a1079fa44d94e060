#include "tests/support/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {

int RunWithFileSizeLimit(size_t limitBytes, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const rlimit none{0, 0};
    const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    ::setrlimit(RLIMIT_CORE, &none);
    ::signal(SIGXFSZ, SIG_DFL);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(4);
    try {
      work();
    } catch (...) {
      ::_exit(3);  // failed cleanly instead of being stopped mid-write
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

::testing::AssertionResult DiedWriting(int status) {
  if (status == -1) return ::testing::AssertionFailure() << "the child could not be run";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) return ::testing::AssertionSuccess();
  if (WIFSIGNALED(status))
    return ::testing::AssertionFailure() << "the child died of signal " << WTERMSIG(status);
  return ::testing::AssertionFailure() << "the child exited with status " << WEXITSTATUS(status)
                                       << " (0: it wrote everything; 3: it threw)";
}

}  // namespace test_support
