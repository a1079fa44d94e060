// The console's core: the opening gesture, the password gate (local and fetched over a loopback
// server), the message list and the history with their caps, the overlay.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <optional>

#include "console/console_texts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tests/console/console_support.h"
#include "tests/support/loopback_http.h"
#include "tests/support/step_until.h"

namespace {

using namespace console_test;
using Korvane::ConsoleBase;
using Korvane::ConsoleMessageType;
namespace T = Korvane::ConsoleTexts;

// The screen that the taps are placed on. Tap coordinates have y growing upwards, so the top
// corners lie near kH.
constexpr float kW = 1080.f, kH = 1920.f;

// Pins down the limits of the gesture: nine taps, less than two seconds from the first to the
// ninth, inside a square of 100 by 100 at either top corner. The squares include their lower edge
// and leave out their upper one, which is why x = 0 opens and x = 100 does not.
TEST_F(ConsoleTest, NineTapsInATopCornerWithinTwoSecondsOpenTheConsole) {
  const engine::Vec2 left{50.f, kH - 50.f}, right{kW - 50.f, kH - 50.f};
  struct Tap {
    engine::Vec2 at;
    double gap;  // seconds since the tap before
  };
  auto even = [](int n, double gap, engine::Vec2 at) { return std::vector<Tap>(static_cast<size_t>(n), Tap{at, gap}); };
  struct Case {
    const char* name;
    std::vector<Tap> taps;
    bool opens;
  };
  std::vector<Tap> pause = even(9, 0.1, left);
  // The fifth tap now comes 2.1 s after the fourth. That leaves runs of four and five taps, and
  // neither reaches nine.
  pause[4].gap = 2.1;
  std::vector<Tap> alternating;
  // Eight gaps of 0.2 s make 1.6 s, so time is not what this case tests: taps in the two corners
  // have to add up to one count.
  for (int i = 0; i < 9; ++i) alternating.push_back({i % 2 ? right : left, 0.2});
  // Nine taps have eight gaps between them. 1.99 / 8 puts the ninth tap 1.99 s after the first,
  // while 8 × 0.25 gives exactly 2.0 s, which is already too late.
  const std::vector<Case> cases = {
      {"nine, first to ninth 1.99 s", even(9, 1.99 / 8, left), true},
      {"nine, first to ninth 2.0 s", even(9, 0.25, left), false},
      {"eight quick", even(8, 0.1, left), false},
      {"a pause of 2.1 s among nine", pause, false},
      {"the two corners together", alternating, true},
      {"the top 100 rows: y = H - 100", even(9, 0.1, {50.f, kH - 100.f}), true},
      {"y = H - 101 is below the area", even(9, 0.1, {50.f, kH - 101.f}), false},
      {"the left edge x = 0 is in", even(9, 0.1, {0.f, kH - 1.f}), true},
      {"the right edge x = 100 is out", even(9, 0.1, {100.f, kH - 1.f}), false},
      {"the top-right corner's last column is in", even(9, 0.1, {kW - 1.f, kH - 1.f}), true},
      {"the middle of the screen", even(9, 0.1, {kW / 2, kH / 2}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgetting the old instance makes Instance() build a new console, so no taps are carried
    // over from the case before. The old object is destroyed at the end of the loop and cannot
    // react to the next case's taps.
    TestConsole::SetInstanceNull();
    TestConsole* console = TestConsole::Instance();
    eng.Step(3.0);  // well apart from the case before
    for (const Tap& t : c.taps) TapFrame(t.at, t.gap);
    EXPECT_EQ(console->IsOn, c.opens);
    console->Owner().GetEngine().DestroyImmediate(&console->Owner());
  }
}

// Taps one to nine open the console and the tenth falls while it is open. Had the tenth been kept,
// the eight taps after closing would make nine and open it again.
TEST_F(ConsoleTest, TheTenthQuickTapIsIgnoredAndEveryOpeningNeedsNineFreshTaps) {
  TestConsole* console = TestConsole::Instance();
  const engine::Vec2 corner{20.f, kH - 20.f};
  for (int i = 0; i < 10; ++i) TapFrame(corner, 0.1);
  ASSERT_TRUE(console->IsOn);
  console->Close();
  for (int i = 0; i < 8; ++i) TapFrame(corner, 0.1);
  EXPECT_FALSE(console->IsOn) << "the tenth tap, made while open, counted toward the next opening";
  TapFrame(corner, 0.1);
  EXPECT_TRUE(console->IsOn);
}

// The console is created on the 1080 × 1920 screen and the size changes afterwards. The right area
// still starts at x = 980, not at 700 as a width of 800 would give.
TEST_F(ConsoleTest, TheTapAreasAreComputedOnceAtCreation) {
  TestConsole* console = TestConsole::Instance();
  engine::Screen::SetSize(800, 480);
  EXPECT_EQ(console->TouchAreaRight(), (engine::GuiRect{kW - 100.f, kH - 100.f, 100.f, 100.f}));
  EXPECT_EQ(console->TouchArea(), (engine::GuiRect{0.f, kH - 100.f, 100.f, 100.f}));
}

TEST_F(ConsoleTest, TheOverlayDimsTheScreenWhileOpenAndIsMadeOnce) {
  TestConsole* console = TestConsole::Instance();
  // The layer does not exist until the first Open. Later openings switch the same object on again,
  // which the pointer comparison further down checks.
  EXPECT_EQ(console->BlockingCanvas(), nullptr);
  console->Open();
  engine::SceneObject* layer = console->BlockingCanvas();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->ActiveSelf());
  ASSERT_NE(layer->Get<engine::Canvas>(), nullptr);
  const auto images = layer->GetAllInChildren<engine::Image>();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->GetColor(), ConsoleBase::COLOR_GUI_BG);
  EXPECT_TRUE(images[0]->raycastTarget);
  console->Close();
  EXPECT_FALSE(layer->ActiveSelf());
  console->Open();
  EXPECT_EQ(console->BlockingCanvas(), layer);
  EXPECT_TRUE(layer->ActiveSelf());
}

// CreateInstance has to be harmless when called twice: the object handed in gets no console
// component, and the existing console stays the instance.
TEST_F(ConsoleTest, CreateInstanceWhileAConsoleExistsChangesNothing) {
  TestConsole* console = TestConsole::Instance();
  engine::SceneObject* other = eng.CreateObject("other");
  TestConsole::CreateInstance(other);
  EXPECT_EQ(TestConsole::Instance(), console);
  EXPECT_EQ(other->Get<TestConsole>(), nullptr);
  EXPECT_TRUE(console->Owner().SurvivesSceneLoads());
}

// Follows one correct attempt through the places where it could show up: the messages, the input
// history and the settings file. None of them may hold the typed text.
TEST_F(ConsoleTest, ALocalPasswordLogsInAndTheAttemptIsRememberedAsASaltedDigestOnly) {
  TestConsole::Local = "sesame";
  TestConsole* console = TestConsole::Instance();
  console->Open();
  EXPECT_EQ(Texts(*console).back(), T::PasswordPrompt);
  console->MessageInput("sesame");
  EXPECT_TRUE(console->IsPass);
  EXPECT_EQ(Texts(*console).back(), T::LoggedIn);
  EXPECT_TRUE(console->InputHistory().empty()) << "a password attempt is not history";
  for (const auto& m : console->ConsoleMessages) {
    EXPECT_NE(m.Type, ConsoleMessageType::Input) << "the attempt was echoed";
    EXPECT_EQ(m.Content.find("sesame"), std::string::npos);
  }
  // Stored at once, on disk, and never in the clear.
  engine::Settings onDisk(engine::Settings::Stored().File());
  // onDisk is a second Settings object on the same file, so it shows what was really written and
  // not what the shared Stored() object holds in memory.
  ASSERT_TRUE(onDisk.Has(ConsoleBase::KEY_CONSOLE_PASSWORD));
  const std::string remembered = onDisk.GetString(ConsoleBase::KEY_CONSOLE_PASSWORD);
  EXPECT_EQ(remembered.find("sesame"), std::string::npos);
  // A second install salts differently: the same attempt is remembered as another digest.
  engine::Settings::Stored().Delete(ConsoleBase::KEY_CONSOLE_PASSWORD);
  // Connect is called directly because the console is logged in by now, and MessageInput would
  // treat the text as an ordinary line instead of an attempt.
  console->Connect("sesame");
  EXPECT_NE(console->GetCachePassword(), remembered);
}

// The remembered attempt is kept even when it is wrong, and opening compares it with the password
// in force at that moment. Changing the password to "open up" therefore logs the console in
// without a line being typed.
TEST_F(ConsoleTest, AWrongAttemptStaysRememberedAndIsCheckedAgainAtEveryOpening) {
  TestConsole::Local = "sesame";
  TestConsole* console = TestConsole::Instance();
  console->Open();
  console->MessageInput("open up");
  EXPECT_FALSE(console->IsPass);
  const auto texts = Texts(*console);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], T::WrongPassword);
  EXPECT_EQ(console->ConsoleMessages.back().Content, T::PasswordPrompt);
  console->Close();
  // The count before reopening is also the index of the first message that the opening adds, so
  // Texts(*console)[before] is that message.
  const size_t before = console->ConsoleMessages.size();
  console->Open();
  EXPECT_EQ(Texts(*console)[before], T::Checking) << "a remembered attempt is checked at once";
  EXPECT_FALSE(console->IsPass);
  // Fixed in the settings: the remembered attempt now matches.
  TestConsole::Local = "open up";
  console->Close();
  console->Open();
  EXPECT_TRUE(console->IsPass);
  // Opening again once logged in adds nothing.
  console->Close();
  // With the login done, a further opening must neither check the attempt again nor show the
  // prompt, so the count stays the same.
  const size_t logged = console->ConsoleMessages.size();
  console->Open();
  EXPECT_EQ(console->ConsoleMessages.size(), logged);
}

TEST_F(ConsoleTest, AnEmptyPasswordNeverMatches) {
  TestConsole* console = TestConsole::Instance();  // the local password is empty
  console->Open();
  // Here the attempt and the configured password are both empty, so a plain comparison would find
  // them equal and log in. Calling Connect directly makes sure that the empty attempt reaches the
  // check.
  console->Connect("");
  EXPECT_FALSE(console->IsPass);
  console->MessageInput("anything");
  EXPECT_FALSE(console->IsPass);
}

TEST_F(ConsoleTest, ALineTypedWhileLoggedOutIsAPasswordAttemptOnlyEvenWhenItLogsIn) {
  TestConsole::Local = "sesame";
  TestConsole* console = TestConsole::Instance();
  console->Open();
  console->MessageInput("sesame");
  ASSERT_TRUE(console->IsPass);
  // The count of one is the mark to compare with: it must not move when the two blank lines
  // follow.
  ASSERT_EQ(console->taken.size(), 1u);
  console->MessageInput("  ");
  console->MessageInput("");
  EXPECT_EQ(console->taken.size(), 1u) << "blank lines are dropped";
  console->MessageInput("hello");
  EXPECT_EQ(console->ConsoleMessages.back().Type, ConsoleMessageType::Input);
  EXPECT_EQ(console->ConsoleMessages.back().Content, "hello");
  // History holds "hello" alone, so the line that logged in left no trace in it, although the
  // console was logged in by the time that line had been handled.
  EXPECT_EQ(console->InputHistory(), std::vector<std::string>{"hello"});
  EXPECT_TRUE(console->InputText().empty());
}

TEST_F(ConsoleTest, PresetsAskedForWhileLoggedOutShowAnErrorAndStayClosed) {
  TestConsole* console = TestConsole::Instance();
  console->Open();
  console->OpenFastOption();
  EXPECT_FALSE(console->FastOptionIsOn);
  EXPECT_EQ(console->ConsoleMessages.back().Type, ConsoleMessageType::Error);
  EXPECT_EQ(console->ConsoleMessages.back().Content, T::LogInFirst);
  // Setting the flag by hand skips the password check, which this test is not about.
  console->IsPass = true;
  console->OpenFastOption();
  EXPECT_TRUE(console->FastOptionIsOn);
  // The presets are still showing when the console closes, so this checks that the choice of page
  // does not last until the next opening.
  console->Close();
  console->Open();
  EXPECT_FALSE(console->FastOptionIsOn) << "the console always opens on its window";
}

#ifdef TONERUN_HAVE_HTTPLIB
// Runs the console in its fetching mode against a server in the same process. The handlers run on
// a server thread while the test steps the engine, so an answer arrives some steps after the line
// was typed, and Attempt waits for it. Tests change body_ between fetches, because the handler
// reads it without a lock.
class NetPasswordTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Mode and Url are static, so they are in place before a test creates its console.
    TestConsole::Mode = ConsoleBase::LoginMode::NetPassword;
    server_.Server().Get("/password", [this](const httplib::Request&, httplib::Response& res) {
      ++fetches_;
      res.set_content(body_, "text/plain");
    });
    server_.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server_.Start();
    TestConsole::Url = server_.Url("/password");
  }
  // Types the line and steps until the answer came.
  void Attempt(TestConsole& console, const std::string& line) {
    // The prompt is normally the last message already, so seeing it at the end does not prove that
    // an answer came. A failed attempt adds an error and a new prompt, hence more than before + 1
    // messages; a login needs just one new message at the end. The ASSERT leaves this helper
    // alone, and the calling test goes on to its own checks.
    const size_t before = console.ConsoleMessages.size();
    console.MessageInput(line);
    ASSERT_TRUE(test_support::StepUntil(eng, [&] {
      const auto& m = console.ConsoleMessages;
      return (m.size() > before && m.back().Content == T::LoggedIn) ||
             (m.size() > before + 1 && m.back().Content == T::PasswordPrompt);
    }));
  }

  test_support::LoopbackHttp server_;
  std::string body_ = "sesame";
  // Atomic because the server thread counts while the test thread reads.
  std::atomic<int> fetches_{0};
};

// A trailing newline, a capital letter or a leading space in the body is enough to refuse the
// attempt. A password file that ends in a newline therefore does not match the word typed without
// it.
TEST_F(NetPasswordTest, TheFetchedBodyIsComparedWholeNothingTrimmed) {
  struct Case {
    const char* body;
    const char* typed;
    bool logsIn;
  };
  for (const Case& c : {Case{"sesame", "sesame", true}, Case{"sesame\n", "sesame", false},
                        Case{"Sesame", "sesame", false}, Case{" sesame", "sesame", false}}) {
    SCOPED_TRACE(std::string("body \"") + c.body + "\"");
    body_ = c.body;
    TestConsole::SetInstanceNull();
    // Without this the new console would find the attempt of the case before and check it at
    // opening, and its messages would mix with those that Attempt waits for.
    engine::Settings::Stored().Delete(ConsoleBase::KEY_CONSOLE_PASSWORD);
    TestConsole* console = TestConsole::Instance();
    console->Open();
    Attempt(*console, c.typed);
    EXPECT_EQ(console->IsPass, c.logsIn);
    const auto texts = Texts(*console);
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(T::Connecting)), texts.end());
    // Neither the typed attempt nor the fetched body may appear in a message. The loop covers the
    // accepted and the refused cases alike.
    for (const std::string& t : texts) EXPECT_EQ(t.find("sesame"), std::string::npos) << "shown: " << t;
    eng.DestroyImmediate(&console->Owner());
  }
}

// The 404 has to count as a failed fetch and not as a password that did not match, so the message
// before the prompt is the connection error.
TEST_F(NetPasswordTest, AFailedFetchShowsTheConnectionErrorAndThePrompt) {
  TestConsole::Url = server_.Url("/missing");
  TestConsole* console = TestConsole::Instance();
  console->Open();
  Attempt(*console, "sesame");
  EXPECT_FALSE(console->IsPass);
  const auto texts = Texts(*console);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], T::ConnectionFailed);
  EXPECT_EQ(texts.back(), T::PasswordPrompt);
}

TEST_F(NetPasswordTest, ARememberedAttemptIsFetchedAndCheckedAtOpening) {
  TestConsole* first = TestConsole::Instance();
  first->Open();
  Attempt(*first, "sesame");
  ASSERT_TRUE(first->IsPass);
  // Taken after the first login, so that the second console's fetch can be counted on its own.
  const int fetched = fetches_;
  // The next run: logged out, but the attempt is remembered.
  eng.DestroyImmediate(&first->Owner());
  // Dropping the instance stands in for a restart: the login flag goes with the old console, while
  // the attempt stays in the settings.
  TestConsole::SetInstanceNull();
  TestConsole* next = TestConsole::Instance();
  EXPECT_FALSE(next->IsPass);
  next->Open();
  // No line is typed here. Opening alone starts the fetch, and stepping the engine lets its answer
  // arrive.
  ASSERT_TRUE(test_support::StepUntil(eng, [&] { return next->IsPass; }));
  EXPECT_EQ(fetches_, fetched + 1);
}

TEST_F(NetPasswordTest, PlainHttpToAnotherHostIsRefusedWithoutAFetch) {
  for (const std::string& url : {std::string("http://example.invalid/password"), std::string("http://127.0.0.10/password"),
                                 std::string("ftp://127.0.0.1/password"), std::string()}) {
    SCOPED_TRACE(url);
    TestConsole::Url = url;
    TestConsole::SetInstanceNull();
    TestConsole* console = TestConsole::Instance();
    console->Open();
    console->MessageInput("sesame");
    // The engine is not stepped between the typed line and this look at the messages, so the
    // refusal has to come within the MessageInput call itself.
    const auto texts = Texts(*console);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], T::ConnectionFailed) << "refused at once";
    eng.DestroyImmediate(&console->Owner());
  }
  EXPECT_EQ(fetches_, 0);
}
// A second loopback server on 127.0.0.2: the place a disguised address or a redirect would
// lead the fetch to, and which must never be asked.
class OtherHost {
 public:
  // Binding comes first because it yields the port, which HostPort needs; listening then blocks
  // its own thread. The constructor waits until the server runs, so that stop() cannot come before
  // listening has begun. The wait is bounded, and when binding fails there is no thread and no
  // wait.
  OtherHost() {
    server_.Get("/password", [this](const httplib::Request&, httplib::Response& res) {
      ++fetches;
      res.set_content("sesame", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.2");
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (long i = 0; port_ > 0 && i < 100'000'000 && !server_.is_running(); ++i) std::this_thread::yield();
  }
  ~OtherHost() {
    // stop() makes the listening call return, and only then can join() finish. Destroying a thread
    // that is still joinable would end the whole process. When binding failed there is no thread
    // to join.
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  bool Ready() const { return port_ > 0 && server_.is_running(); }
  std::string HostPort() const { return "127.0.0.2:" + std::to_string(port_); }
  std::atomic<int> fetches{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Each address or answer below would have fetched the password from 127.0.0.2 (or taken a
// body that is no password); each fails as the connection-failed error, and 127.0.0.2 is never
// asked.
TEST_F(NetPasswordTest, DisguisedAddressesRedirectsAndOversizedAnswersFailAsTheConnectionError) {
  OtherHost other;
  ASSERT_TRUE(other.Ready());
  server_.Server().Get("/away", [&](const httplib::Request&, httplib::Response& res) {
    ++fetches_;
    res.set_redirect("http://" + other.HostPort() + "/password");
  });
  server_.Server().Get("/hop", [this](const httplib::Request&, httplib::Response& res) {
    ++fetches_;
    res.set_redirect(server_.Url("/password"));  // plain http, same host: still not https
  });
  server_.Server().Get("/big", [this](const httplib::Request&, httplib::Response& res) {
    ++fetches_;
    // 65 × 1024 is 66560 bytes, 1024 more than the limit of 65536.
    res.set_content(std::string(65 * 1024, 's'), "text/plain");
  });
  struct Case {
    const char* name;
    std::string url;
    // Zero means that the address was refused before any request. One means that the first answer
    // came and was rejected. A followed /hop would give two, since the /password handler counts as
    // well.
    int localFetches;  // the answers 127.0.0.1 gave
  };
  const std::string local = server_.Url("");
  // The last colon is the one before the port; the first belongs to "http:".
  const std::string port = local.substr(local.rfind(':') + 1);
  for (const Case& c : {Case{"user info before another host", "http://127.0.0.1:1@" + other.HostPort() + "/password", 0},
                        Case{"user info alone", "http://u:p@127.0.0.1:" + port + "/password", 0},
                        Case{"redirect to plain http elsewhere", server_.Url("/away"), 1},
                        Case{"redirect to plain http here", server_.Url("/hop"), 1},
                        Case{"an answer over 64 KiB", server_.Url("/big"), 1}}) {
    SCOPED_TRACE(c.name);
    fetches_ = 0;
    TestConsole::Url = c.url;
    TestConsole::SetInstanceNull();
    // A remembered attempt would start a fetch of its own at opening and upset the count for this
    // case.
    engine::Settings::Stored().Delete(ConsoleBase::KEY_CONSOLE_PASSWORD);
    TestConsole* console = TestConsole::Instance();
    console->Open();
    Attempt(*console, "sesame");
    EXPECT_FALSE(console->IsPass);
    const auto texts = Texts(*console);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], T::ConnectionFailed);
    EXPECT_EQ(fetches_, c.localFetches);
    eng.DestroyImmediate(&console->Owner());
  }
  EXPECT_EQ(other.fetches, 0) << "127.0.0.2 was asked for the password";
}

// A server that sends one byte every 0.4 s is never silent, so only the limit on the whole
// exchange ends the fetch.
TEST_F(NetPasswordTest, AServerDrippingOneByteAtATimeEndsAtTheWholeExchangeLimit) {
  std::atomic<bool> stop{false};
  server_.Server().Get("/drip", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
      // Left alone, the drip lasts 250 × 0.4 = 100 s. That is far beyond the 30 s allowed below,
      // so a fetch that waited for the end of the body would fail the test.
      for (int i = 0; i < 250 && !stop; ++i) {
        // A failed write means the connection is gone, and returning false ends the answer early.
        if (!sink.write("s", 1)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
      }
      sink.done();
      return true;
    });
  });
  // Both limits are longer than the 0.4 s between two bytes, so a limit on silence is not reached.
  // They are short so that the test does not take long.
  ConsoleBase::SetPasswordFetchLimits(1.5, 1.0);
  TestConsole::Url = server_.Url("/drip");
  TestConsole* console = TestConsole::Instance();
  console->Open();
  const auto started = std::chrono::steady_clock::now();
  Attempt(*console, "sesame");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  stop = true;
  // The limits are set on the class and would outlast this test. They are set again before the
  // assertions, because a failing ASSERT leaves the test at once.
  ConsoleBase::SetPasswordFetchLimits(0, 0);
  const auto texts = Texts(*console);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], T::ConnectionFailed);
  // The bound is loose on purpose: a slow machine may take longer than the limit, but not anywhere
  // near the 100 s of the full drip.
  EXPECT_LT(seconds, 30.0) << "the drip was let run";
}
#endif

TEST_F(ConsoleTest, TheMessageListKeepsTheLastThousandAndItsTextEndsInTwoEmptyLines) {
  TestConsole* console = TestConsole::Instance();
  // Starts the list from nothing, so that 1001 additions push out exactly one message, "m1".
  console->ClearConsoleMessages();
  for (int i = 1; i <= 1001; ++i) console->AddNormalMessage("m" + std::to_string(i));
  ASSERT_EQ(console->ConsoleMessages.size(), 1000u);
  EXPECT_EQ(console->ConsoleMessages.front().Content, "m2");
  const std::string& text = console->MessagesText();
  // The colour tags put > and < right around the content. A search for plain "m1" would also hit
  // "m10" or "m1001".
  EXPECT_EQ(text.find(">m1<"), std::string::npos);
  std::vector<std::string> lines;
  // Splits at each newline and keeps empty pieces, including the one after the last newline. 1002
  // newlines therefore give 1003 pieces.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 1003u) << "1000 lines, two empty lines, and the end";
  EXPECT_EQ(lines[0], ConsoleBase::CreateMessageTxt("m2", T::NormalColor));
  EXPECT_EQ(lines[999], ConsoleBase::CreateMessageTxt("m1001", T::NormalColor));
  EXPECT_EQ(lines[1000], "");
  EXPECT_EQ(lines[1001], "");
  EXPECT_EQ(ConsoleBase::CreateMessageTxt("x", "#ABCDEF"), "<color=#ABCDEF>x</color>");
}

TEST_F(ConsoleTest, TheHistoryKeepsTheLastFiftyLines) {
  TestConsole* console = TestConsole::Instance();
  // Lines typed while logged out would be password attempts and would not enter the history.
  console->IsPass = true;
  for (int i = 1; i <= 51; ++i) console->MessageInput("line " + std::to_string(i));
  ASSERT_EQ(console->InputHistory().size(), 50u);
  EXPECT_EQ(console->InputHistory().front(), "line 2");
  EXPECT_EQ(console->InputHistory().back(), "line 51");
}

TEST_F(ConsoleTest, BrowsingTheHistoryStepsOlderAndNewerAndRestartsAfterAnEdit) {
  TestConsole* console = TestConsole::Instance();
  console->IsPass = true;
  for (const char* line : {"a", "b", "c"}) console->MessageInput(line);
  using Move = void (ConsoleBase::*)();
  // Pointers to the two methods let the table below pair each step with the text expected after
  // it.
  const Move up = &ConsoleBase::PreviewLastHistory, down = &ConsoleBase::PreviewNextHistory;
  // With a, b, c in the history, going up shows c and then b, and going down returns to c. A
  // further step down stays on c, as nothing newer exists.
  const std::vector<std::pair<Move, std::string>> steps = {{up, "c"}, {up, "b"}, {down, "c"}, {down, "c"}};
  for (size_t i = 0; i < steps.size(); ++i) {
    (console->*steps[i].first)();
    EXPECT_EQ(console->InputText(), steps[i].second) << "after step " << i + 1;
  }
  console->PreviewLastHistory();  // b
  // The text no longer equals the recalled line, which breaks off the browsing. Without the
  // restart the next step up would show "a".
  console->SetInputText("b edited");
  console->PreviewLastHistory();
  EXPECT_EQ(console->InputText(), "c") << "an edited line starts browsing from the newest again";
  // Older than the oldest: nothing changes.
  console->PreviewLastHistory();
  console->PreviewLastHistory();
  console->PreviewLastHistory();
  // From "c" the three steps give "b", "a" and "a" again: at the oldest line, going up keeps the
  // text.
  EXPECT_EQ(console->InputText(), "a");
}

}  // namespace
