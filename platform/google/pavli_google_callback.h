#pragma once
// The receiver of the PavliGoogle native side's messages, and the records they carry.
//
// The native side answers by messages addressed to the persistent object named
// GoogleTexts::ReceiverObject, method and one text (engine/native). For each message the
// receiver writes one line through PlatformSdk::Log, bounds the text, parses it and calls the
// registered handler:
//
//   OnLoginSuc        {uid, name, token}    -> login handler, with a record or none
//   OnLoginGoogleSuc  {uid, name}           -> Google-login handler, with a record or none
//   OnAdResult        {eventType, adType, adId} -> ad handler
//   OnGameResult      {type, state, data}   -> archive handler
//   OnRemoteResult    any text              -> remote-configuration handler, as received
//   OnPadResult       {code, data}          -> pack handler (either may be absent)
//
// A login message always reaches its handler: an empty, oversized, malformed or null-valued
// text gives no record. The ad, archive and pack messages reach it only when the text parses:
// a text that is no JSON object, a key whose value is null, a state that is neither true nor
// false (in any letter case), or an oversized text writes one error line instead. A handler
// that fails writes one error line too; nothing leaves the receiver. The log lines carry no
// token, user name or archive content: those messages are logged by their length.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/json.h"
#include "engine/native/native_messages.h"
#include "platform/sdk/sdk_records.h"

namespace Orvex {

// The cloud-archive answer: which request (a load or an upload), whether it succeeded, and for
// a load the archive's JSON.
struct PavliGameResult {
  OptText type;
  bool state = false;
  OptText data;
};

// One ad event of the native side.
struct PavliAdResult {
  static constexpr std::string_view AD_TYPE_SPLASH = "splash";
  static constexpr std::string_view AD_TYPE_BANNER = "banner";
  static constexpr std::string_view AD_TYPE_INTERS = "inters";
  static constexpr std::string_view AD_TYPE_VIDEO = "reward";
  static constexpr std::string_view AD_TYPE_NATIVE = "native";
  static constexpr std::string_view AD_TYPE_TEMPLATE = "template";
  static constexpr std::string_view AD_TYPE_NATIVE_BANNER = "nativebanner";
  static constexpr std::string_view AD_EVENT_FAILED = "onAdFailed";
  static constexpr std::string_view AD_EVENT_LOADED = "onAdReady";
  static constexpr std::string_view AD_EVENT_SHOWED = "onAdShow";
  static constexpr std::string_view AD_EVENT_CLOSED = "onAdClose";
  static constexpr std::string_view AD_EVENT_REWARDED = "onAdReward";

  OptText adType;
  OptText eventType;
  OptText adId;
};

using LoginResultHandler = std::function<void(const std::optional<PavliLoginResult>&)>;

class PavliGoogleCallback : public engine::native::NativeMessageReceiver {
 public:
  // A parsed message's object (JSON object members by key).
  using JsonMap = engine::Json;

  void Initialize(LoginResultHandler loginResult, LoginResultHandler loginGoogleResult,
                  std::function<void(const PavliAdResult&)> adResult,
                  std::function<void(const PavliGameResult&)> archiveResult,
                  std::function<void(const std::string&)> remoteConfigResult,
                  std::function<void(const OptText&, const OptText&)> requestAssetDeliveryResult);

  bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;

  // The message methods.
  void OnLoginSuc(const std::string& text);
  void OnLoginGoogleSuc(const std::string& text);
  void OnAdResult(const std::string& text);
  void OnGameResult(const std::string& text);
  void OnRemoteResult(const std::string& text);
  void OnPadResult(const std::string& text);

  // Value readers over a parsed object. ParseToString: the value's text (a text as it is,
  // another value as its JSON), none when the key is absent; FormatError for a null value.
  // ParseToBool: false when absent, else whether the text is the word true in any case.
  // ParseToInt: 0 when absent, else the text as a decimal integer (FormatError otherwise).
  static OptText ParseToString(const JsonMap& map, std::string_view key);
  static bool ParseToBool(const JsonMap& map, std::string_view key);
  static int ParseToInt(const JsonMap& map, std::string_view key);

  // Messages that failed (one error line each): counted here, not read back from the log, so
  // no message text can pass for a failure or hide one.
  int Failures() const { return _failures; }

 private:
  // The error line of a failed message: what went wrong in the receiver's own words, never a
  // piece of the message.
  void Fail(std::string_view message, const std::exception& e);
  static std::optional<PavliLoginResult> ParseLogin(const std::string& text, bool withToken);
  // Parses an ad, archive or pack message and runs `handle` on it; one error line on failure.
  template <typename Fn>
  void Guard(std::string_view message, const std::string& text, Fn&& handle);

  int _failures = 0;
  LoginResultHandler _loginResult;
  LoginResultHandler _loginGoogleResult;
  std::function<void(const PavliAdResult&)> _adResult;
  std::function<void(const PavliGameResult&)> _archiveResult;
  std::function<void(const std::string&)> _remoteConfigResult;
  std::function<void(const OptText&, const OptText&)> _requestAssetDeliveryResult;
};

}  // namespace Orvex
