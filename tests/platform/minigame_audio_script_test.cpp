// The mini-game audio facade's channel table, the callback registry and the page-script
// back-ends: what each operation sends, how answers reach their callbacks, and bad answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/minigame_audio/call_back_handler.h"
#include "platform/minigame_audio/orvex_h5_audio.h"
#include "platform/minigame_audio/orvex_h5_audio_native.h"
#include "platform/minigame_audio/page_script_h5_audio.h"
#include "tests/platform/minigame_audio_test_support.h"
#include "tests/support/seeded_bits.h"

namespace {

using namespace Orvex;
using platform_test::MiniGameAudioTest;
using platform_test::ScriptedPageScript;

// --- The callback registry --------------------------------------------------------------------

TEST_F(MiniGameAudioTest, HandlerIdsCountAcrossKindsAndAnswersReachTheirOwnHandler) {
  // Both handlers append to this one list, so it records the order in which answers arrive as well
  // as their text.
  std::vector<std::string> seen;
  auto a = PreDownloadAudioFilesResultHandler::Create([&] { seen.push_back("a ok"); },
                                                      [&](const std::string& e) { seen.push_back("a fail " + e); });
  EXPECT_EQ(a->GetCallBackID(), 1);
  auto b = GetCacheSizeResultHandler::Create([&](int64_t size) { seen.push_back("b " + std::to_string(size)); });
  EXPECT_EQ(b->GetCallBackID(), 2);
  // Creating b changes what a's GetCallBackID answers from 1 to 2. Code that needs a handler's own
  // id after others may have been created has to use OwnId.
  EXPECT_EQ(a->GetCallBackID(), 2) << "the id issued most recently";
  EXPECT_EQ(a->OwnId(), 1);
  a.reset();
  b.reset();  // the registry keeps them alive

  // Answered in the reverse order.
  CallBackHandler::Run(2, GetCacheSizeResultHandler::ResultData(77));
  // The registry passes the error text on as given, so "why" arrives unchanged. The fixed text
  // that the pre-download test below expects is therefore put in before the handler is run.
  CallBackHandler::Run(1, PreDownloadAudioFilesResultHandler::ResultData(false, "why"));
  EXPECT_EQ(seen, (std::vector<std::string>{"b 77", "a fail why"}));

  // One-shot; id 0 and ids never issued do nothing.
  CallBackHandler::Run(2, GetCacheSizeResultHandler::ResultData(5));
  CallBackHandler::Run(1, PreDownloadAudioFilesResultHandler::ResultData(true, ""));
  CallBackHandler::Run(0, GetCacheSizeResultHandler::ResultData(5));
  CallBackHandler::Run(99, GetCacheSizeResultHandler::ResultData(5));
  // The four runs above added nothing, and the empty registry shows that answering a handler also
  // removes its entry.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(CallBackHandler::RegisteredCount(), 0u);

  // Ids are never reused.
  auto c = GetCacheSizeResultHandler::Create(nullptr);
  // The registry is empty by now, yet the count goes on at 3, so a late answer to id 1 or 2 can't
  // reach a newer handler.
  EXPECT_EQ(c->GetCallBackID(), 3);
  CallBackHandler::Run(3, GetCacheSizeResultHandler::ResultData(1));  // no callback: nothing, entry gone
  EXPECT_FALSE(CallBackHandler::IsRegistered(3));
}

// --- The facade's channel table ---------------------------------------------------------------

TEST_F(MiniGameAudioTest, ChannelTablePicksTheBackEnd) {
  using K = OrvexH5Audio::BackEndKind;
  // The rows use numbers instead of enumerator names, so they also pin the numbering itself and
  // can hold odd values: 99 and -4 must pick Native, not fail.
  const std::pair<int, K> rows[] = {
      {1, K::Native},  {2, K::Native},  {6, K::Native}, {7, K::Wechat},  {9, K::Oppo},    {10, K::Vivo},
      {11, K::Native}, {12, K::Wechat}, {13, K::Vivo},  {14, K::Oppo},   {15, K::Wechat}, {16, K::Vivo},
      {17, K::Oppo},   {18, K::Native}, {23, K::Native}, {99, K::Native}, {-4, K::Native}};
  for (const auto& [value, kind] : rows)
    EXPECT_EQ(OrvexH5Audio::BackEndFor(static_cast<AppChannel>(value)), kind) << "channel " << value;
}

TEST_F(MiniGameAudioTest, FacadeMadeOnceWithTheChannelsBackEnd) {
  struct Row {
    AppChannel channel;
    // A plain function pointer is enough because the lambdas below capture nothing.
    bool (*is)(IOrvexH5Audio*);
  };
  const Row rows[] = {
      {AppChannel::Google, [](IOrvexH5Audio* b) { return dynamic_cast<OrvexH5AudioNative*>(b) != nullptr; }},
      {AppChannel::WeChat_TREL, [](IOrvexH5Audio* b) { return dynamic_cast<WechatH5Audio*>(b) != nullptr; }},
      {AppChannel::Oppo_TREL, [](IOrvexH5Audio* b) { return dynamic_cast<OppoH5Audio*>(b) != nullptr; }},
      {AppChannel::Vivo_ASC, [](IOrvexH5Audio* b) { return dynamic_cast<VivoH5Audio*>(b) != nullptr; }},
      {AppChannel::Douyin_TREL_Android, [](IOrvexH5Audio* b) { return dynamic_cast<OrvexH5AudioNative*>(b) != nullptr; }},
  };
  for (const Row& row : rows) {
    // The facade is made once and kept, so without this reset every row after the first would be
    // handed the Google row's facade.
    OrvexH5Audio::ResetForTests();
    OrvexH5Audio& facade = FacadeWithScript(row.channel);
    EXPECT_TRUE(row.is(facade.BackEnd())) << static_cast<int>(row.channel);
    // FacadeWithScript has already asked for the instance once. Getting the same address here,
    // with the init count still 1, shows that a second request neither rebuilds nor initialises
    // again.
    EXPECT_EQ(OrvexH5Audio::Instance(), &facade);
    EXPECT_EQ(facade.InitCount(), 1);
  }
}

TEST_F(MiniGameAudioTest, WithoutAPageScriptTheBridgeFailsAndNoHalfMadeFacadeStays) {
  // Google picks the native back-end, which can be made without a page script; the missing script
  // shows only when an operation needs the bridge.
  UseChannel(AppChannel::Google);
  OrvexH5Audio& facade = *OrvexH5Audio::Instance();
  EXPECT_THROW(facade.JS_GetVolume("u"), H5AudioError);
  EXPECT_THROW(facade.JS_GetCurrentTime("u"), H5AudioError);
  EXPECT_THROW(facade.JS_GetClipLength("u"), H5AudioError);
  EXPECT_THROW(facade.JS_GetCacheSize(), H5AudioError);
  // EXPECT_THROW can't look at the message, so the throw is caught by hand, and FAIL covers the
  // case where nothing is raised.
  try {
    facade.JS_CallMethod("PLAY", "{}");
    FAIL();
  } catch (const H5AudioError& e) {
    EXPECT_STREQ(e.what(), std::string(H5AudioTexts::NoScriptCallMethod).c_str());
  }

  // A page-script channel with no script: INIT fails, so making the facade fails, every time.
  OrvexH5Audio::ResetForTests();
  UseChannel(AppChannel::WeChat);
  EXPECT_THROW(OrvexH5Audio::Instance(), H5AudioError);
  // If a facade stayed behind after its INIT failed, the next Instance call would return it
  // instead of raising again.
  EXPECT_FALSE(OrvexH5Audio::HasInstance());
  EXPECT_THROW(OrvexH5Audio::Instance(), H5AudioError);
}

// --- What the page-script back-ends send -------------------------------------------------------

TEST_F(MiniGameAudioTest, EveryCallSendsItsMethodAndMembersInOrder) {
  for (AppChannel channel : {AppChannel::WeChat, AppChannel::OppoMini, AppChannel::VivoMini}) {
    OrvexH5Audio::ResetForTests();
    OrvexH5Audio& a = FacadeWithScript(channel);
    // Making the facade already sends INIT with an empty text. It is checked and then cleared, so
    // that it isn't counted with the operations below.
    ASSERT_EQ(script_->calls.size(), 1u);
    EXPECT_EQ(script_->calls[0], std::make_pair(std::string("INIT"), std::string()));
    script_->calls.clear();

    const std::string u = "https://cdn.test/m/a.mp3";
    struct Row {
      std::function<void()> call;
      std::string method, json;
    };
    // The texts are compared whole, so member order and number format count too. A float is
    // widened to double before it is written: 0.5f stays 0.5, but 0.1f becomes
    // 0.10000000149011612, and -3.f keeps its fraction as -3.0. An absent list is written as null
    // for options and urls, but as [] for ignores. The last two rows expect call-back ids 1 and 2,
    // so no row that takes an id may be put before them.
    const std::vector<Row> rows = {
        {[&] { a.PrepareAudioInstance(std::vector<H5AudioPrepareData>{{"x.mp3", true}, {"y.wav", false}}); },
         "PREPARE_AUDIO_INSTANCE",
         R"({"options":[{"url":"x.mp3","isLong":true},{"url":"y.wav","isLong":false}]})"},
        {[&] { a.PrepareAudioInstance(std::nullopt); }, "PREPARE_AUDIO_INSTANCE", R"({"options":null})"},
        {[&] { a.ClearCacheAudioFiles(std::nullopt); }, "CLEAR_CACHE_AUDIO", R"({"ignores":[]})"},
        {[&] { a.ClearCacheAudioFiles(std::vector<std::string>{"p", "q"}); }, "CLEAR_CACHE_AUDIO",
         R"({"ignores":["p","q"]})"},
        {[&] { a.SetVolume(u, 0.5f); }, "SET_VOLUME", R"({"url":")" + u + R"(","volume":0.5})"},
        {[&] { a.SetVolume(u, 0.1f); }, "SET_VOLUME", R"({"url":")" + u + R"(","volume":0.10000000149011612})"},
        {[&] { a.SetLoop(u, true); }, "SET_LOOP", R"({"url":")" + u + R"(","loop":true})"},
        {[&] { a.Play(u); }, "PLAY", R"({"url":")" + u + R"("})"},
        {[&] { a.Pause(u); }, "PAUSE", R"({"url":")" + u + R"("})"},
        {[&] { a.Stop(u); }, "STOP", R"({"url":")" + u + R"("})"},
        {[&] { a.Seek(u, 1.5f); }, "SEEK", R"({"url":")" + u + R"(","position":1.5})"},
        {[&] { a.Seek("", -3.f); }, "SEEK", R"({"url":"","position":-3.0})"},
        {[&] { a.Destroy(u); }, "DESTROY", R"({"url":")" + u + R"("})"},
        {[&] { a.PlayBgm(u); }, "PLAY_BGM", R"({"url":")" + u + R"("})"},
        {[&] { a.StopBgm(); }, "STOP_BGM", ""},
        {[&] { a.PreDownloadAudioFiles(std::nullopt, nullptr, nullptr); }, "PRE_DOWNLOAD_AUDIO_FILES",
         R"({"urls":null,"call_back_id":1})"},
        {[&] { a.PreDownloadAudioFiles(std::vector<std::string>{"a", "b"}, nullptr, nullptr); },
         "PRE_DOWNLOAD_AUDIO_FILES", R"({"urls":["a","b"],"call_back_id":2})"},
    };
    for (const Row& row : rows) {
      script_->calls.clear();
      row.call();
      // This has to be an ASSERT: the lines after it read the last recorded call, which doesn't
      // exist if nothing was sent.
      ASSERT_EQ(script_->calls.size(), 1u) << row.method;
      EXPECT_EQ(script_->LastMethod(), row.method);
      EXPECT_EQ(script_->LastJson(), row.json) << row.method;
    }
    // The two pre-download requests were never answered and are still registered. Forgetting them
    // also restarts the ids, which the next channel's rows need in order to see 1 and 2 again.
    CallBackHandler::ResetForTests();

    // The queries go to the bridge's own operations, unchanged.
    script_->volume = 0.25f;
    script_->currentTime = 12.5f;
    // A negative length must come back as it is, not clamped to zero.
    script_->clipLength = -1.f;
    EXPECT_EQ(a.GetVolume(u), 0.25f);
    EXPECT_EQ(a.GetCurrentTime(u), 12.5f);
    EXPECT_EQ(a.GetClipLength(u), -1.f);
  }
}

TEST_F(MiniGameAudioTest, CacheSizeOnWechatAndOppoIsAskedAtOnceAndWidened) {
  for (AppChannel channel : {AppChannel::WeChat_ASC, AppChannel::Oppo_ASC}) {
    OrvexH5Audio::ResetForTests();
    OrvexH5Audio& a = FacadeWithScript(channel);
    a.GetCacheSizeAsync(nullptr);
    EXPECT_TRUE(script_->queries.empty()) << "no callback: no bridge call";
    // This value just fits a signed 32-bit integer. Widening must keep the sign; read as unsigned
    // it would become 2294967296.
    script_->cacheSize = -2'000'000'000;
    std::optional<int64_t> size;
    a.GetCacheSizeAsync([&](int64_t s) { size = s; });
    // No frame is run between the request and this check, so the callback must have run inside the
    // call. The optional tells "never called" apart from a size of 0.
    EXPECT_EQ(size, std::optional<int64_t>(-2'000'000'000)) << "answered before returning";
    EXPECT_EQ(script_->calls.size(), 1u) << "only INIT went through JS_CallMethod";
  }
}

TEST_F(MiniGameAudioTest, VivoCacheSizeIsAnsweredLaterByTheMatchingId) {
  OrvexH5Audio& a = FacadeWithScript(AppChannel::Vivo_TREL);
  std::vector<int64_t> sizes;
  a.GetCacheSizeAsync([&](int64_t s) { sizes.push_back(s); });
  EXPECT_TRUE(sizes.empty());
  EXPECT_EQ(script_->LastMethod(), "GET_CACHE_SIZE");
  EXPECT_EQ(script_->LastJson(), R"({"call_back_id":1})");
  ScriptedPageScript::AnswerCacheSize(R"({"call_back_id":2,"size":5})");  // no such request
  // 9000000000 doesn't fit in 32 bits, so the size has to be read from the answer as a 64-bit
  // number.
  ScriptedPageScript::AnswerCacheSize(R"({"call_back_id":1,"size":9000000000})");
  ScriptedPageScript::AnswerCacheSize(R"({"call_back_id":1,"size":1})");  // answered already
  // The answers travel through the message channel, so the engine runs some frames before the
  // result is checked. The single entry then shows that the unknown id 2 and the repeated id 1
  // were both dropped.
  Frames(5);
  EXPECT_EQ(sizes, (std::vector<int64_t>{9000000000}));
}

TEST_F(MiniGameAudioTest, PreDownloadAnswersReachTheirCallbacksWithTheFixedText) {
  OrvexH5Audio& a = FacadeWithScript(AppChannel::WeChat);
  std::vector<std::string> seen;
  // The name is copied into both callbacks because they run after this lambda has returned, when a
  // reference to its parameter would no longer be valid.
  auto request = [&](const std::string& name) {
    a.PreDownloadAudioFiles(
        std::vector<std::string>{name}, [&, name] { seen.push_back(name + " ok"); },
        [&, name](const std::string& e) { seen.push_back(name + " fail: " + e); });
  };
  request("one");  // id 1
  request("two");  // id 2
  request("three");  // id 3
  ScriptedPageScript::AnswerPreDownload(R"({"call_back_id":2,"success":false,"error":"disk full"})");
  ScriptedPageScript::AnswerPreDownload(R"({"call_back_id":"1","success":true})");  // id as a string
  Frames(5);
  // The order follows the answers, not the requests. The script's own "disk full" is replaced by
  // the fixed text, and the id "1" in quotes is accepted as 1.
  EXPECT_EQ(seen, (std::vector<std::string>{"two fail: " + std::string(H5AudioTexts::PreDownloadFailed), "one ok"}));

  // Bad answers raise inside the answer operation and leave the handler waiting.
  auto* backEnd = dynamic_cast<PageScriptH5Audio*>(a.BackEnd());
  // The back-end is called directly here, so the exception reaches the test; through the message
  // channel it would only be logged.
  ASSERT_NE(backEnd, nullptr);
  // The id may be a quoted whole number, but "x3" and 3.5 are refused, and success must be a real
  // boolean: neither "true" nor 1 will do.
  for (const char* bad : {R"({"call_back_id":3,"success":"true"})", R"({"call_back_id":3,"success":1})",
                          R"({"call_back_id":3})", R"({"success":true})", R"({"call_back_id":"x3","success":true})",
                          R"({"call_back_id":3.5,"success":true})", R"([3,true])", "not json", ""}) {
    EXPECT_ANY_THROW(backEnd->OnPreDownloadAudioFilesCallBack(bad)) << bad;
    // An answer must be read completely before the handler's entry is taken out. Otherwise a valid
    // id with a bad success value would use up request three without answering it.
    EXPECT_TRUE(CallBackHandler::IsRegistered(3)) << bad;
  }
  EXPECT_EQ(seen.size(), 2u);
  // Through the message channel a bad answer is logged and the next one still goes on.
  ScriptedPageScript::AnswerPreDownload("{broken");
  ScriptedPageScript::AnswerPreDownload(R"({"call_back_id":3,"success":true})");
  Frames(5);
  EXPECT_EQ(seen.back(), "three ok");
}

TEST_F(MiniGameAudioTest, MutatedAnswersNeverCrash) {
  OrvexH5Audio& a = FacadeWithScript(AppChannel::VivoMini);
  auto* vivo = dynamic_cast<VivoH5Audio*>(a.BackEnd());
  ASSERT_NE(vivo, nullptr);
  const std::string seeds[] = {R"({"call_back_id":1,"success":true})", R"({"call_back_id":"2","size":-7})"};
  // The fixed seed makes the same 600 texts on every run, so a failure can be repeated.
  test_support::SeededBits bits(46);
  int calls = 0;
  for (int i = 0; i < 600; ++i) {
    // Only pre-download handlers are registered, so a size answer that hits a live id also meets a
    // handler of the other kind, which must not crash either.
    a.PreDownloadAudioFiles(std::vector<std::string>{"u"}, [&] { ++calls; }, [&](const std::string&) { ++calls; });
    std::string text = seeds[i % 2];
    const size_t edits = 1 + bits.Below(4);
    // An erase can leave the text empty, and then there is no position left to pick.
    for (size_t e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = bits.Below(text.size());
      // A random byte may break the encoding, an erase removes up to three characters, and an
      // insert adds one of twelve JSON characters, which keeps many texts close to valid.
      switch (bits.Below(3)) {
        case 0: text[at] = static_cast<char>(bits.Below(256)); break;
        case 1: text.erase(at, 1 + bits.Below(3)); break;
        default: text.insert(at, 1, "{}[]\",:0-9e."[bits.Below(12)]); break;
      }
    }
    // A raised std::exception is an accepted result for a damaged text; a crash or an exception of
    // another type is not.
    try {
      if (i % 2) vivo->OnGetCacheSizeCallBack(text);
      else vivo->OnPreDownloadAudioFilesCallBack(text);
    } catch (const std::exception&) {
    }
  }
  // Each request may be answered at most once, by success or failure, so 600 requests give at most
  // 600 calls.
  EXPECT_LE(calls, 600);
}

}  // namespace
