/*
 * Hands log messages to a process-wide list of sinks that starts with standard error. A message
 * below the threshold is dropped before the lock is taken; the rest become records and go to the
 * sinks in list order under the state's mutex, one record at a time. That mutex is not recursive,
 * so a sink's Write must not log or change the sinks.
 */
#include "engine/io/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<StderrSink>()};
  // Atomic because Write and Threshold read it without the mutex.
  std::atomic<LogLevel> threshold{LogLevel::Info};
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void StderrSink::Write(const LogRecord& record) {
  std::fprintf(stderr, "[%s] %s\n", LogLevelName(record.level), record.message.c_str());
}

void CaptureSink::Write(const LogRecord& record) {
  std::lock_guard lock(mutex_);
  records_.push_back(record);
}

// Returns a copy, which the caller can walk while other threads go on writing.
std::vector<LogRecord> CaptureSink::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(records_.begin(), records_.end(), [&](const LogRecord& r) {
    return r.level == level && r.message.find(text) != std::string::npos;
  });
}

size_t CaptureSink::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                           [&](const LogRecord& r) { return r.level == level; }));
}

void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

void Log::SetSink(std::shared_ptr<LogSink> sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.clear();
  if (sink) s.sinks.push_back(std::move(sink));
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (sink) s.sinks.push_back(std::move(sink));
}

// Compares pointers and removes every match: AddSink does not look for duplicates, so a sink added
// twice gets each record twice until removed.
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetThreshold(LogLevel level) { State().threshold = level; }
LogLevel Log::Threshold() { return State().threshold; }

void Log::Write(LogLevel level, std::string message) {
  auto& s = State();
  if (level < s.threshold) return;
  LogRecord record{level, std::move(message)};
  std::lock_guard lock(s.mutex);
  for (auto& sink : s.sinks) sink->Write(record);
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  saved_ = s.sinks;
  saved_threshold_ = s.threshold;
  s.sinks = {sink_};
  s.threshold = LogLevel::Info;
}

// Puts back the whole saved list, so sinks added or removed during the capture are forgotten.
// Nested captures must end in reverse order.
ScopedLogCapture::~ScopedLogCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks = saved_;
  s.threshold = saved_threshold_;
}

}  // namespace engine
