#pragma once
// What a console program prints besides its answer: the log lines on standard error and the
// progress bar of a long run, kept apart so that neither tears the other on a terminal.

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

// Replaces the log's standard-error sink by one that keeps clear of a progress bar drawn in
// place: before a log line the bar's line is cleared, after it the bar is drawn again.
// Calling it again changes nothing.
void InstallConsoleLog(std::FILE* err = stderr);

// A bar of 20 cells with the percentage done. On a terminal it is redrawn in place at each
// percent; otherwise (a file, a pipe) it prints a line at each quarter, so a log of the run
// holds four lines of it.
class ProgressBar {
 public:
  // `inPlace`: redraw on one line; by default, when standard output is a terminal.
  ProgressBar();
  explicit ProgressBar(bool inPlace, std::FILE* out = stdout);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // `progress` 0..1 (outside is clamped).
  void Show(float progress);
  // Ends the bar's line; the bar is no longer redrawn around log lines.
  void End();

  // The bar's text for a percentage, without line ends: "[#####...............]  25%".
  static std::string Text(int percent);

  // Called by the console log around a log line: clears the bar's line, then draws it again.
  void ClearForLog();
  void RedrawAfterLog();

 private:
  std::FILE* out_;
  bool inPlace_;
  bool ended_ = false;
  int shown_ = -1;
  std::mutex mutex_;
};

}  // namespace engine
