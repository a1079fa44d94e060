/*
 * Runs the debug console's logic: opening by corner taps, the password gate, the message list, the
 * input line with its history, and the overlay. Nine quick taps lead from OnUpdate through
 * AddClick to Open, and OnOpen then starts the login if there is none yet. A typed line enters at
 * MessageInput and goes either to Connect, as a password attempt, or to the message list. Connect
 * stores the attempt before anything is compared, because ConnectSuccess reads it back from the
 * settings, possibly frames later when the fetch answers. IsPass is the shared switch that decides
 * which way a line goes.
 */
#include "console/console_gui.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "console/console_texts.h"
#include "engine/core/engine.h"
#include "engine/core/primary_pointer.h"
#include "engine/io/digest.h"
#include "engine/render/camera.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/net/http_client.h"

namespace Korvane {
namespace {

namespace digest = engine::digest;

// The remembered attempt: "pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key in hex. The
// salt is made once per install (the first attempt) and kept by every later attempt.
constexpr std::string_view kDigestScheme = "pbkdf2-sha256";
// Written into new records only. ConnectSuccess uses the count stored in the record, so changing
// this value leaves records already saved checkable.
constexpr int kDigestIterations = 10000;
constexpr size_t kSaltBytes = 16;

// One stored record split into its fields. Salt and key stay as the hex text that was saved, not
// as raw bytes.
struct RememberedDigest {
  int iterations = 0;
  std::string salt;
  std::string key;
};

// Splits at each '$' and accepts exactly four parts. An empty or malformed text gives nullopt,
// which Connect treats as "no salt yet" and ConnectSuccess as "no match".
std::optional<RememberedDigest> ParseRemembered(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find('$', start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // A SHA-256 sized key is 32 bytes, so 64 hex characters. The length is checked here, the
  // characters are not.
  if (parts.size() != 4 || parts[0] != kDigestScheme || parts[2].empty() || parts[3].size() != 64) return std::nullopt;
  int iterations = 0;
  for (char c : parts[1]) {
    // The limit is tested before the multiplication, so the largest value that can result is
    // 1000000 * 10 + 9 = 10000009, which fits an int. An empty part skips the loop, leaves 0 and
    // is refused below.
    if (!std::isdigit(static_cast<unsigned char>(c)) || iterations > 1000000) return std::nullopt;
    iterations = iterations * 10 + (c - '0');
  }
  if (iterations < 1) return std::nullopt;
  return RememberedDigest{iterations, std::string(parts[2]), std::string(parts[3])};
}

// The salt goes in as its hex text, not decoded to bytes. Connect and ConnectSuccess both come
// through here; changing that form would make every stored record stop matching.
std::string KeyOf(std::string_view secret, const std::string& salt, int iterations) {
  return digest::Hex(digest::Pbkdf2Sha256(secret, salt, iterations));
}

// The password travels only over https; plain http only to this machine (tests). The address
// is judged as the transport will read it: user info (which could hide the real host behind a
// harmless-looking prefix) is refused.
bool IsAllowedPasswordUrl(std::string_view url) {
  const std::optional<engine::HttpUrl> u = engine::ParseHttpUrl(url);
  if (!u || u->hasUserInfo) return false;
  return u->scheme == "https" || (u->scheme == "http" && u->host == "127.0.0.1");
}

// A redirect is followed only from https to https on the same host and port.
bool IsAllowedPasswordRedirect(std::string_view from, std::string_view to) {
  const std::optional<engine::HttpUrl> a = engine::ParseHttpUrl(from);
  const std::optional<engine::HttpUrl> b = engine::ParseHttpUrl(to);
  // The first address must be https as well, so a fetch that began over http on this machine fails
  // at its first redirect.
  return a && b && !b->hasUserInfo && a->scheme == "https" && b->scheme == "https" && a->host == b->host &&
         a->port == b->port;
}

// The password answer is a short text; more than this is not a password.
constexpr uint64_t kPasswordBodyCap = 64 * 1024;
// Counts redirects, not requests: three hops allow up to four requests, and a redirect answered
// with hopsLeft at 0 is a failure.
constexpr int kPasswordRedirectHops = 3;
// Read each time a request is built, so a change made by SetPasswordFetchLimits applies from the
// next request on.
double g_fetchWholeSeconds = 20.0;
double g_fetchStallSeconds = 10.0;

// The console's own client, one per engine: its requests follow no redirect by themselves.
struct PasswordClient {
  explicit PasswordClient(engine::Engine& eng) : client(eng) {}
  engine::HttpClient client;
};

// Sends one request and returns at once; the answer arrives in the callback, which ends in
// ConnectSuccess, in ConnectFail or in another call of this function with one hop fewer.
void FetchPassword(engine::Ref<ConsoleBase> self, std::string url, int hopsLeft) {
  engine::HttpRequest request;
  request.url = url;
  // Redirects come back as plain answers, so IsAllowedPasswordRedirect can judge the target before
  // anything is sent to it.
  request.followRedirects = false;
  request.maxBodyBytes = kPasswordBodyCap;
  // Connecting may not outlast the whole exchange: with a limit of 20 s it gets 10 s, with a limit
  // of 5 s it gets 5 s.
  request.connectTimeout = std::min(10.0, g_fetchWholeSeconds);
  request.timeout = g_fetchWholeSeconds;
  request.stallTimeout = g_fetchStallSeconds;
  engine::HttpClient& client = engine::Engine::Current().Service<PasswordClient>().client;
  client.Send(std::move(request), [self, url, hopsLeft](const engine::HttpResponse& r) {
    // The console may be gone by the time the answer comes, so the callback holds a Ref and looks
    // it up again instead of keeping a raw pointer.
    ConsoleBase* console = self.Get();
    if (!console) return;
    if (!r.Ok()) return console->ConnectFail();
    if (r.status >= 300 && r.status < 400) {
      if (hopsLeft > 0 && !r.redirectUrl.empty() && IsAllowedPasswordRedirect(url, r.redirectUrl))
        return FetchPassword(self, r.redirectUrl, hopsLeft - 1);
      return console->ConnectFail();
    }
    if (r.status < 200) return console->ConnectFail();
    console->ConnectSuccess(r.body);
  });
}

}  // namespace

// --- Creation ------------------------------------------------------------------------------

void ConsoleBase::Init() {
  // The pointer's pixels, origin at the bottom left: the top-left and top-right corners.
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  // On a 1920 x 1080 screen the left area starts at (0, 980) and the right one at (1820, 980). The
  // size is read only here, so a later change of resolution does not move them.
  _touchArea = {0.f, h - TOUCH_AREA_HEIGHT, TOUCH_AREA_WIDTH, TOUCH_AREA_HEIGHT};
  _touchAreaRight = {w - TOUCH_AREA_WIDTH, h - TOUCH_AREA_HEIGHT, TOUCH_AREA_WIDTH, TOUCH_AREA_HEIGHT};
  // One place more than the cap, because a new entry is added first and the oldest removed
  // afterwards.
  _clicks.reserve(CLICK_COUNT + 1);
  _cacheInputHistory.reserve(CACHE_INPUT_HISTORY_COUNT + 1);
  ConsoleMessages.reserve(CACHE_CONSOLE_MESSAGE_COUNT + 1);
  Owner().KeepAcrossScenes();
  OnCreate();
}

void ConsoleBase::OnCreate() { AddSpecialMessage(std::string(ConsoleTexts::Welcome)); }

// --- Opening ---------------------------------------------------------------------------------

void ConsoleBase::OnUpdate() {
  if (!IsOn) {
    engine::Engine& eng = GetEngine();
    const engine::PrimaryPointer& pointer = engine::PrimaryPointer::Of(eng);
    const float now = static_cast<float>(eng.Time().RealtimeSinceStartup());
    if (pointer.PressedThisFrame()) {
      const engine::Vec2 p = pointer.Position();
      // Left and bottom edges inside, right and top edges outside.
      auto inside = [&p](const engine::GuiRect& r) {
        return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
      };
      if (inside(_touchArea) || inside(_touchAreaRight)) AddClick(now);
    }
    // IsOn is read again because AddClick may just have opened the console. Dropping old taps is
    // housekeeping: the span test in AddClick would refuse a stale run anyway.
    if (!IsOn && !_clicks.empty() && now - _clicks.back() > CHECK_TIME) _clicks.clear();
  }
  OnConsoleUpdate();
}

void ConsoleBase::AddClick(float clickTime) {
  _clicks.push_back(clickTime);
  while (_clicks.size() > static_cast<size_t>(CLICK_COUNT)) _clicks.erase(_clicks.begin());
  // Measures from the first to the last of the nine newest taps. Taps 0.2 s apart span 1.6 s and
  // open the console; taps 0.3 s apart span 2.4 s and do not.
  if (_clicks.size() == static_cast<size_t>(CLICK_COUNT) && _clicks.back() - _clicks.front() < CHECK_TIME) Open();
}

// OnOpen comes last, so an override finds the overlay shown and IsOn already true.
void ConsoleBase::Open() {
  TryShowCanvasBlocking();
  _clicks.clear();
  IsOn = true;
  FastOptionIsOn = false;
  OnOpen();
}

void ConsoleBase::Close() {
  TryCloseCanvasBlocking();
  IsOn = false;
  FastOptionIsOn = false;
  OnClose();
}

// --- Login -----------------------------------------------------------------------------------

void ConsoleBase::OnOpen() {
  // A login lasts for the run. While logged out, each opening checks the stored attempt again,
  // which in NetPassword mode means a new fetch.
  if (IsPass) return;
  if (HasCachePassword())
    CheckRemembered();
  else
    AddSpecialMessage(std::string(ConsoleTexts::PasswordPrompt));
}

// Tells only that the key exists. A record that cannot be parsed still counts here and ends as a
// wrong password in ConnectSuccess.
bool ConsoleBase::HasCachePassword() const { return engine::Settings::Stored().Has(KEY_CONSOLE_PASSWORD); }

// Returns the stored digest record, not a password; a missing key gives an empty text, which
// ParseRemembered refuses.
std::string ConsoleBase::GetCachePassword() const {
  return engine::Settings::Stored().GetString(KEY_CONSOLE_PASSWORD, "");
}

// Replaces the stored record with this attempt, right or wrong, and then starts the check against
// the expected password.
void ConsoleBase::Connect(const std::string& password) {
  engine::Settings& settings = engine::Settings::Stored();
  // One salt per install: kept from the remembered attempt when there is one.
  std::string salt;
  if (auto remembered = ParseRemembered(GetCachePassword())) salt = remembered->salt;
  if (salt.empty()) {
    const std::string bytes = digest::RandomBytes(kSaltBytes);
    salt = digest::Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  settings.SetString(KEY_CONSOLE_PASSWORD, std::string(kDigestScheme) + "$" + std::to_string(kDigestIterations) +
                                               "$" + salt + "$" + KeyOf(password, salt, kDigestIterations));
  settings.Flush();
  CheckRemembered();
}

// Obtains the expected password. The local one is compared before this returns; the fetched one is
// compared later, so a caller cannot read the result from IsPass straight away.
void ConsoleBase::CheckRemembered() {
  switch (GetLoginMode()) {
    case LoginMode::LocalPassword:
      ConnectSuccess(GetLocalPassword());
      return;
    case LoginMode::NetPassword: {
      AddSpecialMessage(std::string(ConsoleTexts::Connecting));
      const std::string url = GetNetPasswordUrl();
      if (!IsAllowedPasswordUrl(url)) {
        ConnectFail();
        return;
      }
      FetchPassword(engine::Ref<ConsoleBase>(this), url, kPasswordRedirectHops);
      return;
    }
  }
  // Both modes return above, so this is reached only by a value cast from outside the enumeration.
  throw std::out_of_range("console login mode " + std::to_string(static_cast<int>(GetLoginMode())));
}

// Receives the expected password, not the typed one, and decides the login: the name says only
// that the password was obtained. It is hashed with the stored salt and iteration count and
// compared with the stored key.
void ConsoleBase::ConnectSuccess(const std::string& password) {
  AddSpecialMessage(std::string(ConsoleTexts::Checking));
  // The whole text, nothing trimmed; an empty password never matches.
  bool match = false;
  if (!password.empty())
    if (auto remembered = ParseRemembered(GetCachePassword()))
      match = digest::ConstantTimeEquals(KeyOf(password, remembered->salt, remembered->iterations), remembered->key);
  if (match) {
    AddSpecialMessage(std::string(ConsoleTexts::LoggedIn));
    IsPass = true;
  } else {
    AddErrorMessage(std::string(ConsoleTexts::WrongPassword));
    AddSpecialMessage(std::string(ConsoleTexts::PasswordPrompt));
  }
}

void ConsoleBase::SetPasswordFetchLimits(double wholeSeconds, double stallSeconds) {
  // Each limit falls back on its own: (5, 0) gives 5 s for the whole exchange and 10 s for
  // silence.
  g_fetchWholeSeconds = wholeSeconds > 0 ? wholeSeconds : 20.0;
  g_fetchStallSeconds = stallSeconds > 0 ? stallSeconds : 10.0;
}

// Leaves the stored attempt in place, so the next opening tries it again without new typing.
void ConsoleBase::ConnectFail() {
  AddErrorMessage(std::string(ConsoleTexts::ConnectionFailed));
  AddSpecialMessage(std::string(ConsoleTexts::PasswordPrompt));
}

// --- Messages --------------------------------------------------------------------------------

std::string_view ConsoleBase::ColorOf(ConsoleMessageType type) {
  switch (type) {
    case ConsoleMessageType::Input: return ConsoleTexts::InputColor;
    case ConsoleMessageType::Normal: return ConsoleTexts::NormalColor;
    case ConsoleMessageType::Special: return ConsoleTexts::SpecialColor;
    case ConsoleMessageType::Error: return ConsoleTexts::ErrorColor;
  }
  throw std::out_of_range("console message type " + std::to_string(static_cast<int>(type)));
}

void ConsoleBase::AddConsoleMessage(std::string content, ConsoleMessageType messageType) {
  ConsoleMessages.emplace_back(std::move(content), messageType);
  // Removes the whole excess from the front, normally one message: the 1001st pushes out the
  // first.
  if (ConsoleMessages.size() > CACHE_CONSOLE_MESSAGE_COUNT)
    ConsoleMessages.erase(ConsoleMessages.begin(),
                          ConsoleMessages.begin() + static_cast<ptrdiff_t>(ConsoleMessages.size() - CACHE_CONSOLE_MESSAGE_COUNT));
  WhenConsoleMessagesChanged();
  // Raised after the trim and the rebuild, so a handler finds MessagesText up to date. The
  // reference points into the list and holds only until the list changes.
  MessageAdded.Raise(ConsoleMessages.back());
}

void ConsoleBase::ClearConsoleMessages() {
  ConsoleMessages.clear();
  WhenConsoleMessagesChanged();
}

std::string ConsoleBase::CreateMessageTxt(std::string_view content, std::string_view colorHex) {
  std::string line;
  // The 16 is the markup around the text: 7 characters for "<color=", 1 for ">" and 8 for
  // "</color>".
  line.reserve(content.size() + colorHex.size() + 16);
  line.append("<color=").append(colorHex).append(">").append(content).append("</color>");
  return line;
}

// Must run after every change to ConsoleMessages, which is a public member. A normal message "hi"
// becomes "<color=#FFFFFF>hi</color>" and a line break.
void ConsoleBase::WhenConsoleMessagesChanged() {
  // Rebuilt on a change only; the drawing reads it every pass. Written in place (the same
  // text as CreateMessageTxt's) so a rebuild reuses the text's storage.
  _sb.clear();
  for (const ConsoleMessage& m : ConsoleMessages) {
    _sb.append("<color=").append(ColorOf(m.Type)).append(">").append(m.Content).append("</color>");
    _sb.push_back('\n');
  }
  _sb.append("\n\n");
  // Lets the measured size be matched to the text. The measured serial starts at the largest
  // value, so the first text counts as not yet measured.
  ++_sbSerial;
  _triggerMessageChanged = true;
}

// --- Input -----------------------------------------------------------------------------------

void ConsoleBase::MessageInput(std::string content) {
  // The content was taken by value, so clearing the input cannot empty it even when the caller
  // passed InputText(). An empty line counts as blank below, since all_of is true for no
  // characters.
  _inputTxt.clear();
  if (std::all_of(content.begin(), content.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
    return;
  // Only lines typed after login are kept, so a password attempt cannot be recalled from the
  // history.
  if (IsPass) {
    _cacheInputHistory.push_back(content);
    while (_cacheInputHistory.size() > CACHE_INPUT_HISTORY_COUNT) _cacheInputHistory.erase(_cacheInputHistory.begin());
    // An index equal to the count stands for the place after the newest line, where no history
    // line is being shown.
    _previewHistoryIndex = static_cast<int>(_cacheInputHistory.size());
  }
  // Password attempts and command lines both arrive there, so an override has to look at IsPass
  // and leave attempts to the base version.
  OnInputSuccess(content);
}

void ConsoleBase::OnInputSuccess(const std::string& input) {
  if (IsPass)
    AddConsoleMessage(input, ConsoleMessageType::Input);
  else
    Connect(input);
}

// If a recalled line has been edited, browsing starts over from the newest entry. At index ==
// count there is nothing to compare.
void ConsoleBase::TryResetPreviewIndex() {
  const int count = static_cast<int>(_cacheInputHistory.size());
  if (_previewHistoryIndex >= 0 && _previewHistoryIndex < count &&
      _inputTxt != _cacheInputHistory[static_cast<size_t>(_previewHistoryIndex)])
    _previewHistoryIndex = count;
}

// Steps to the older line. With history a, b, c and index 3, the calls show c, b and a; a further
// call changes nothing.
void ConsoleBase::PreviewLastHistory() {
  TryResetPreviewIndex();
  const int count = static_cast<int>(_cacheInputHistory.size());
  _previewHistoryIndex = std::clamp(_previewHistoryIndex, 0, count);
  const int at = _previewHistoryIndex - 1;
  if (at < 0 || at >= count) return;
  _previewHistoryIndex = at;
  _inputTxt = _cacheInputHistory[static_cast<size_t>(at)];
  _triggerMoveCursorLineEnd = true;
}

// Steps to the newer line and stops at the newest, which stays in the input; it does not go on to
// an empty line.
void ConsoleBase::PreviewNextHistory() {
  TryResetPreviewIndex();
  const int count = static_cast<int>(_cacheInputHistory.size());
  _previewHistoryIndex = std::clamp(_previewHistoryIndex, 0, count);
  const int at = _previewHistoryIndex + 1;
  if (at < 0 || at >= count) return;
  _previewHistoryIndex = at;
  _inputTxt = _cacheInputHistory[static_cast<size_t>(at)];
  _triggerMoveCursorLineEnd = true;
}

// --- Presets ---------------------------------------------------------------------------------

const std::vector<std::string>& ConsoleBase::FastOptions() {
  // A separate flag, because an empty list is a valid answer and should not make the subclass be
  // asked again.
  if (!_fastOptionsFilled) {
    _fastOptions = GetFastOptions();
    _fastOptionsFilled = true;
  }
  return _fastOptions;
}

void ConsoleBase::OpenFastOption() {
  if (IsPass)
    FastOptionIsOn = true;
  else
    AddErrorMessage(std::string(ConsoleTexts::LogInFirst));
}

// --- Overlay ---------------------------------------------------------------------------------

void ConsoleBase::TryShowCanvasBlocking() {
  // Built on the first opening and only switched on and off afterwards. As a child of the
  // console's object it shares that object's transform.
  if (!_canvas) {
    engine::Engine& eng = GetEngine();
    engine::SceneObject* layer = eng.CreateObject("ConsoleBlocking", &Owner().GetTransform());
    layer->Add<engine::Canvas>()->renderMode = engine::CanvasRenderMode::Overlay;
    engine::SceneObject* cover = eng.CreateObject("Cover", &layer->GetTransform());
    auto* rect = cover->Add<engine::RectTransform>();
    // Anchors at opposite corners with zero offsets stretch the cover over its whole parent, so no
    // screen size is needed here.
    rect->SetAnchors(engine::Vec2(0.f), engine::Vec2(1.f));
    rect->SetOffsetMin(engine::Vec2(0.f));
    rect->SetOffsetMax(engine::Vec2(0.f));
    rect->SetSizeDelta(engine::Vec2(0.f));
    rect->SetAnchoredPosition(engine::Vec2(0.f));
    rect->SetPivot(engine::Vec2(0.5f));
    auto* image = cover->Add<engine::Image>();
    image->SetColor(COLOR_GUI_BG);
    image->raycastTarget = true;
    _canvas = engine::Ref<engine::SceneObject>(layer);
  }
  _canvas->SetActive(true);
}

void ConsoleBase::TryCloseCanvasBlocking() {
  // Does nothing when no overlay was ever made, so Close may be called before the first Open.
  if (engine::SceneObject* layer = _canvas.Get()) layer->SetActive(false);
}

}  // namespace Korvane
