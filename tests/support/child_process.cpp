/*
 * Runs work in a forked child whose files cannot grow past a limit, so a write can be cut off
 * midway without ending the test process. One entry point calls a function in the fork, the other
 * starts the test binary again for a named test. Both hand back the raw wait status, or -1 when
 * fork or wait fails, and DiedWriting accepts only a death by SIGXFSZ.
 */
#include "tests/support/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>

namespace test_support {

namespace {

// In the child: no core dump, the default end on SIGXFSZ, and the file-size limit.
void LimitFileSize(size_t limitBytes) {
  const rlimit none{0, 0};
  // Soft and hard limit are equal, so an unprivileged child cannot raise it again.
  const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
  ::setrlimit(RLIMIT_CORE, &none);
  ::signal(SIGXFSZ, SIG_DFL);
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(4);
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // A signal may interrupt the wait; only other errors give up.
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

int RunWithFileSizeLimit(size_t limitBytes, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    LimitFileSize(limitBytes);
    try {
      work();
    } catch (...) {
      ::_exit(3);  // failed cleanly instead of being stopped mid-write
    }
    ::_exit(0);
  }
  return WaitFor(child);
}

int RunTestWithFileSizeLimit(size_t limitBytes, const std::string& testName,
                             const std::vector<std::pair<std::string, std::string>>& env) {
  // Everything the child needs is made before the fork: after it, only exec-safe calls.
  const std::string filter = "--gtest_filter=" + testName;
  // Points into filter, which must live until the exec.
  const char* const argv[] = {"child", filter.c_str(), "--gtest_also_run_disabled_tests", nullptr};
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    ::unsetenv("GTEST_OUTPUT");
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
    }
    LimitFileSize(limitBytes);
    ::execv("/proc/self/exe", const_cast<char* const*>(argv));
    ::_exit(5);
  }
  return WaitFor(child);
}

::testing::AssertionResult DiedWriting(int status) {
  if (status == -1) return ::testing::AssertionFailure() << "the child could not be run";
  // The signal is checked first, as an exit status means something only after a normal exit.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) return ::testing::AssertionSuccess();
  if (WIFSIGNALED(status))
    return ::testing::AssertionFailure() << "the child died of signal " << WTERMSIG(status);
  return ::testing::AssertionFailure() << "the child exited with status " << WEXITSTATUS(status)
                                       << " (0: it wrote everything; 1: its test failed; 3: it threw; 5: it could not start)";
}

}  // namespace test_support
