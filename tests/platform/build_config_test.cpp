// The build configuration, its secrets, the channel tables (publisher ids, overseas edition),
// the asset-pack paths and the WeChat touch-input adapter.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/asset_settings.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/io/log.h"
#include "platform/sdk/common_tool.h"
#include "platform/sdk/platform_types.h"
#include "platform/sdk/sdk_texts.h"
#include "platform/sdk/wx_touch_input_adapter.h"
#include "tests/platform/platform_test_support.h"

namespace {

using namespace Orvex;
using platform_test::PlatformTest;

// A label handed to Parse beside the text itself. The refusal test looks for it in each error
// message, so it has to be a text that no message would contain by chance.
constexpr const char* kSource = "test/AppConfigAsset.json";

// Adds nothing to its base; the helpers called below without a qualifier, such as WriteConfig,
// WriteSecrets, UseChannel, Data and Packaged, are inherited from PlatformTest.
class BuildConfigTest : public PlatformTest {};

// Reaches the defaults in two ways, through a constructed asset and through a parsed document, and
// both must agree: Parse leaves a field that the document omits at the value a new asset has.
TEST_F(BuildConfigTest, ANewConfigurationHoldsTheValuesOfANewAsset) {
  const AppConfigAsset asset;
  EXPECT_EQ(asset.CHANNEL, AppChannel::Tez);
  EXPECT_EQ(asset.BUILD_TYPE, BuildType::Release);
  // -1 is also what ZandrChannels::GetChannelID answers for a channel without an id, so a default
  // of 0 would read as a real id.
  EXPECT_EQ(asset.BYTE_DANCE_ANDROID_CHANNEL_ID, -1);
  EXPECT_EQ(asset.DOUYIN_TREL_CHANNEL_ID, -1);
  EXPECT_EQ(asset.KUAISHOU_TREL_CHANNEL_ID, -1);
  EXPECT_TRUE(asset.KUAISHOU_GE_IS_ON);
  EXPECT_TRUE(asset.BYTE_DANCE_GE_IS_ON);
  // The two version defaults differ, 1 for Kuaishou and 0 for ByteDance. Giving both the same
  // starting number fails here and again for the parsed asset.
  EXPECT_EQ(asset.KUAISHOU_GE_VERSION, 1);
  EXPECT_EQ(asset.BYTE_DANCE_GE_VERSION, 0);
  EXPECT_EQ(asset.BYTE_DANCE_VIDEO_AD_ID, SdkTexts::SharedDefault);
  EXPECT_EQ(asset.BYTE_DANCE_GE_AES_KEY, SdkTexts::SharedDefault);

  // A document naming only the channel reads the same.
  const AppConfigAsset parsed = AppConfigAsset::Parse(R"({"CHANNEL": "Tez"})", kSource);
  // These fields may be left out, whereas a document without CHANNEL is refused, as the
  // missingChannel case further down shows.
  EXPECT_EQ(parsed.BUILD_TYPE, BuildType::Release);
  EXPECT_EQ(parsed.KUAISHOU_GE_VERSION, 1);
  EXPECT_EQ(parsed.BYTE_DANCE_GE_VERSION, 0);
  EXPECT_EQ(parsed.DOUYIN_TREL_CHANNEL_ID, -1);
}

TEST_F(BuildConfigTest, TheSixteenFieldsInOrderEachReadFromItsOwnMember) {
  const std::vector<std::string_view> expected = {
      "CHANNEL", "BYTE_DANCE_VIDEO_AD_ID", "BYTE_DANCE_INTERS_AD_ID", "VERSION", "BUILD_TYPE",
      "BUILD_DATE_TIME", "BYTE_DANCE_ANDROID_CHANNEL_ID", "DOUYIN_TREL_CHANNEL_ID",
      "KUAISHOU_TREL_CHANNEL_ID", "KUAISHOU_GE_IS_ON", "KUAISHOU_GE_ACCESS_TOKEN",
      "KUAISHOU_GE_VERSION", "BYTE_DANCE_GE_IS_ON", "BYTE_DANCE_GE_ACCESS_TOKEN",
      "BYTE_DANCE_GE_AES_KEY", "BYTE_DANCE_GE_VERSION"};
  // The whole list is compared at once, order included, so a field that is added, dropped or moved
  // fails here. The bundled-content test walks the same list to look for secrets.
  EXPECT_EQ(AppConfigAsset::FieldNames(), expected);
  // These three names are the ones Parse must refuse in the bundled document and ParseSecrets
  // accepts from the data folder. VERSION serves as the counter-example.
  for (std::string_view secret :
       {"KUAISHOU_GE_ACCESS_TOKEN", "BYTE_DANCE_GE_ACCESS_TOKEN", "BYTE_DANCE_GE_AES_KEY"})
    EXPECT_TRUE(AppConfigAsset::IsSecretField(secret)) << secret;
  EXPECT_FALSE(AppConfigAsset::IsSecretField("VERSION"));

  // Every value distinct, so a member read into the wrong field shows.
  const AppConfigAsset a = AppConfigAsset::Parse(R"({
      "CHANNEL": "Oppo_TREL", "BYTE_DANCE_VIDEO_AD_ID": "video", "BYTE_DANCE_INTERS_AD_ID": "inters",
      "VERSION": "2.3.4", "BUILD_TYPE": "Beta", "BUILD_DATE_TIME": "20240102-0304",
      "BYTE_DANCE_ANDROID_CHANNEL_ID": 11, "DOUYIN_TREL_CHANNEL_ID": 12,
      "KUAISHOU_TREL_CHANNEL_ID": 13, "KUAISHOU_GE_IS_ON": false, "KUAISHOU_GE_VERSION": 14,
      "BYTE_DANCE_GE_IS_ON": false, "BYTE_DANCE_GE_VERSION": 15})",
                                                 kSource);
  // The numbers run from 11 to 15 in field order, so two swapped members cannot both pass. Both
  // switches are false and the build type is Beta because the defaults are true and Release; a
  // field that was never read would show. The secrets are absent since Parse rejects them.
  EXPECT_EQ(a.CHANNEL, AppChannel::Oppo_TREL);
  EXPECT_EQ(a.BYTE_DANCE_VIDEO_AD_ID, "video");
  EXPECT_EQ(a.BYTE_DANCE_INTERS_AD_ID, "inters");
  EXPECT_EQ(a.VERSION, "2.3.4");
  EXPECT_EQ(a.BUILD_TYPE, BuildType::Beta);
  EXPECT_EQ(a.BUILD_DATE_TIME, "20240102-0304");
  EXPECT_EQ(a.BYTE_DANCE_ANDROID_CHANNEL_ID, 11);
  EXPECT_EQ(a.DOUYIN_TREL_CHANNEL_ID, 12);
  EXPECT_EQ(a.KUAISHOU_TREL_CHANNEL_ID, 13);
  EXPECT_FALSE(a.KUAISHOU_GE_IS_ON);
  EXPECT_EQ(a.KUAISHOU_GE_VERSION, 14);
  EXPECT_FALSE(a.BYTE_DANCE_GE_IS_ON);
  EXPECT_EQ(a.BYTE_DANCE_GE_VERSION, 15);
}

TEST_F(BuildConfigTest, TheChannelVocabularyKeepsItsNumbersGapsAndNames) {
  const auto& channels = Halden::EnumTraits<AppChannel>::kEntries;
  ASSERT_EQ(std::size(channels), 23u);
  // The table has to be in numeric order without gaps: entry 0 is 1 and entry 22 is 23. A channel
  // inserted in the middle would shift the numbers after it and fail from that entry on.
  for (size_t i = 0; i < std::size(channels); ++i)
    EXPECT_EQ(Halden::EnumValue(channels[i].value), static_cast<int32_t>(i + 1)) << channels[i].name;
  EXPECT_EQ(ParseAppChannel("Kuaishou_TREL_Android"), AppChannel::Kuaishou_TREL_Android);
  EXPECT_EQ(ParseAppChannel("PavliGoogle"), AppChannel::PavliGoogle);
  EXPECT_EQ(Halden::EnumValue(BuildType::RC), 3);

  // Unlike the channels above, these numbers have gaps, so position says nothing about value. The
  // test therefore checks the count, ten chosen members and the numbers that must stay free.
  const auto& names = Halden::EnumTraits<ChannelName>::kEntries;
  EXPECT_EQ(std::size(names), 56u);
  struct Spot {
    ChannelName member;
    int32_t value;
    // The name is the member's exact spelling. An identifier cannot begin with a digit, so _360
    // carries an underscore, and that underscore belongs to the text EnumToString returns.
    const char* name;
  } spots[] = {{ChannelName::Unknown, -1, "Unknown"},       {ChannelName::Tezrin, 1000, "Tezrin"},
               {ChannelName::_360, 1003, "_360"},           {ChannelName::_4399, 1006, "_4399"},
               {ChannelName::HuaWei_Sea, 1182, "HuaWei_Sea"}, {ChannelName::_233LeYuan, 1208, "_233LeYuan"},
               {ChannelName::_7723_AD, 2018, "_7723_AD"},   {ChannelName::MiGu_KESTA, 2034, "MiGu_KESTA"},
               {ChannelName::Honor_Sea, 2037, "Honor_Sea"}, {ChannelName::WuFanYouXiTing, 2046, "WuFanYouXiTing"}};
  for (const Spot& s : spots) {
    EXPECT_EQ(Halden::EnumValue(s.member), s.value) << s.name;
    EXPECT_EQ(Halden::EnumToString(s.member), s.name);
  }
  // The cast yields an enum value even for a number that has no member, so EnumIsDefined has to
  // tell the two apart. Members sit between the gaps: 2034 is MiGu_KESTA, while 2033 and 2036 are
  // free.
  for (int32_t gap : {1002, 2001, 2002, 2031, 2032, 2033, 2036, 2040, 2041, 2042, 2043, 2044, 2045})
    EXPECT_FALSE(Halden::EnumIsDefined(static_cast<ChannelName>(gap))) << gap;
}

TEST_F(BuildConfigTest, ThePlatformsClassesRegisterUnderTheirFullNames) {
  // A registry local to the test, so the double registration below is judged on its own and leaves
  // no types behind for other tests.
  engine::TypeRegistry registry;
  RegisterPlatformTypes(registry);
  RegisterPlatformTypes(registry);  // at most once in effect
  const engine::RegisteredType* adapter = registry.GetTypeByFullName("Orvex.WXTouchInputAdapter");
  ASSERT_NE(adapter, nullptr);
  EXPECT_TRUE(adapter->IsComponent());
  // Lookup goes by the namespace-qualified name written with a dot; the bare class name must find
  // nothing.
  EXPECT_EQ(registry.GetTypeByFullName("WXTouchInputAdapter"), nullptr);
}

TEST_F(BuildConfigTest, ABrokenConfigurationIsRefusedNamingTheFileAndTheField) {
  // Each row is a document that Parse must refuse, with a piece of the message that has to appear.
  // Numbers are no substitute for names: 2 is the value of a channel, yet "CHANNEL": 2 is refused.
  // 3000000000 is whole but above the int32 maximum of 2147483647, so it gets a range message
  // rather than being cut down. A misspelt field is refused even beside a valid channel.
  struct Case {
    const char* name;
    const char* text;
    const char* says;
  } cases[] = {
      {"notJson", R"({"CHANNEL": "Tez",)", "not JSON"},
      {"empty", "", "not JSON"},
      {"notAnObject", R"(["Tez"])", "expected an object"},
      {"unknownChannel", R"({"CHANNEL": "Googel"})", "field \"CHANNEL\": unknown channel \"Googel\""},
      {"channelByNumber", R"({"CHANNEL": 2})", "field \"CHANNEL\": expected a channel name"},
      {"channelNameIsCaseExact", R"({"CHANNEL": "google"})", "unknown channel \"google\""},
      {"missingChannel", R"({"VERSION": "1.0"})", "field \"CHANNEL\": missing"},
      {"misspeltField", R"({"CHANNEL": "Google", "CHANEL": "Tez"})", "unknown field \"CHANEL\""},
      {"versionNumber", R"({"CHANNEL": "Tez", "VERSION": 3})", "field \"VERSION\": expected a text"},
      {"unknownBuildType", R"({"CHANNEL": "Tez", "BUILD_TYPE": "Gold"})", "field \"BUILD_TYPE\": unknown build type"},
      {"idNotWhole", R"({"CHANNEL": "Tez", "DOUYIN_TREL_CHANNEL_ID": 1.5})", "field \"DOUYIN_TREL_CHANNEL_ID\": expected a whole number"},
      {"idOutOfRange", R"({"CHANNEL": "Tez", "KUAISHOU_TREL_CHANNEL_ID": 3000000000})", "field \"KUAISHOU_TREL_CHANNEL_ID\": the number 3000000000 is out of range"},
      {"switchAsText", R"({"CHANNEL": "Tez", "KUAISHOU_GE_IS_ON": "true"})", "field \"KUAISHOU_GE_IS_ON\": expected true or false"},
      {"secretInTheContent", R"({"CHANNEL": "Tez", "BYTE_DANCE_GE_AES_KEY": "k"})", "field \"BYTE_DANCE_GE_AES_KEY\": is a secret"},
      {"tooDeep", R"({"CHANNEL": [[[[["Tez"]]]]]})", "deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT_THROW would check only the type, so the exception is caught by hand to read its text.
    // An exception of another type leaves the test body and is reported by the framework as a
    // failure.
    try {
      (void)AppConfigAsset::Parse(c.text, kSource);
      ADD_FAILURE() << "accepted";
    } catch (const AppConfigError& e) {
      const std::string what = e.what();
      // The source name and the field text are both required, since the message has to lead to the
      // place that needs correcting.
      EXPECT_NE(what.find(kSource), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

TEST_F(BuildConfigTest, TheBundledFileIsLoadedOnceAndAMissingOrBrokenOneNeverRunsAsAnotherChannel) {
  // Missing: every read fails, naming the file, rather than answering a default channel.
  EXPECT_THROW((void)AppConfig::CHANNEL(), AppConfigError);
  try {
    (void)AppConfigAsset::Instance();
  } catch (const AppConfigError& e) {
    EXPECT_NE(std::string(e.what()).find("AppConfigAsset.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
  }
  // The text stops inside the channel name. Reading VERSION must fail as well, because no field is
  // served from a document that did not parse as a whole.
  WriteConfig(R"({"CHANNEL": "Goo)");
  EXPECT_THROW((void)AppConfig::VERSION(), AppConfigError);

  // The two failed loads before this must not be remembered: once a readable file is in place, the
  // next read picks it up.
  WriteConfig(R"({"CHANNEL": "Google", "VERSION": "9.9"})");
  EXPECT_EQ(AppConfig::CHANNEL(), AppChannel::Google);
  EXPECT_EQ(AppConfig::VERSION(), "9.9");
  const auto first = AppConfigAsset::Instance();
  // The rewritten file is ignored because a loaded asset is kept. Comparing the two Instance()
  // results shows it is the same object, not an equal copy; a later test drops it with
  // SetInstance(nullptr) to force a new load.
  WriteConfig(R"({"CHANNEL": "WeChat"})");
  EXPECT_EQ(AppConfigAsset::Instance(), first) << "kept once loaded";
  EXPECT_EQ(AppConfig::CHANNEL(), AppChannel::Google);
}

TEST_F(BuildConfigTest, TheRunsChannelOverrideReplacesTheConfiguredOneButNotItsCheck) {
  AppConfig::OverrideChannel(AppChannel::PavliGoogle);
  // The override is already set, yet the read throws because no file exists. An override therefore
  // cannot hide a missing or broken configuration.
  EXPECT_THROW((void)AppConfig::CHANNEL(), AppConfigError) << "the configuration must still load";
  WriteConfig(R"({"CHANNEL": "Tez"})");
  EXPECT_EQ(AppConfig::CHANNEL(), AppChannel::PavliGoogle);
  // The override is applied where AppConfig::CHANNEL answers, not written into the asset, which
  // still says Tez. That is why clearing it with nullopt brings Tez back without another load.
  EXPECT_EQ(AppConfigAsset::Instance()->CHANNEL, AppChannel::Tez);
  AppConfig::OverrideChannel(std::nullopt);
  EXPECT_EQ(AppConfig::CHANNEL(), AppChannel::Tez);
}

TEST_F(BuildConfigTest, SecretsComeFromTheDataFolderAndAreEmptyWithoutIt) {
  WriteConfig(R"({"CHANNEL": "ByteDanceMiniGame"})");
  // A missing secrets file is a normal state and yields empty texts, unlike a missing
  // configuration file, which makes reads throw.
  EXPECT_EQ(AppConfig::KUAISHOU_GE_ACCESS_TOKEN(), "");
  EXPECT_EQ(AppConfig::BYTE_DANCE_GE_ACCESS_TOKEN(), "");
  EXPECT_EQ(AppConfig::BYTE_DANCE_GE_AES_KEY(), "");

  // The asset was loaded by the reads above and would be kept, so it is dropped here; the next
  // read then loads again and finds the secrets file written below.
  AppConfigAsset::SetInstance(nullptr);
  WriteSecrets(R"({"BYTE_DANCE_GE_ACCESS_TOKEN": "tok-1", "BYTE_DANCE_GE_AES_KEY": "key-2"})");
  EXPECT_EQ(AppConfig::BYTE_DANCE_GE_ACCESS_TOKEN(), "tok-1");
  EXPECT_EQ(AppConfig::BYTE_DANCE_GE_AES_KEY(), "key-2");
  EXPECT_EQ(AppConfig::KUAISHOU_GE_ACCESS_TOKEN(), "") << "one left out reads empty";

  // The file's name is a stored setting, and it names a file of the data folder only.
  engine::Settings::Stored().SetString(std::string(SdkTexts::SecretsFileSetting), "../elsewhere.json");
  // Only the folder is checked: whatever name is used in place of one that climbs out of the data
  // folder, the resulting path must still lie directly inside it.
  EXPECT_EQ(AppConfigAsset::SecretsFile().parent_path(), Data());
  engine::Settings::Stored().SetString(std::string(SdkTexts::SecretsFileSetting), "ge.json");
  // SecretsFile() follows the setting as it stands at the time of the call, so changing the stored
  // name is enough to change the path.
  EXPECT_EQ(AppConfigAsset::SecretsFile(), Data() / "ge.json");
  engine::WriteFile(Data() / "ge.json", R"({"KUAISHOU_GE_ACCESS_TOKEN": "ks"})");
  AppConfigAsset::SetInstance(nullptr);
  EXPECT_EQ(AppConfig::KUAISHOU_GE_ACCESS_TOKEN(), "ks");
  // The secrets file written earlier held this token. It now reads empty because the file named by
  // the setting replaces the other one; the two are not merged.
  EXPECT_EQ(AppConfig::BYTE_DANCE_GE_ACCESS_TOKEN(), "");
}

// A broken secrets file stops only what reads a secret: the configuration loads, the channel
// and every other field read as usual.
TEST_F(BuildConfigTest, ABrokenSecretsFileStopsOnlyTheReadersOfASecret) {
  WriteConfig(R"({"CHANNEL": "PavliGoogle", "VERSION": "2.1"})");
  // The closing quote and brace are missing, so the text is not valid JSON.
  WriteSecrets(R"({"BYTE_DANCE_GE_AES_KEY": "s3cr3t)");
  AppConfigAsset::SetInstance(nullptr);
  EXPECT_EQ(AppConfig::CHANNEL(), AppChannel::PavliGoogle);
  EXPECT_EQ(AppConfig::VERSION(), "2.1");
  // All three readers must fail, including the two whose fields the broken file does not mention:
  // with an unreadable file nobody can tell an absent secret from a lost one.
  for (auto read : {&AppConfig::BYTE_DANCE_GE_AES_KEY, &AppConfig::BYTE_DANCE_GE_ACCESS_TOKEN,
                    &AppConfig::KUAISHOU_GE_ACCESS_TOKEN}) {
    try {
      read();
      ADD_FAILURE() << "a secret was read from a broken file";
    } catch (const AppConfigError& e) {
      // The message must name the file so that it can be found, but must not repeat what it holds,
      // since error texts can end up in logs.
      EXPECT_NE(std::string(e.what()).find(AppConfigAsset::SecretsFile().filename().string()), std::string::npos)
          << e.what();
      EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
    }
  }
}

TEST_F(BuildConfigTest, ABrokenSecretsFileIsRefusedWithoutShowingItsContent) {
  constexpr const char* kSecret = "s3cr3t-d0-not-show";
  // Each text breaks the file in a different way and puts the secret where a parser's own message
  // would be likely to quote it. When the secret is itself a key, the wording Parse uses for
  // unknown fields, which repeats the name, would give it away.
  const std::string cases[] = {
      std::string(R"({"BYTE_DANCE_GE_AES_KEY": ")") + kSecret,             // cut short
      std::string(R"({"BYTE_DANCE_GE_AES_KEY": )") + kSecret + "}",       // not a text
      std::string(R"({"BYTE_DANCE_GE_AES_KEY": [")") + kSecret + "\"]}",  // an array
      std::string(R"({")") + kSecret + R"(": "x"})",                      // a key of its own
      std::string(R"([")") + kSecret + "\"]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // A new asset for each case, so nothing that one failed parse may have stored can reach the
    // next.
    AppConfigAsset asset;
    try {
      AppConfigAsset::ParseSecrets(text, "secrets.json", asset);
      ADD_FAILURE() << "accepted";
    } catch (const AppConfigError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("secrets.json"), std::string::npos) << what;
      EXPECT_EQ(what.find(kSecret), std::string::npos) << what;
      // The first letters are searched for as well, because a message that quotes just the
      // beginning of the offending text would slip past the search for the whole secret.
      EXPECT_EQ(what.find("s3cr"), std::string::npos) << what;
    }
  }
  // A number too large for any number type: the reader's own message would quote it.
  AppConfigAsset asset;
  try {
    AppConfigAsset::ParseSecrets(R"({"BYTE_DANCE_GE_AES_KEY": 9e99999})", "secrets.json", asset);
    ADD_FAILURE() << "accepted";
  } catch (const AppConfigError& e) {
    // The search is for the digits 99999 rather than the full number, so a message that reformats
    // or shortens the value is still caught.
    EXPECT_EQ(std::string(e.what()).find("99999"), std::string::npos) << e.what();
  }
}

TEST_F(BuildConfigTest, ThePublisherIdFollowsTheChannelTable) {
  // The eleven ids are distinct, 101 to 111, so a channel wired to the wrong member answers a
  // number that points at the mistake.
  ZandrChannels ids;
  ids.ByteDanceChannelID = 101;
  ids.DouyinTRELChannelID = 102;
  ids.WechatChannelID = 103;
  ids.WechatTRELChannelID = 104;
  ids.WechatASCChannelID = 105;
  ids.OppoChannelID = 106;
  ids.OppoASCChannelID = 107;
  ids.OppoTRELChannelID = 108;
  ids.VivoChannelID = 109;
  ids.VivoASCChannelID = 110;
  ids.VivoTRELChannelID = 111;
  // Installing the document directly keeps files out of this test; loading from disk is covered by
  // the next one.
  ZandrChannels::SetInstance(std::make_shared<const ZandrChannels>(ids));
  // Two pairs share an id: both ByteDanceMiniGame channels answer 101 and both Douyin_TREL
  // channels 102. Kuaishou_TREL_Android answers -1 here, although AppConfigAsset has a
  // KUAISHOU_TREL_CHANNEL_ID field of its own.
  struct Case {
    AppChannel channel;
    int32_t id;
  } cases[] = {
      {AppChannel::ByteDanceMiniGame, 101}, {AppChannel::ByteDanceMiniGameIOS, 101},
      {AppChannel::Douyin_TREL_Android, 102}, {AppChannel::Douyin_TREL_IOS, 102},
      {AppChannel::WeChat, 103}, {AppChannel::WeChat_TREL, 104}, {AppChannel::WeChat_ASC, 105},
      {AppChannel::OppoMini, 106}, {AppChannel::Oppo_ASC, 107}, {AppChannel::Oppo_TREL, 108},
      {AppChannel::VivoMini, 109}, {AppChannel::Vivo_ASC, 110}, {AppChannel::Vivo_TREL, 111},
      {AppChannel::Google, -1}, {AppChannel::Tez, -1}, {AppChannel::PavliGoogle, -1},
      {AppChannel::Kuaishou_TREL_Android, -1}, {AppChannel::IOS_VOSK_Sea, -1},
  };
  for (const Case& c : cases) {
    UseChannel(c.channel);
    EXPECT_EQ(ZandrChannels::GetChannelID(), c.id) << Halden::EnumToString(c.channel);
  }
  EXPECT_EQ(ZandrChannels::ASSET_DATABASE_PATH(), "assets/resources/config/ZandrChannels.json");
}

TEST_F(BuildConfigTest, WithoutAUsableIdDocumentEveryIdIsMinusOne) {
  UseChannel(AppChannel::WeChat);
  EXPECT_EQ(ZandrChannels::GetChannelID(), -1) << "no document";

  const std::filesystem::path file = Packaged() / "resources" / "config" / "ZandrChannels.json";
  engine::WriteFile(file, R"({"WechatChannelID": "seven"})");
  {
    // The capture lives in its own block, so it ends before the reads that follow. The id is given
    // as a text: GetChannelID answers -1 and logs a warning with the field's name instead of
    // throwing as AppConfig does.
    engine::ScopedLogCapture log;
    EXPECT_EQ(ZandrChannels::GetChannelID(), -1);
    EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "WechatChannelID")) << "reported";
  }
  engine::WriteFile(file, R"({"WechatChannelID": 7})");
  // A failed load is tried again at the next call, while a successful one is final: 7 is still the
  // answer after the file has been changed to 8.
  EXPECT_EQ(ZandrChannels::GetChannelID(), 7) << "a broken document is not kept";
  engine::WriteFile(file, R"({"WechatChannelID": 8})");
  EXPECT_EQ(ZandrChannels::GetChannelID(), 7) << "a loaded one stays";
}

TEST_F(BuildConfigTest, TheOverseasEditionFollowsTheChannelAndForTwoOfThemTheSubChannel) {
  std::vector<std::string> logged;
  // The hook refers to the local vector, so it must not be called after this test's body has
  // ended.
  PlatformSdkHooks::Current().Log = [&](std::string_view line) { logged.emplace_back(line); };
  // The first four channels are overseas whatever the sub-channel. Tez and Android_Light depend on
  // it, and of the values tried only HuaWei_Sea turns them overseas; Honor_Sea does not, despite
  // its name. Elsewhere HuaWei_Sea changes nothing, as the WeChat and IOS_VOSK_China rows show.
  struct Case {
    AppChannel channel;
    ChannelName sub;
    bool sea;
  } cases[] = {
      {AppChannel::Google, ChannelName::Unknown, true},
      {AppChannel::IOSOverseas, ChannelName::Unknown, true},
      {AppChannel::PavliGoogle, ChannelName::Unknown, true},
      {AppChannel::IOS_VOSK_Sea, ChannelName::Unknown, true},
      {AppChannel::Tez, ChannelName::Unknown, false},
      {AppChannel::Tez, ChannelName::HuaWei_Sea, true},
      {AppChannel::Tez, ChannelName::Huawei, false},
      {AppChannel::Android_Light, ChannelName::HuaWei_Sea, true},
      {AppChannel::Android_Light, ChannelName::Honor_Sea, false},
      {AppChannel::IOS_VOSK_China, ChannelName::HuaWei_Sea, false},
      {AppChannel::IOSInland, ChannelName::Unknown, false},
      {AppChannel::WeChat, ChannelName::HuaWei_Sea, false},
  };
  for (const Case& c : cases) {
    UseChannel(c.channel);
    PlatformSdkHooks::Current().GetChannelName = [&] { return c.sub; };
    // Cleared after the channel is switched, so that just the lines written by IsSeaApp itself are
    // counted.
    logged.clear();
    EXPECT_EQ(CommonTool::IsSeaApp(), c.sea)
        << Halden::EnumToString(c.channel) << " " << Halden::EnumToString(c.sub);
    // One call writes one line. This is an ASSERT because the next check reads logged[0], which
    // does not exist when the vector is empty.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(c.sea ? "true" : "false"), std::string::npos) << logged[0];
  }
  // Without a channel SDK the sub-channel is Unknown.
  PlatformSdkHooks::Current().GetChannelName = nullptr;
  UseChannel(AppChannel::Tez);
  EXPECT_FALSE(CommonTool::IsSeaApp());
}

TEST_F(BuildConfigTest, TheAssetPackRuntimePathMovesToTheDataFolderOnPavliGoogleOnly) {
  engine::ScopedTypeRegistry registry;
  // The defaults are looked up by class name in the type registry, so the settings class has to be
  // registered before the paths are asked for.
  engine::AssetSettings::Register(*registry);
  const std::string assetDefault = engine::AssetSettings::RuntimePath();
  ASSERT_EQ(PlayAssetDeliveryPaths::GetAssetSystemDefaultRuntimePath(), assetDefault);
  ASSERT_EQ(PlayAssetDeliveryPaths::GetAssetSystemDefaultBuildPath(), engine::AssetSettings::BuildPath());

  for (AppChannel channel : {AppChannel::Tez, AppChannel::Google, AppChannel::WeChat}) {
    // The path is kept once computed, so without a Reset the later channels would merely repeat
    // the answer of the first.
    PlayAssetDeliveryPaths::Reset();
    UseChannel(channel);
    EXPECT_EQ(PlayAssetDeliveryPaths::RuntimePath(), assetDefault) << Halden::EnumToString(channel);
  }
  PlayAssetDeliveryPaths::Reset();
  UseChannel(AppChannel::PavliGoogle);
  const std::string pad = PlayAssetDeliveryPaths::RuntimePath();
  // rfind with position 0 can match only at the start, so a result of 0 means that the path begins
  // with the data folder; the next line asks the same of RuntimePathRoot.
  EXPECT_EQ(pad.rfind(Data().string(), 0), 0u) << pad;
  EXPECT_EQ(pad.rfind(PlayAssetDeliveryPaths::RuntimePathRoot(), 0), 0u) << pad;
  EXPECT_NE(pad, assetDefault);
  // The channel changes without a Reset on purpose: the path computed for PavliGoogle must
  // survive.
  UseChannel(AppChannel::Tez);
  EXPECT_EQ(PlayAssetDeliveryPaths::RuntimePath(), pad) << "kept once computed";
  EXPECT_EQ(PlayAssetDeliveryPaths::BuildPath(), engine::AssetSettings::BuildPath());
}

TEST_F(BuildConfigTest, TheAssetSystemDefaultsAreNothingWithoutTheSettingsClassOrATextProperty) {
  engine::ScopedTypeRegistry registry;
  UseChannel(AppChannel::Tez);
  EXPECT_EQ(PlayAssetDeliveryPaths::GetTyp(SdkTexts::AssetSettingsClass), nullptr);
  // A missing class gives nullopt from the lookup, and RuntimePath turns that into an empty text
  // instead of failing.
  EXPECT_EQ(PlayAssetDeliveryPaths::GetAssetSystemDefaultRuntimePath(), std::nullopt);
  EXPECT_EQ(PlayAssetDeliveryPaths::RuntimePath(), "");

  struct FakeSettings {};
  // Registers a class under the expected full name whose property returns an int. The lookup now
  // finds the class and the property but has to reject 42 as not being a text; the build path
  // fails one step earlier, as that property is not registered.
  registry->Register<FakeSettings>(std::string(SdkTexts::AssetSettingsClass))
      .StaticProperty(std::string(SdkTexts::AssetRuntimePathProperty), [] { return std::any(42); });
  EXPECT_NE(PlayAssetDeliveryPaths::GetTyp(SdkTexts::AssetSettingsClass), nullptr);
  EXPECT_EQ(PlayAssetDeliveryPaths::GetAssetSystemDefaultRuntimePath(), std::nullopt) << "not a text";
  EXPECT_EQ(PlayAssetDeliveryPaths::GetAssetSystemDefaultBuildPath(), std::nullopt) << "no property";
}

// Stands in for the WeChat runtime's touch-input component.
class FakeTouchInput : public engine::Component {};

TEST_F(BuildConfigTest, TheTouchInputAdapterActsOnTheThreeWeChatChannelsOnly) {
  engine::ScopedTypeRegistry registry;
  registry->Register<FakeTouchInput>(std::string(SdkTexts::WeChatTouchInputClass));
  engine::Engine eng;
  struct Case {
    AppChannel channel;
    bool adds;
  } cases[] = {{AppChannel::WeChat, true},  {AppChannel::WeChat_ASC, true},
               {AppChannel::WeChat_TREL, true}, {AppChannel::Google, false},
               {AppChannel::Tez, false},   {AppChannel::ByteDanceMiniGame, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Halden::EnumToString(c.channel));
    UseChannel(c.channel);
    // Created inside the loop so that each channel starts with an empty log and the record count
    // belongs to that case alone.
    engine::ScopedLogCapture log;
    engine::SceneObject* object = eng.CreateObject("adapter");
    object->Add<WXTouchInputAdapter>();
    // No frame is run between Add and this check, so the adapter has to do its work while it is
    // being added.
    EXPECT_EQ(object->Get<FakeTouchInput>() != nullptr, c.adds);
    EXPECT_EQ(log.sink().Records().size(), c.adds ? 1u : 0u) << "off WeChat it writes nothing";
  }
}

TEST_F(BuildConfigTest, OnWeChatWithoutTheRuntimesClassTheAdapterOnlySaysSo) {
  engine::ScopedTypeRegistry registry;
  engine::Engine eng;
  UseChannel(AppChannel::WeChat);
  engine::ScopedLogCapture log;
  engine::SceneObject* object = eng.CreateObject("adapter");
  object->Add<WXTouchInputAdapter>();
  // The count of 1 is the adapter itself: it stays on the object, and nothing else was added.
  EXPECT_EQ(object->ComponentCount(), 1u);
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Info, SdkTexts::WeChatTouchInputMissing));
}

TEST_F(BuildConfigTest, TheBundledConfigurationIsTezWithoutSecrets) {
  // Replaces the test's packaged folder with the content folder named by the build, so from here
  // on the real bundled file is read. The data folder is still the test's own.
  engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
  const auto asset = AppConfigAsset::Instance();
  EXPECT_EQ(asset->CHANNEL, AppChannel::Tez);
  EXPECT_EQ(asset->BUILD_TYPE, BuildType::Release);
  EXPECT_EQ(asset->BYTE_DANCE_GE_AES_KEY, "") << "no secrets file in this data folder";
  const std::string text = engine::ReadFile(AppConfigAsset::ResourceFile());
  // Searches the raw text rather than the parsed asset, so even a secret field with an empty value
  // is noticed.
  for (std::string_view name : AppConfigAsset::FieldNames()) {
    if (AppConfigAsset::IsSecretField(name)) {
      EXPECT_EQ(text.find(name), std::string::npos) << name << " in the bundled content";
    }
  }
}

}  // namespace
