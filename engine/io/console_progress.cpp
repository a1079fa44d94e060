/*
 * Draws a text progress bar and lets log lines share the terminal with it. An in-place bar
 * registers itself as the active one; the log sink erases that bar, writes its line and draws the
 * bar again. Where both locks are held, the registry's is taken before the bar's own.
 */
#include "engine/io/console_progress.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "engine/io/log.h"

namespace engine {
namespace {

// The bar drawn in place now, if any; log lines clear its line first.
std::mutex& ActiveMutex() {
  static std::mutex mutex;
  return mutex;
}
ProgressBar*& Active() {
  static ProgressBar* bar = nullptr;
  return bar;
}

class ConsoleSink final : public LogSink {
 public:
  explicit ConsoleSink(std::FILE* err) : err_(err) {}
  void Write(const LogRecord& record) override {
    // Held for the whole write: End needs this lock to unregister, so a bar being destroyed waits
    // until the redraw is done.
    std::lock_guard guard(ActiveMutex());
    ProgressBar* bar = Active();
    if (bar) bar->ClearForLog();
    std::fprintf(err_, "[%s] %s\n", LogLevelName(record.level), record.message.c_str());
    std::fflush(err_);
    if (bar) bar->RedrawAfterLog();
  }

 private:
  std::FILE* err_;
};

}  // namespace

void InstallConsoleLog(std::FILE* err) { Log::SetSink(std::make_shared<ConsoleSink>(err)); }

ProgressBar::ProgressBar() : ProgressBar(::isatty(STDOUT_FILENO) == 1) {}

ProgressBar::ProgressBar(bool inPlace, std::FILE* out) : out_(out), inPlace_(inPlace) {
  if (!inPlace_) return;
  std::lock_guard guard(ActiveMutex());
  Active() = this;
}

ProgressBar::~ProgressBar() { End(); }

std::string ProgressBar::Text(int percent) {
  // 47 gives 9 '#', 11 dots and " 47%". The width is constant, so a redraw after "\r" covers the
  // previous bar.
  percent = std::clamp(percent, 0, 100);
  const int cells = percent / 5;
  char tail[8];
  std::snprintf(tail, sizeof tail, " %3d%%", percent);
  return "[" + std::string(static_cast<size_t>(cells), '#') + std::string(static_cast<size_t>(20 - cells), '.') +
         "]" + tail;
}

void ProgressBar::Show(float progress) {
  // The cast truncates; the small addition keeps a product just under a whole percent from losing
  // one.
  const int percent = static_cast<int>(std::clamp(progress, 0.f, 1.f) * 100.f + 1e-4f);
  std::lock_guard guard(mutex_);
  if (ended_) return;
  // Off a terminal only the quarters are printed, each on its own line.
  const int step = inPlace_ ? percent : percent / 25 * 25;
  // Repeated steps print nothing. Off a terminal 60 becomes 50, and anything below 25 stays
  // silent.
  if (step == shown_ || (!inPlace_ && step == 0)) return;
  shown_ = step;
  std::fprintf(out_, "%s%s%s", inPlace_ ? "\r" : "", Text(step).c_str(), inPlace_ ? "" : "\n");
  std::fflush(out_);
}

void ProgressBar::End() {
  if (inPlace_) {
    std::lock_guard guard(ActiveMutex());
    // A later bar may have taken the place; it stays registered.
    if (Active() == this) Active() = nullptr;
  }
  std::lock_guard guard(mutex_);
  if (ended_) return;
  ended_ = true;
  // A negative shown_ means nothing was drawn, so there is no line to finish.
  if (inPlace_ && shown_ >= 0) {
    std::fprintf(out_, "\n");
    std::fflush(out_);
  }
}

void ProgressBar::ClearForLog() {
  std::lock_guard guard(mutex_);
  if (ended_ || shown_ < 0) return;
  // Back to the line's start and erase it: the log line takes its place.
  std::fprintf(out_, "\r\033[K");
  std::fflush(out_);
}

void ProgressBar::RedrawAfterLog() {
  std::lock_guard guard(mutex_);
  if (ended_ || shown_ < 0) return;
  std::fprintf(out_, "%s", Text(shown_).c_str());
  std::fflush(out_);
}

}  // namespace engine
