#pragma once
// Runs a piece of a test in a child process that dies in the middle of a file write, the way
// a crash, a kill or a full disk stops the game: the child may write no file past a size
// limit, and the first write beyond it ends the child with SIGXFSZ (core dumps off).

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

namespace test_support {

// Forks, runs `work` in the child under the file-size limit and waits for it; the child
// never returns into the test. The wait status, as waitpid gives it.
int RunWithFileSizeLimit(size_t limitBytes, const std::function<void()>& work);

// Success when the status is that of a child killed by the file-size limit.
::testing::AssertionResult DiedWriting(int status);

}  // namespace test_support
