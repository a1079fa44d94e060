#pragma once
// Runs a program of the build (tonerun, a tool) from a test, through the shell.

#include <string>
#include <utility>

namespace test_support {

// Runs `command` with its standard error joined to its output; returns the exit status and
// everything it printed.
std::pair<int, std::string> RunCommand(const std::string& command);

}  // namespace test_support
