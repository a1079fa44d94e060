#pragma once
// Runs a piece of a test in a child process that dies in the middle of a file write, the way
// a crash, a kill or a full disk stops the game: the child may write no file past a size
// limit, and the first write beyond it ends the child with SIGXFSZ (core dumps off).

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Forks, runs `work` in the child under the file-size limit and waits for it; the child
// never returns into the test. The wait status, as waitpid gives it.
int RunWithFileSizeLimit(size_t limitBytes, const std::function<void()>& work);

// The same, but the child runs one test of this test program (`testName`, usually a DISABLED_
// one) in a freshly started process with `env` added to its environment. Use it where the
// test has threads of its own when it forks (a loopback server): a forked child inherits locks
// those threads held, such as the sanitizer allocator's, and can hang on them; a new program
// starts clean. The child's output goes nowhere, so it does not count against the limit.
int RunTestWithFileSizeLimit(size_t limitBytes, const std::string& testName,
                             const std::vector<std::pair<std::string, std::string>>& env);

// Success when the status is that of a child killed by the file-size limit.
::testing::AssertionResult DiedWriting(int status);

}  // namespace test_support
