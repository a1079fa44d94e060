// `tonerun console [--script FILE] [LINE...]`: runs debug-console command lines against the data
// folder's settings and save, as a logged-in session (whoever runs the command owns the folder,
// so the password gate, which guards the on-screen console from a player's hands, is not asked
// for), and prints the console's messages. A line that nothing takes (it leaves no message but
// its own echo) is reported on stderr and the exit status is 1.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/game_setup.h"
#include "console/cheat_engine.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"

namespace tonerun_app {
namespace {

using namespace Korvane;

// A script is a few lines typed by hand; anything larger is not one.
constexpr std::streamsize kMaxScriptBytes = 1 << 20;

std::vector<std::string> ReadScript(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw UsageError("cannot read the script " + file);
  std::string text(static_cast<size_t>(kMaxScriptBytes) + 1, '\0');
  in.read(text.data(), kMaxScriptBytes + 1);
  if (in.gcount() > kMaxScriptBytes) throw UsageError("the script " + file + " is larger than 1 MiB");
  text.resize(static_cast<size_t>(in.gcount()));
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and comments are for the reader of the script.
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

void Print(const ConsoleMessage& m) {
  switch (m.Type) {
    case ConsoleMessageType::Input: std::cout << "> " << m.Content << "\n"; break;
    case ConsoleMessageType::Error: std::cout << "error: " << m.Content << "\n"; break;
    default: std::cout << m.Content << "\n"; break;
  }
}

int RunConsole(const Args& args) {
  std::vector<std::string> lines;
  if (auto script = args.Get("--script")) lines = ReadScript(*script);
  for (const std::string& line : args.Positional()) lines.push_back(line);
  if (lines.empty()) throw UsageError("no command line to run (give LINE or --script FILE)");

  engine::Engine eng;
  if (!StartGameData("console", "the game cannot be read")) return 1;
  CheatEngine& console = *CheatEngine::Instance();
  console.IsPass = true;
  size_t added = 0;
  size_t refused = 0;  // error messages: the line was taken but its argument refused
  const engine::Subscription printing = console.MessageAdded.Subscribe([&](const ConsoleMessage& m) {
    ++added;
    refused += m.Type == ConsoleMessageType::Error;
    Print(m);
  });
  int status = 0;
  for (const std::string& line : lines) {
    added = 0;
    refused = 0;
    console.MessageInput(line);
    if (added <= 1) {
      std::cerr << "tonerun console: nothing took the line \"" << line << "\"\n";
      status = 1;
    } else if (refused > 0) {
      status = 1;
    }
  }
  // Let the frame's work run once (deferred writes, notices).
  eng.Step(1.0 / 60.0);
  return status;
}

const CommandRegistrar registrar{Command{
    "console",
    "run debug-console command lines against the save and the settings",
    "[LINE...]",
    "Runs each LINE (and each line of --script FILE, where blank lines and lines beginning\n"
    "with # are skipped) as the on-screen debug console runs a line typed after logging in,\n"
    "and prints the console's messages. The lines change the data folder's settings and save\n"
    "at once. Exits 1 when a line is not taken by any command (nothing printed but its echo),\n"
    "after running every line.\n"
    "\n"
    "Commands:\n"
    "  style default | style second     the tone style\n"
    "  obstacles on | off | status      dynamic obstacles, and their settings\n"
    "  obstacles count N                share of light tones made obstacles, 0..100\n"
    "  obstacles double N               chance of obstacles on both sides, 0..100\n"
    "  songs list                       the catalogue: name|music id, in its order\n"
    "  songs unlock all                 unlocks every song of the save\n"
    "  song unlock ID                   unlocks one song the save knows\n"
    "  coins add N                      adds N coins (negative: takes them, never below 0)",
    {{"--script", "FILE", "run the lines of FILE first"}},
    0,
    1000,
    RunConsole}};

}  // namespace
}  // namespace tonerun_app
