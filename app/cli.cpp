#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>

#include "data/save/save_storage.h"
#include "engine/io/console_progress.h"
#include "engine/io/files.h"
#include "engine/io/folder_lock.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"

namespace tonerun_app {

std::optional<std::string> Args::Get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Args::GetOr(const std::string& name, const std::string& fallback) const {
  auto v = Get(name);
  return v ? *v : fallback;
}

double Args::Number(const std::string& name, double fallback) const {
  auto v = Get(name);
  if (!v) return fallback;
  char* end = nullptr;
  const double d = std::strtod(v->c_str(), &end);
  // nan and inf parse as numbers but would slip past every range check.
  if (v->empty() || end != v->c_str() + v->size() || !std::isfinite(d))
    throw UsageError(name + " needs a number, not \"" + *v + "\"");
  return d;
}

long long Args::Integer(const std::string& name, long long fallback) const {
  auto v = Get(name);
  if (!v) return fallback;
  long long out = 0;
  auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  if (ec != std::errc() || ptr != v->data() + v->size())
    throw UsageError(name + " needs a whole number, not \"" + *v + "\"");
  return out;
}

Args ParseArgs(const std::vector<OptionSpec>& specs, const std::vector<std::string>& argv,
               size_t minPositional, size_t maxPositional) {
  Args args;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--") {
      for (++i; i < argv.size(); ++i) args.positional_.push_back(argv[i]);
      break;
    }
    if (a.size() > 1 && a[0] == '-' && !(a.size() > 1 && (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.'))) {
      std::string name = a, value;
      bool inlineValue = false;
      if (auto eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inlineValue = true;
      }
      auto spec = std::find_if(specs.begin(), specs.end(),
                               [&](const OptionSpec& s) { return s.name == name; });
      if (spec == specs.end()) throw UsageError("unknown option " + name);
      if (spec->valueName.empty()) {
        if (inlineValue) throw UsageError(name + " takes no value");
        args.values_[name] = "";
      } else {
        if (!inlineValue) {
          if (i + 1 >= argv.size()) throw UsageError(name + " needs a value (" + spec->valueName + ")");
          value = argv[++i];
        }
        args.values_[name] = value;
      }
      continue;
    }
    args.positional_.push_back(a);
  }
  if (args.positional_.size() < minPositional) throw UsageError("missing argument");
  if (args.positional_.size() > maxPositional)
    throw UsageError("unexpected argument \"" + args.positional_[maxPositional] + "\"");
  return args;
}

CommandRegistry& CommandRegistry::Instance() {
  static CommandRegistry registry;
  return registry;
}

void CommandRegistry::Add(Command command) {
  commands_.push_back(std::move(command));
  std::sort(commands_.begin(), commands_.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
}

const Command* CommandRegistry::Find(const std::string& name) const {
  for (const auto& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

namespace {

const OptionSpec kDataDir{"--data-dir", "DIR", "folder for the save, settings and caches"};
const OptionSpec kVerbose{"--verbose", "", "also print the game's information log lines"};
const OptionSpec kHelp{"--help", "", "show this help"};
const char* kDefaultCommand = "flow";
// With no command and a display, the game in its window.
const char* kWindowCommand = "game";
const char* kHeadlessFlag = "--headless";
// The lock file in the data folder, and how long a run waits for another to end.
constexpr const char* kDataFolderLock = "tonerun.lock";
constexpr std::chrono::milliseconds kDataFolderWait{2000};

void PrintMainHelp(std::ostream& out) {
  out << "tonerun - a music-rhythm runner\n\n"
      << "Usage: tonerun [COMMAND] [OPTIONS]\n"
      << "With no command, plays the game in a window (\"" << kWindowCommand << "\") when a display is there,\n"
      << "else (or with " << kHeadlessFlag << ") its headless turn (\"" << kDefaultCommand << "\").\n\nCommands:\n";
  for (const auto& c : CommandRegistry::Instance().All())
    out << "  " << c.name << std::string(c.name.size() < 10 ? 10 - c.name.size() : 1, ' ')
        << c.summary << "\n";
  out << "\nOptions of every command:\n"
      << "  --data-dir DIR  " << kDataDir.help << "\n"
      << "  --verbose       " << kVerbose.help << " (warnings and errors show always)\n"
      << "  --help          show help (tonerun COMMAND --help for one command)\n"
      << "  --version       print the version\n";
}

void PrintCommandHelp(const Command& c, std::ostream& out) {
  out << "Usage: tonerun " << c.name << " [OPTIONS]"
      << (c.positionalUsage.empty() ? "" : " " + c.positionalUsage) << "\n\n"
      << c.summary << "\n";
  if (!c.description.empty()) out << "\n" << c.description << "\n";
  out << "\nOptions:\n";
  std::vector<OptionSpec> all = c.options;
  all.push_back(kDataDir);
  all.push_back(kVerbose);
  all.push_back(kHelp);
  for (const auto& o : all) {
    std::string left = o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    out << "  " << left << std::string(left.size() < 20 ? 20 - left.size() : 1, ' ') << o.help
        << "\n";
  }
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

// The command run when none is named: the window's game when a display is named and it takes
// every option given (a headless turn's own options, --perfect say, keep to the headless turn);
// else, and with --headless (taken off), the headless turn.
std::string DefaultCommand(std::vector<std::string>& rest) {
  if (auto flag = std::find(rest.begin(), rest.end(), kHeadlessFlag); flag != rest.end()) {
    rest.erase(flag);
    return kDefaultCommand;
  }
  const Command* window = CommandRegistry::Instance().Find(kWindowCommand);
  if (!window || !DisplayNamed()) return kDefaultCommand;
  for (const std::string& a : rest) {
    if (a.rfind("--", 0) != 0) continue;
    const std::string name = a.substr(0, a.find('='));
    if (name == kDataDir.name || name == kVerbose.name) continue;
    if (std::none_of(window->options.begin(), window->options.end(), [&](const OptionSpec& o) { return o.name == name; }))
      return kDefaultCommand;
  }
  return kWindowCommand;
}

// The command lines that only read the data folder: they take its lock for reading, so they
// run beside one another and in a folder this user may not write.
bool WritesNothing(const std::string& command, const Args& args) {
  const std::string first = args.Positional().empty() ? std::string() : args.Positional()[0];
  return (command == "save" && first == "dump") || command == "songs" ||
         (command == "platform" && first == "config");
}

}  // namespace

namespace {
bool& WithoutCommandFlag() {
  static bool flag = false;
  return flag;
}
}  // namespace

bool RanWithoutCommand() { return WithoutCommandFlag(); }

engine::FolderLock LockDataFolder() {
  return engine::FolderLock::Acquire(engine::Paths::PersistentFolder(), kDataFolderLock, kDataFolderWait);
}

namespace {

// Where the command's name stands: the first word after the options of every command
// (`tonerun --data-dir D flow`); rest.size() when no command is named.
size_t CommandNameAt(const std::vector<std::string>& rest) {
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& a = rest[i];
    if (a == "--") return rest.size();
    if (a == kDataDir.name) {
      ++i;  // its folder
      continue;
    }
    if (a.rfind(kDataDir.name + "=", 0) == 0 || a == kVerbose.name || a == kHeadlessFlag) continue;
    return !a.empty() && a[0] != '-' ? i : rest.size();
  }
  return rest.size();
}

// Whether `flag` is given as an option (not after "--", not as --data-dir's folder).
bool HasFlag(const std::vector<std::string>& rest, std::initializer_list<const char*> flags) {
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--") return false;
    if (rest[i] == kDataDir.name) {
      ++i;
      continue;
    }
    for (const char* flag : flags)
      if (rest[i] == flag) return true;
  }
  return false;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> rest(argv + 1, argv + argc);
  auto& registry = CommandRegistry::Instance();

  // --version, before or after a command, prints the version and nothing else.
  if (HasFlag(rest, {"--version"})) {
    std::cout << "tonerun 0.1.0\n";
    return 0;
  }
  std::string commandName;
  if (const size_t at = CommandNameAt(rest); at < rest.size()) {
    commandName = rest[at];
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(at));
  } else if (HasFlag(rest, {"--help", "-h"})) {
    // No command named: the help of them all, whatever other options come with it.
    PrintMainHelp(std::cout);
    return 0;
  } else {
    commandName = DefaultCommand(rest);
    WithoutCommandFlag() = true;
  }

  const Command* command = registry.Find(commandName);
  if (!command) {
    std::cerr << "tonerun: unknown command \"" << commandName << "\"\n"
              << "Try 'tonerun --help'.\n";
    return 2;
  }
  if (std::find(rest.begin(), rest.end(), "--help") != rest.end() ||
      std::find(rest.begin(), rest.end(), "-h") != rest.end()) {
    PrintCommandHelp(*command, std::cout);
    return 0;
  }

  try {
    std::vector<OptionSpec> specs = command->options;
    specs.push_back(kDataDir);
    specs.push_back(kVerbose);
    const Args args = ParseArgs(specs, rest, command->minPositional, command->maxPositional);
    // The game's information lines are for whoever debugs it; a player sees warnings and
    // errors only. Log lines keep clear of a progress bar drawn in place.
    engine::Log::SetThreshold(args.Has("--verbose") ? engine::LogLevel::Info : engine::LogLevel::Warning);
    engine::InstallConsoleLog();
    if (auto dir = args.Get("--data-dir")) {
      if (dir->empty()) throw UsageError("--data-dir needs a folder");
      engine::Paths::SetPersistentFolder(std::filesystem::absolute(*dir));
    }
    // One run at a time on a data folder: a second one waits briefly, then refuses.
    std::optional<engine::FolderLock> lock;
    if (command->usesDataFolder && WritesNothing(command->name, args)) {
      lock.emplace(engine::FolderLock::AcquireShared(engine::Paths::PersistentFolder(), kDataFolderLock,
                                                     kDataFolderWait));
      // Beside other runs and in a folder it may not write, such a run writes nothing at all:
      // what its start-up changes stays in memory.
      engine::Settings::Stored().KeepOffDisk();
      Korvane::SaveDataTool::SetFileWriter([](const std::filesystem::path&, std::string_view) {});
    } else if (command->usesDataFolder) {
      lock.emplace(LockDataFolder());
    }
    return command->run(args);
  } catch (const UsageError& e) {
    std::cerr << "tonerun " << command->name << ": " << e.what() << "\n"
              << "Try 'tonerun " << command->name << " --help'.\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "tonerun " << command->name << ": error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tonerun_app
