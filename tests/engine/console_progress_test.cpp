// The progress bar and the console log: a log line written while the bar is drawn in place
// takes the bar's line and the bar comes back under it; off a terminal the bar prints a line
// per quarter only.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/io/console_progress.h"
#include "engine/io/log.h"

namespace {

struct TempFile {
  std::FILE* file = std::tmpfile();
  ~TempFile() { std::fclose(file); }
  std::string Text() const {
    std::fflush(file);
    std::rewind(file);
    std::string out;
    for (int c; (c = std::fgetc(file)) != EOF;) out += static_cast<char>(c);
    return out;
  }
};

// Puts the default log back after each test.
class ConsoleProgressTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::Log::SetSink(std::make_shared<engine::StderrSink>());
    engine::Log::SetThreshold(engine::LogLevel::Info);
  }
};

TEST_F(ConsoleProgressTest, ALogLineDuringTheBarTakesItsLineAndTheBarIsRedrawnBelow) {
  TempFile terminal;  // both streams end on one terminal
  engine::InstallConsoleLog(terminal.file);
  {
    engine::ProgressBar bar(true, terminal.file);
    bar.Show(0.12f);
    engine::Log::Warning("device memory: low");
    bar.Show(0.13f);
  }
  const std::string bar12 = engine::ProgressBar::Text(12);
  EXPECT_EQ(terminal.Text(), "\r" + bar12 + "\r\033[K[warning] device memory: low\n" + bar12 + "\r" +
                                 engine::ProgressBar::Text(13) + "\n");
}

TEST_F(ConsoleProgressTest, AfterTheBarEndsLogLinesArePlain) {
  TempFile terminal;
  engine::InstallConsoleLog(terminal.file);
  {
    engine::ProgressBar bar(true, terminal.file);
    bar.Show(1.f);
    bar.End();
    engine::Log::Error("after");
  }
  EXPECT_EQ(terminal.Text(), "\r" + engine::ProgressBar::Text(100) + "\n[error] after\n");
}

TEST_F(ConsoleProgressTest, OffATerminalOnlyTheQuartersArePrinted) {
  TempFile log;
  engine::InstallConsoleLog(log.file);
  {
    engine::ProgressBar bar(false, log.file);
    for (int step = 0; step <= 1000; ++step) bar.Show(static_cast<float>(step) / 1000.f);
    engine::Log::Warning("a line between");  // nothing to clear off a terminal
  }
  EXPECT_EQ(log.Text(), engine::ProgressBar::Text(25) + "\n" + engine::ProgressBar::Text(50) + "\n" +
                            engine::ProgressBar::Text(75) + "\n" + engine::ProgressBar::Text(100) +
                            "\n[warning] a line between\n");
}

TEST_F(ConsoleProgressTest, TheBarShowsTwentyCellsAndThePercentage) {
  EXPECT_EQ(engine::ProgressBar::Text(0), "[....................]   0%");
  EXPECT_EQ(engine::ProgressBar::Text(12), "[##..................]  12%");
  EXPECT_EQ(engine::ProgressBar::Text(100), "[####################] 100%");
  EXPECT_EQ(engine::ProgressBar::Text(140), engine::ProgressBar::Text(100));
}

}  // namespace
