/*
 * Receives the native side's messages by method name, turns their text into records and passes
 * these to the handlers set by Initialize. ReceiveNativeMessage picks the method; that method logs
 * the text's length, parses it and calls its handler before returning, so a handler runs on the
 * thread that delivered the message. The two login methods go through ParseLogin, which turns a
 * parse error into a missing record. The other four run inside Guard, where a std::exception from
 * the parsing or from the handler ends in Fail, the one place that counts failures.
 */
#include "platform/google/pavli_google_callback.h"

#include <cctype>
#include <exception>

#include "framework/utils/invariant_number.h"
#include "platform/google/google_texts.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/x_json.h"

namespace Orvex {

namespace {

using namespace GoogleTexts;

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a UTF-8
// byte can be where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void LogLine(std::string_view message, std::string_view rest) {
  PlatformSdk::Log(std::string(ReceiverLogPrefix) + std::string(message) + ": " + std::string(rest));
}

// What a log line shows of a message: only its length. Any of them may carry a token, a user
// name, archive content, or newlines that would forge log lines of their own.
std::string Shown(const std::string& text) { return std::to_string(text.size()) + " bytes"; }

// The text as a JSON object; FormatError otherwise (too long, not JSON, not an object).
engine::Json ParseObject(const std::string& text, size_t maxBytes) {
  // The size is checked before the parser sees the text, so an oversized message costs no parsing
  // and the log line can give its size.
  if (text.size() > maxBytes)
    throw engine::FormatError("the message is " + std::to_string(text.size()) + " bytes, more than " +
                              std::to_string(maxBytes));
  engine::Json document;
  try {
    document = XJson::Parse(text, maxBytes);
  } catch (const std::exception&) {
    // The parser's own message quotes the text it stopped at; a log line gives none of it.
    throw engine::FormatError("the message is not JSON (or nests too deep)");
  }
  // An array, a number or a bare null is valid JSON too, but the readers below look members up by
  // key and need an object.
  if (!document.is_object()) throw engine::FormatError("the message is not a JSON object");
  return document;
}

}  // namespace

// An empty handler is allowed: the message methods test theirs before the call. Passing six empty
// ones detaches the receiver from its owner, which the SDK's destructor relies on.
void PavliGoogleCallback::Initialize(LoginResultHandler loginResult, LoginResultHandler loginGoogleResult,
                                     std::function<void(const PavliAdResult&)> adResult,
                                     std::function<void(const PavliGameResult&)> archiveResult,
                                     std::function<void(const std::string&)> remoteConfigResult,
                                     std::function<void(const OptText&, const OptText&)> requestAssetDeliveryResult) {
  _loginResult = std::move(loginResult);
  _loginGoogleResult = std::move(loginGoogleResult);
  _adResult = std::move(adResult);
  _archiveResult = std::move(archiveResult);
  _remoteConfigResult = std::move(remoteConfigResult);
  _requestAssetDeliveryResult = std::move(requestAssetDeliveryResult);
}

// True means that the method name is known, not that the message was handled well: a text that
// fails to parse still returns true and shows up in Failures(). False is for an unknown name, and
// nothing is logged for it here.
bool PavliGoogleCallback::ReceiveNativeMessage(std::string_view method, const std::string& text) {
  if (method == GoogleTexts::OnLoginSuc) OnLoginSuc(text);
  else if (method == GoogleTexts::OnLoginGoogleSuc) OnLoginGoogleSuc(text);
  else if (method == GoogleTexts::OnAdResult) OnAdResult(text);
  else if (method == GoogleTexts::OnGameResult) OnGameResult(text);
  else if (method == GoogleTexts::OnRemoteResult) OnRemoteResult(text);
  else if (method == GoogleTexts::OnPadResult) OnPadResult(text);
  else return false;
  return true;
}

// --- Value readers -----------------------------------------------------------------------------

OptText PavliGoogleCallback::ParseToString(const JsonMap& map, std::string_view key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  if (it->is_null()) throw engine::FormatError("the value of \"" + std::string(key) + "\" is null");
  if (it->is_string()) return it->get<std::string>();
  // A value that is not a text is written out and read again as ordered JSON, so that XJson::Dump
  // can format it. The number 3 gives "3" and the literal true gives "true", which is why
  // ParseToBool and the state check accept both true and "true".
  return XJson::Dump(engine::OrderedJson::parse(it->dump()));
}

bool PavliGoogleCallback::ParseToBool(const JsonMap& map, std::string_view key) {
  const OptText text = ParseToString(map, key);
  // Any other word is false and no error: "TRUE" gives true, while "1" and "yes" give false.
  return text && Lower(*text) == TrueWord;
}

int PavliGoogleCallback::ParseToInt(const JsonMap& map, std::string_view key) {
  const OptText text = ParseToString(map, key);
  if (!text) return 0;
  const auto value = Halden::InvariantNumber::ParseInt64(*text);
  // The range is checked while the value is still 64 bits wide. 2147483647 passes; 2147483648
  // would wrap in the cast below, so it throws like a text that is no number.
  if (!value || *value < INT32_MIN || *value > INT32_MAX)
    throw engine::FormatError("the value of \"" + std::string(key) + "\" is not a whole number");
  return static_cast<int>(*value);
}

void PavliGoogleCallback::Fail(std::string_view message, const std::exception& e) {
  ++_failures;
  // The receiver's own format errors name only fixed keys and sizes; any other error (the JSON
  // reader's quotes what it read, a handler's may say anything) is told by its kind alone.
  const bool json = dynamic_cast<const JsonReadError*>(&e) != nullptr;
  // The JSON test takes precedence: an error that is a JsonReadError is never treated as the
  // receiver's own, even if it is a FormatError as well, so its quoted text stays out of the log.
  const bool own = !json && dynamic_cast<const engine::FormatError*>(&e) != nullptr;
  LogLine(message, std::string("failed: ") + (json  ? std::string("the message is not the JSON expected")
                                              : own ? std::string(e.what())
                                                    : std::string("an error while it was handled")));
}

// --- Login -------------------------------------------------------------------------------------

std::optional<PavliLoginResult> PavliGoogleCallback::ParseLogin(const std::string& text, bool withToken) {
  if (text.empty()) return std::nullopt;
  try {
    const engine::Json map = ParseObject(text, MaxSmallMessageBytes);
    auto field = [&](std::string_view key) -> OptText {
      const auto it = map.find(key);
      if (it == map.end()) return std::nullopt;
      // Stricter than ParseToString: one field of the wrong kind drops the whole record.
      // {"uid":"a","name":5} gives no record, though ParseToString would have read the name as
      // "5". An absent key merely leaves its field empty.
      if (!it->is_string()) throw engine::FormatError("\"" + std::string(key) + "\" is not a text");
      return it->get<std::string>();
    };
    PavliLoginResult result;
    result.uid = field(KeyUid);
    result.name = field(KeyName);
    // Without withToken the token stays empty even when the message carries one.
    if (withToken) result.token = field(KeyToken);
    return result;
  } catch (const std::exception&) {
    // Nothing is logged or counted for an unreadable login; the handler learns of it through the
    // missing record.
    return std::nullopt;
  }
}

void PavliGoogleCallback::OnLoginSuc(const std::string& text) {
  LogLine(GoogleTexts::OnLoginSuc, Shown(text));
  const auto record = ParseLogin(text, true);
  // This test comes after the parsing, but ParseLogin throws nothing derived from std::exception,
  // so the try block needs to cover the handler alone.
  if (!_loginResult) return;
  try {
    _loginResult(record);
  } catch (const std::exception& e) {
    Fail(GoogleTexts::OnLoginSuc, e);
  }
}

void PavliGoogleCallback::OnLoginGoogleSuc(const std::string& text) {
  LogLine(GoogleTexts::OnLoginGoogleSuc, Shown(text));
  const auto record = ParseLogin(text, false);
  if (!_loginGoogleResult) return;
  try {
    _loginGoogleResult(record);
  } catch (const std::exception& e) {
    Fail(GoogleTexts::OnLoginGoogleSuc, e);
  }
}

// --- Ads, archive, packs -----------------------------------------------------------------------

template <typename Fn>
void PavliGoogleCallback::Guard(std::string_view message, const std::string& text, Fn&& handle) {
  // The caller's lambda holds both the parsing and the handler call, so a parse error skips the
  // handler and a throwing handler is counted as a failed message.
  try {
    handle();
  } catch (const std::exception& e) {
    (void)text;
    Fail(message, e);
  }
}

void PavliGoogleCallback::OnAdResult(const std::string& text) {
  LogLine(GoogleTexts::OnAdResult, Shown(text));
  Guard(GoogleTexts::OnAdResult, text, [&] {
    const engine::Json map = ParseObject(text, MaxSmallMessageBytes);
    PavliAdResult result;
    result.eventType = ParseToString(map, KeyEventType);
    result.adType = ParseToString(map, KeyAdType);
    result.adId = ParseToString(map, KeyAdId);
    if (_adResult) _adResult(result);
  });
}

void PavliGoogleCallback::OnGameResult(const std::string& text) {
  LogLine(GoogleTexts::OnGameResult, Shown(text));
  Guard(GoogleTexts::OnGameResult, text, [&] {
    // The larger bound applies here because `data` may hold a whole archive as text.
    const engine::Json map = ParseObject(text, MaxLargeMessageBytes);
    PavliGameResult result;
    result.type = ParseToString(map, KeyType);
    // An absent state keeps the record's default, false, so the answer counts as a failed request.
    // "True" and the literal true set it; the number 1 becomes "1", matches neither word and
    // throws.
    if (const OptText state = ParseToString(map, KeyState)) {
      const std::string word = Lower(*state);
      if (word == TrueWord)
        result.state = true;
      else if (word != FalseWord)
        throw engine::FormatError("the state is neither true nor false");
    }
    result.data = ParseToString(map, KeyData);
    if (_archiveResult) _archiveResult(result);
  });
}

void PavliGoogleCallback::OnRemoteResult(const std::string& text) {
  LogLine(GoogleTexts::OnRemoteResult, Shown(text));
  Guard(GoogleTexts::OnRemoteResult, text, [&] {
    // The size is the one thing checked: the text is not parsed here, so the handler must cope
    // with text that is not JSON.
    if (text.size() > MaxLargeMessageBytes)
      throw engine::FormatError("the message is " + std::to_string(text.size()) + " bytes, more than " +
                                std::to_string(MaxLargeMessageBytes));
    if (_remoteConfigResult) _remoteConfigResult(text);
  });
}

void PavliGoogleCallback::OnPadResult(const std::string& text) {
  LogLine(GoogleTexts::OnPadResult, Shown(text));
  Guard(GoogleTexts::OnPadResult, text, [&] {
    const engine::Json map = ParseObject(text, MaxSmallMessageBytes);
    // An absent code or data is passed on as none; a null one throws, and the handler is not
    // called.
    const OptText code = ParseToString(map, KeyCode);
    const OptText data = ParseToString(map, KeyData);
    if (_requestAssetDeliveryResult) _requestAssetDeliveryResult(code, data);
  });
}

}  // namespace Orvex
