#pragma once
// The command line of tonerun: subcommands, their options, and the shared flags.

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/folder_lock.h"

namespace tonerun_app {

// A mistake on the command line: reported with a hint, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;      // "--song"
  std::string valueName; // "ID"; empty for a flag
  std::string help;
};

// The parsed arguments of one command.
class Args {
 public:
  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  std::optional<std::string> Get(const std::string& name) const;
  std::string GetOr(const std::string& name, const std::string& fallback) const;
  // The option's value as a number; UsageError when it is not one.
  double Number(const std::string& name, double fallback) const;
  long long Integer(const std::string& name, long long fallback) const;
  const std::vector<std::string>& Positional() const { return positional_; }

 private:
  friend Args ParseArgs(const std::vector<OptionSpec>&, const std::vector<std::string>&,
                        size_t, size_t);
  std::map<std::string, std::string> values_;
  std::vector<std::string> positional_;
};

// Parses `--name value`, `--name=value` and flags; refuses unknown options and a wrong count
// of positional arguments.
Args ParseArgs(const std::vector<OptionSpec>& specs, const std::vector<std::string>& argv,
               size_t minPositional, size_t maxPositional);

struct Command {
  std::string name;
  std::string summary;
  std::string positionalUsage;  // "[FILE]"
  std::string description;      // more lines for --help
  std::vector<OptionSpec> options;
  size_t minPositional = 0;
  size_t maxPositional = 0;
  std::function<int(const Args&)> run;
  // The command reads or writes the data folder (the save, the settings, caches): it runs
  // holding the folder's lock, so that two runs never write one folder at once.
  bool usesDataFolder = true;
};

// Commands register themselves from their own source files.
class CommandRegistry {
 public:
  static CommandRegistry& Instance();
  void Add(Command command);
  const Command* Find(const std::string& name) const;
  const std::vector<Command>& All() const { return commands_; }

 private:
  std::vector<Command> commands_;
};

struct CommandRegistrar {
  explicit CommandRegistrar(Command command) { CommandRegistry::Instance().Add(std::move(command)); }
};

// The data folder's lock, for a command that only sometimes uses the folder (it is marked as
// not using it and takes the lock on the paths that do). FolderBusyError when another run holds it.
engine::FolderLock LockDataFolder();

// True when the command line named no command and the default one was chosen.
bool RanWithoutCommand();

// Runs the whole command line; returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace tonerun_app
