// JSON in and out: the writer's default form, the records' members, the typed API answer,
// the reader's strictness and bounds, and damaged record text that never crashes a reader.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/archive/archive_records.h"
#include "platform/sdk/channel_vocabulary.h"
#include "platform/sdk/kv_items.h"
#include "platform/sdk/sdk_records.h"
#include "platform/sdk/x_json.h"
#include "tests/support/seeded_bits.h"

namespace {

using namespace Orvex;

template <typename T>
std::string ThereAndBack(const T& value) {
  return XJson::ToJson(XJson::FromJson<T>(XJson::ToJson(value)));
}

::testing::AssertionResult FailsAt(const std::function<void()>& read, const std::string& where) {
  try {
    read();
  } catch (const JsonReadError& e) {
    if (std::string(e.what()).find(where) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the error does not name " << where << ": " << e.what();
  }
  return ::testing::AssertionFailure() << "read without an error";
}

TEST(XJson, WritesCompactTextWithAbsentAsNullAndMapsByTheirKeysText) {
  EXPECT_EQ(XJson::ToJson(AreaData{}),
            R"({"country":null,"short_name":null,"province":null,"city":null,"area":null,)"
            R"("isp":null,"net":null,"ip":null,"code":0,"desc":null})");
  EXPECT_EQ(XJson::ToJson(std::map<int, std::string>{{2, "b"}, {-1, "a"}}), R"({"-1":"a","2":"b"})");
  EXPECT_EQ(XJson::ToJson(std::map<BuildType, int>{{BuildType::Beta, 1}}), R"({"Beta":1})");
  EXPECT_EQ(XJson::ToJson(std::vector<std::optional<std::string>>{"x", std::nullopt}), R"(["x",null])");
  EXPECT_EQ(XJson::ToJson(0.1f), "0.1") << "a float as the float it is";
  EXPECT_EQ(XJson::ToJson(std::nan("")), R"("NaN")");
  EXPECT_EQ(XJson::ToJson(std::any()), "null");
  EXPECT_EQ(XJson::ToJson(std::string("caf\xC3\xA9")), "\"caf\xC3\xA9\"") << "UTF-8 as it is";
  EXPECT_NO_THROW((void)XJson::ToJson(std::string("bad \xFF byte"))) << "replaced, never refused";
  EXPECT_EQ(XJson::ToJson(KVItems{{"level", 3}, {BuildType::RC, true}, {"note", nullptr}}),
            R"({"level":3,"RC":true,"note":null})");
}

TEST(XJson, TheAreaRecordHasExactlyItsTenKeysInOrder) {
  const engine::OrderedJson doc = engine::OrderedJson::parse(XJson::ToJson(AreaData{}));
  std::vector<std::string> keys;
  for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"country", "short_name", "province", "city", "area",
                                             "isp", "net", "ip", "code", "desc"}));
}

TEST(XJson, EveryRecordComesBackAsItWent) {
  AreaData area{"Iceland", "IS", "Capital", "Reykjavik", "101", "isp", "wifi", "10.0.0.1", 200, "ok"};
  XRsp<AreaData> wrapped;
  wrapped.ret = "00";
  wrapped.result = std::make_shared<AreaData>(area);
  InitSdkRsp init;
  init.ret = "01";
  init.error = std::nullopt;
  init.result = std::make_shared<InitSdkRsp>();
  MPushReqItemsRsp push;
  push.success = true;
  push.result = MPushReqItemsData{std::vector<MPushContent>{{"n", "i", 9007199254740993}, {}}};
  ShareAppSuccessResult share({{"videoId", int64_t{42}}, {"ratio", 0.5}, {"tag", std::string("t")},
                               {"gone", std::any()}, {"ok", true}});
  HttpPostSuccessResult post{"{\"a\":1}", {{"Content-Type", "json"}}, 200};
  ZandrArchiveModel<ZandrArchiveReqAllKeyData> keys;
  keys.ret = "0";
  keys.data = ZandrArchiveReqAllKeyData{std::vector<ArchiveKeyInfo>{{"save", 3}, {"pets", -1}}, 2};
  ZandrArchiveModel<ZandrArchiveReq64KData> one;
  one.data = ZandrArchiveReq64KData{7, "save", std::string(70000, 'z')};
  GetCloudArchiveDataRsp dataRsp{true, std::nullopt, GetCloudArchiveDataRspData{"k", 5, "c"}};
  Zandr::Model::User user{1718000000000, 77, "Ada", std::nullopt};

  struct Case {
    const char* name;
    std::string json;
    std::string back;
  } cases[] = {
      {"XRsp<AreaData>", XJson::ToJson(wrapped), ThereAndBack(wrapped)},
      {"InitSdkRsp", XJson::ToJson(init), ThereAndBack(init)},
      {"AreaData", XJson::ToJson(area), ThereAndBack(area)},
      {"RankData", XJson::ToJson(RankData{"r", "c", "g", 50}), ThereAndBack(RankData{"r", "c", "g", 50})},
      {"RankingInfo", XJson::ToJson(RankingInfo{"r", {}, "g", 5}), ThereAndBack(RankingInfo{"r", {}, "g", 5})},
      {"RankResponseInfo", XJson::ToJson(RankResponseInfo{"u", "99", "r", {}}), ThereAndBack(RankResponseInfo{"u", "99", "r", {}})},
      {"UpScore", XJson::ToJson(UpScore{"r", "c", "g", -3, "x"}), ThereAndBack(UpScore{"r", "c", "g", -3, "x"})},
      {"ImRankData", XJson::ToJson(ImRankData{1, "v", 2, "z", "e"}), ThereAndBack(ImRankData{1, "v", 2, "z", "e"})},
      {"ImRankListInfo", XJson::ToJson(ImRankListInfo{"t", 3, "friend", "pts", "Top", "z"}), ThereAndBack(ImRankListInfo{"t", 3, "friend", "pts", "Top", "z"})},
      {"ShareTaskDetailInfo", XJson::ToJson(ShareTaskDetailInfo{"u", {}}), ThereAndBack(ShareTaskDetailInfo{"u", {}})},
      {"ShareAppSuccessResult", XJson::ToJson(share), ThereAndBack(share)},
      {"GameClubDataByType", XJson::ToJson(GameClubDataByType{6, 12}), ThereAndBack(GameClubDataByType{6, 12})},
      {"MPushReqItemsRsp", XJson::ToJson(push), ThereAndBack(push)},
      {"MPushClickItemRsp", XJson::ToJson(MPushClickItemRsp{false, "no"}), ThereAndBack(MPushClickItemRsp{false, "no"})},
      {"ZandrAddress", XJson::ToJson(ZandrAddress{}), ThereAndBack(ZandrAddress{})},
      {"ZandrApiResponse<AreaData>", XJson::ToJson(ZandrApiResponse<AreaData>(HttpPostSuccessResult{XJson::ToJson(area), {}, 200})),
       ThereAndBack(ZandrApiResponse<AreaData>(HttpPostSuccessResult{XJson::ToJson(area), {}, 200}))},
      {"HttpPostSuccessResult", XJson::ToJson(post), ThereAndBack(post)},
      {"PavliLoginResult", XJson::ToJson(PavliLoginResult{"u", "n", "t"}), ThereAndBack(PavliLoginResult{"u", "n", "t"})},
      {"User", XJson::ToJson(user), ThereAndBack(user)},
      {"Account", XJson::ToJson(Zandr::Model::Account{}), ThereAndBack(Zandr::Model::Account{})},
      {"ArchiveDataItem", XJson::ToJson(ArchiveDataItem{"k", 2, "d"}), ThereAndBack(ArchiveDataItem{"k", 2, "d"})},
      {"GetCloudArchiveDataRsp", XJson::ToJson(dataRsp), ThereAndBack(dataRsp)},
      {"GetCloudArchiveKeysRsp", XJson::ToJson(GetCloudArchiveKeysRsp{false, "e", std::nullopt}), ThereAndBack(GetCloudArchiveKeysRsp{false, "e", std::nullopt})},
      {"ZandrArchiveModel<ReqAllKey>", XJson::ToJson(keys), ThereAndBack(keys)},
      {"ZandrArchiveModel<Req64K>", XJson::ToJson(one), ThereAndBack(one)},
      {"KVItems", XJson::ToJson(KVItems{{"a", 1}, {"b", 2.5}, {"c", "t"}, {"d", false}}),
       ThereAndBack(KVItems{{"a", 1}, {"b", 2.5}, {"c", "t"}, {"d", false}})},
  };
  for (const Case& c : cases) EXPECT_EQ(c.back, c.json) << c.name;

  // Spot checks of the members' spelling and nesting.
  EXPECT_EQ(XJson::ToJson(init), R"({"ret":"01","error":null,"result":{"ret":"","error":"","result":null}})");
  EXPECT_EQ(XJson::ToJson(ZandrAddress{}),
            R"({"ServiceBaseAddress":null,"UserApiBaseAddress":null,"ToolsApiBaseAddress":""})");
  EXPECT_EQ(XJson::ToJson(post),
            R"({"Data":"{\"a\":1}","Header":{"Content-Type":"json"},"StateCode":200})");
  EXPECT_EQ(XJson::ToJson(keys),
            R"({"ret":"0","data":{"keys":[{"key":"save","version":3},{"key":"pets","version":-1}],"count":2}})");
}

TEST(XJson, TheApiAnswerReadsItsBodyOnlyOn200) {
  struct Case {
    int64_t status;
    std::string body;
    bool success;
    bool body_read;
  } cases[] = {
      {200, R"({"ret":"00","data":{"key":"save","version":4,"content":"c"}})", true, true},
      {201, R"({"ret":"00","data":{"key":"save","version":4,"content":"c"}})", false, false},
      {500, R"({"ret":"99"})", false, false},
      {404, "<html>not found</html>", false, false},
  };
  using Model = ZandrArchiveModel<ZandrArchiveReq64KData>;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const HttpPostSuccessResult http{c.body, {{"X-Trace", "1"}}, c.status};
    ZandrApiResponse<Model> typed(http);  // a 404 page is never parsed, so nothing raises
    EXPECT_EQ(typed.IsSuccess(), c.success);
    EXPECT_EQ(typed.StateCode(), c.status);
    EXPECT_EQ(typed.BodyString(), c.body);
    EXPECT_EQ(typed.Body.has_value(), c.body_read);
    EXPECT_EQ(typed.HttpResponse.Header.at("x-trace"), "1") << "header names ignore case";
    const ZandrApiResponse<> plain(http);
    EXPECT_EQ(plain.ToResponse<Model>().Body.has_value(), c.body_read);
  }
  const ZandrApiResponse<Model> ok(HttpPostSuccessResult{cases[0].body, {}, 200});
  EXPECT_EQ(ok.Body->data->version, 4);
  EXPECT_EQ(*ok.Body->data->key, "save");
  EXPECT_EQ(ZandrApiResponse<>(HttpPostSuccessResult{cases[0].body, {}, 500}).ReadBodyAs<Model>().ret, "00");

  EXPECT_THROW(ZandrApiResponse<Model>(HttpPostSuccessResult{"<html>", {}, 200}), JsonReadError)
      << "a 200 that is not JSON raises the reader's error";
}

TEST(XJson, SmallAccessorsOfTheRecords) {
  const XRsp<> fresh;
  EXPECT_EQ(fresh.ret, "");
  EXPECT_EQ(fresh.error, "");
  EXPECT_FALSE(fresh.IsOK());
  for (const char* code : {"00", "000", "0", "OK"}) {
    XRsp<> r;
    r.ret = code;
    EXPECT_EQ(r.IsOK(), std::string(code) == std::string(SdkTexts::OkResultCode)) << code;
  }
  XRsp<> absent;
  absent.ret = std::nullopt;
  EXPECT_FALSE(absent.IsOK());

  EXPECT_EQ(ShareAppSuccessResult().GetVideoId(), "");
  EXPECT_EQ(ShareAppSuccessResult({{"videoId", int64_t{123}}}).GetVideoId(), "123");
  EXPECT_EQ(ShareAppSuccessResult({{"videoId", std::string("v7")}}).GetVideoId(), "v7");
  EXPECT_EQ(ShareAppSuccessResult({{"videoId", std::any()}}).GetVideoId(), "");
  EXPECT_EQ(XJson::FromJson<ShareAppSuccessResult>(R"({"Data":{"videoId":42}})").GetVideoId(), "42");
  EXPECT_EQ(ZandrAddress().ToolsApiBaseAddress, "");
  EXPECT_FALSE(ZandrAddress().ServiceBaseAddress.has_value());
}

TEST(XJson, ReadsLenientlyAboutPresenceAndStrictlyAboutTypes) {
  const auto rank = XJson::FromJson<RankData>(R"({"maxRank":7,"rankId":null,"extra":"ignored"})");
  EXPECT_EQ(rank.maxRank, 7);
  EXPECT_FALSE(rank.rankId.has_value());
  EXPECT_FALSE(rank.groupId.has_value()) << "missing keeps its initial value";
  XRsp<> nullText = XJson::FromJson<XRsp<>>(R"({"ret":null})");
  EXPECT_FALSE(nullText.ret.has_value());
  EXPECT_EQ(XJson::FromJson<HttpPostSuccessResult>(R"({"Data":null,"StateCode":3})").Data, "");

  struct Case {
    const char* name;
    std::function<void()> read;
    const char* where;
  } cases[] = {
      {"textForNumber", [] { (void)XJson::FromJson<AreaData>(R"({"code":"200"})"); }, "$.code"},
      {"fraction", [] { (void)XJson::FromJson<AreaData>(R"({"code":1.5})"); }, "$.code"},
      {"nullNumber", [] { (void)XJson::FromJson<AreaData>(R"({"code":null})"); }, "$.code"},
      {"notAnObject", [] { (void)XJson::FromJson<AreaData>("[1]"); }, "expected an object"},
      {"int32Overflow", [] { (void)XJson::FromJson<RankData>(R"({"maxRank":2147483648})"); }, "$.maxRank"},
      {"int64Overflow", [] { (void)XJson::FromJson<AreaData>(R"({"code":18446744073709551615})"); }, "out of range"},
      {"boolAsText", [] { (void)XJson::FromJson<MPushClickItemRsp>(R"({"success":"true"})"); }, "$.success"},
      {"nested", [] { (void)XJson::FromJson<MPushReqItemsRsp>(R"({"result":{"contents":[{},{"name":5}]}})"); },
       "$.result.contents[1].name"},
      {"notJson", [] { (void)XJson::FromJson<AreaData>("{\"code\":"); }, "not JSON"},
      {"empty", [] { (void)XJson::FromJson<AreaData>(""); }, "not JSON"},
      {"numberOverflow", [] { (void)XJson::FromJson<AreaData>(R"({"code":1e400})"); }, "not JSON"},
      {"enumKey", [] { (void)XJson::FromJson<std::map<BuildType, int>>(R"({"Gold":1})"); }, "Gold"},
      {"nestedBag", [] { (void)XJson::FromJson<KVItems>(R"({"a":{"b":1}})"); }, "$.a"},
  };
  for (const Case& c : cases) EXPECT_TRUE(FailsAt(c.read, c.where)) << c.name;
}

TEST(XJson, OutsideTextIsBoundedBeforeItIsRead) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_TRUE(FailsAt([&] { (void)XJson::FromJson<engine::Json>(deep); }, "deeper"));
  EXPECT_TRUE(FailsAt([&] { (void)XJson::FromJson<AreaData>("{\"a\":" + deep + "}"); }, "deeper"));
  const std::string justDeepEnough = std::string(SdkTexts::MaxJsonDepth, '[') +
                                     std::string(SdkTexts::MaxJsonDepth, ']');
  EXPECT_NO_THROW((void)XJson::FromJson<engine::Json>(justDeepEnough));
  // Brackets inside a text are not nesting.
  const std::string inText = R"({"country":")" + std::string(1000, '[') + R"(\"{"})";
  EXPECT_EQ(XJson::FromJson<AreaData>(inText).country->size(), 1002u);

  const std::string longText = "\"" + std::string(SdkTexts::MaxJsonBytes, 'x') + "\"";
  EXPECT_TRUE(FailsAt([&] { (void)XJson::FromJson<std::string>(longText); }, "longer than"));
}

// Damages JSON text: changed, added and dropped bytes, repeated slices, runs of openings, cuts.
class Mutator {
 public:
  explicit Mutator(uint64_t seed) : bits_(seed) {}
  size_t Below(size_t n) { return bits_.Below(n); }

  std::string Mutate(std::string text) {
    static const char kBytes[] = "{}[]\",:0123456789-.eE+ntrufalse\\\xC3\xFF\x00";
    const int edits = 1 + static_cast<int>(Below(4));
    for (int i = 0; i < edits; ++i) {
      const size_t at = Below(text.size() + 1);
      switch (Below(6)) {
        case 0:
          if (!text.empty()) text[Below(text.size())] = kBytes[Below(sizeof kBytes - 1)];
          break;
        case 1: text.insert(at, 1, kBytes[Below(sizeof kBytes - 1)]); break;
        case 2:
          if (!text.empty()) text.erase(Below(text.size()), 1 + Below(8));
          break;
        case 3: {  // repeat a slice
          const size_t from = Below(text.size());
          text.insert(at, text.substr(from, Below(32)));
          break;
        }
        case 4: text.insert(at, std::string(1 + Below(200), Below(2) ? '[' : '{')); break;
        default: text.resize(Below(text.size() + 1)); break;
      }
    }
    return text;
  }

 private:
  test_support::SeededBits bits_;
};

TEST(XJson, DamagedRecordTextEitherReadsOrRaisesTheReadersError) {
  AreaData area{"c", "s", "p", "ci", "a", "i", "n", "1.2.3.4", 200, "d"};
  MPushReqItemsRsp push;
  push.success = true;
  push.result = MPushReqItemsData{std::vector<MPushContent>{{"n", "i", 5}, {"m", "j", 6}}};
  ZandrArchiveModel<ZandrArchiveReqAllKeyData> keys;
  keys.ret = "0";
  keys.data = ZandrArchiveReqAllKeyData{std::vector<ArchiveKeyInfo>{{"save", 3}}, 1};

  struct Reader {
    const char* name;
    std::string sample;
    std::function<void(const std::string&)> read;
  } readers[] = {
      {"AreaData", XJson::ToJson(area), [](const std::string& t) { (void)XJson::FromJson<AreaData>(t); }},
      {"MPushReqItemsRsp", XJson::ToJson(push), [](const std::string& t) { (void)XJson::FromJson<MPushReqItemsRsp>(t); }},
      {"ZandrArchiveModel", XJson::ToJson(keys),
       [](const std::string& t) { (void)XJson::FromJson<ZandrArchiveModel<ZandrArchiveReqAllKeyData>>(t); }},
      {"ShareAppSuccessResult", R"({"Data":{"videoId":42,"x":[1,{"y":null}]}})",
       [](const std::string& t) { (void)XJson::FromJson<ShareAppSuccessResult>(t).GetVideoId(); }},
      {"KVItems", R"({"a":1,"b":"t","c":true,"d":null,"e":1.5})",
       [](const std::string& t) { (void)XJson::FromJson<KVItems>(t); }},
      {"ZandrApiResponse", "{\"ret\":\"00\",\"data\":{\"keys\":[],\"count\":0}}",
       [](const std::string& t) {
         (void)ZandrApiResponse<ZandrArchiveModel<ZandrArchiveReqAllKeyData>>(HttpPostSuccessResult{t, {}, 200});
       }},
  };
  for (const Reader& r : readers) {
    Mutator mutator(0xC0FFEE);
    int read = 0, refused = 0;
    for (int i = 0; i < 1500; ++i) {
      const std::string text = mutator.Mutate(r.sample);
      try {
        r.read(text);
        ++read;
      } catch (const JsonReadError&) {
        ++refused;
      } catch (const std::exception& e) {
        ADD_FAILURE() << r.name << ": another kind of failure for " << text << ": " << e.what();
      }
    }
    EXPECT_GT(refused, 0) << r.name;
    EXPECT_GT(read + refused, 0) << r.name;
  }
}

}  // namespace
