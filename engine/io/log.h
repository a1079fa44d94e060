#pragma once
// The engine log: three levels, pluggable sinks, and a capturing sink for tests.

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

struct LogRecord {
  LogLevel level;
  std::string message;
};

// Receives every record at or above the log's threshold.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogRecord& record) = 0;
};

// Writes "[warning] text" lines to standard error.
class StderrSink : public LogSink {
 public:
  void Write(const LogRecord& record) override;
};

// Keeps every record in memory; tests install one to check what was logged.
class CaptureSink : public LogSink {
 public:
  void Write(const LogRecord& record) override;
  std::vector<LogRecord> Records() const;
  // True when some record of the level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
};

class Log {
 public:
  // Replaces every sink by the given one (nullptr: drop everything).
  static void SetSink(std::shared_ptr<LogSink> sink);
  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Records below this level are dropped before formatting reaches the sinks.
  static void SetThreshold(LogLevel level);
  static LogLevel Threshold();

  static void Write(LogLevel level, std::string message);

  template <typename... Args>
  static void Info(const Args&... args) { Emit(LogLevel::Info, args...); }
  template <typename... Args>
  static void Warning(const Args&... args) { Emit(LogLevel::Warning, args...); }
  template <typename... Args>
  static void Error(const Args&... args) { Emit(LogLevel::Error, args...); }

 private:
  template <typename... Args>
  static void Emit(LogLevel level, const Args&... args) {
    if (level < Threshold()) return;
    std::ostringstream out;
    (out << ... << args);
    Write(level, out.str());
  }
};

// Installs a capturing sink for the lifetime of the object and restores the previous sinks.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CaptureSink& sink() { return *sink_; }

 private:
  std::shared_ptr<CaptureSink> sink_;
  std::vector<std::shared_ptr<LogSink>> saved_;
  LogLevel saved_threshold_;
};

}  // namespace engine
