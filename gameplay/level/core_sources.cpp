/*
 * Builds the core resource sets, the sound database and the application settings from catalogue
 * documents, and keeps the loaded ones for the process. RegisterCoreSourceAssets installs one
 * reader per type, and LoadAsync later runs the matching reader and publishes its result. Both set
 * readers share FillBase for the common members and FillUi for the interface databases. A
 * malformed document throws AssetError, so a set is handed out only once it is completely filled.
 */
#include "gameplay/level/core_sources.h"

#include <optional>

#include "data/services/game_services.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "engine/io/log.h"

namespace Korvane {

namespace {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::Json;
using engine::LoadContext;

// Bounds of a sound database: its clips, and the length of one.
constexpr size_t kMaxClips = 1024;
// Given to the decoder as its limit, in seconds, for each clip file.
constexpr double kMaxClipSeconds = 60.0;

// An explicit null counts as absent, so callers test one case. The pointer leads into the given
// object and must not outlive it.
const Json* Member(const Json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Absent gives an empty string, which callers treat as "not configured"; a member of another type
// is an error, so a mistyped entry isn't taken for a missing one.
std::string Address(const LoadContext& c, const Json& object, std::string_view key) {
  const Json* m = Member(object, key);
  if (!m) return {};
  if (!m->is_string()) throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be an address or a label");
  return m->get<std::string>();
}

// "ui/panels/Shop" gives "Shop", and an address without a slash is returned whole. Templates and
// charts are stored under this short name, so addresses below one label should differ in their
// last part.
std::string LastPart(const std::string& address) {
  const size_t slash = address.find_last_of('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

std::shared_ptr<const engine::TextAsset> TextMember(const LoadContext& c, std::string_view key) {
  const std::string address = Address(c, c.Data(), key);
  return address.empty() ? nullptr : c.SharedDependency<engine::TextAsset>(address);
}

// The target is replaced before the label is looked at, so without a label it ends up empty but
// named, for example "AppCoreSources.panels".
void FillUiTemplates(const LoadContext& c, const Json& object, std::string_view key, UITemplateDatabase& out) {
  out = UITemplateDatabase(c.Name() + "." + std::string(key));
  const std::string label = Address(c, object, key);
  if (label.empty()) return;
  for (const auto& [address, t] : c.Dependencies<engine::SceneObject>(label))
    out.Add(LastPart(address), engine::Ref<engine::SceneObject>(t));
}

// A missing "ui" is read as an empty object: the template databases are still created and named,
// just without entries. Icons gets only its name here.
void FillUi(const LoadContext& c, UIDatabase& ui) {
  const Json* m = Member(c.Data(), "ui");
  static const Json kEmpty = Json::object();
  if (m && !m->is_object()) throw AssetError(c.Where() + ": \"ui\" must be an object");
  const Json& object = m ? *m : kEmpty;
  FillUiTemplates(c, object, "panels", ui.Panels);
  FillUiTemplates(c, object, "components", ui.Components);
  FillUiTemplates(c, object, "basic", ui.Basic);
  ui.Icons = UISpriteDatabase(c.Name() + ".icons");
}

// The members both application sets have.
void FillBase(const LoadContext& c, CoreSourcesBase& set) {
  // Comes first because the member lookups below expect an object.
  if (!c.Data().is_object()) throw AssetError(c.Where() + ": the document must be an object");
  set.Name = c.Name();
  set.TableAsset = TextMember(c, "tables");
  set.SeaSongJson = TextMember(c, "seaSongs");
  set.CNSongJson = TextMember(c, "cnSongs");
  // One list is enough, whichever channel the build is for.
  if (!set.SeaSongJson && !set.CNSongJson)
    throw AssetError(c.Where() + ": a core set needs a song list (\"seaSongs\" or \"cnSongs\")");
  // Created even without a "charts" label, so readers find an empty database rather than a null
  // pointer.
  set.MusicJsonDatabase = std::make_shared<TextAssetDatabase>();
  set.MusicJsonDatabase->Name = c.Name() + ".charts";
  if (const std::string label = Address(c, c.Data(), "charts"); !label.empty())
    for (const auto& [address, text] : c.Dependencies<engine::TextAsset>(label))
      set.MusicJsonDatabase->Add(LastPart(address), TextAsset{LastPart(address), text->text});
  // Optional, unlike the sounds below: without an address the reference stays empty.
  if (const std::string view = Address(c, c.Data(), "loadingView"); !view.empty())
    set.LoadingView = engine::Ref<engine::SceneObject>(c.Dependency<engine::SceneObject>(view));
  const std::string sounds = Address(c, c.Data(), "sounds");
  if (sounds.empty()) throw AssetError(c.Where() + ": a core set needs its \"sounds\"");
  set.SoundDatabase = c.SharedDependency<Korvane::SoundDatabase>(sounds);
}

// Errors in the document, including an unsafe path or too many clips, throw and fail the whole
// database; a failure while reading a clip's file costs only that clip.
std::shared_ptr<Korvane::SoundDatabase> ReadSoundDatabase(const LoadContext& c, const fs::path& folder) {
  const Json& data = c.Data();
  if (!data.is_object()) throw AssetError(c.Where() + ": the document must be an object");
  auto db = std::make_shared<Korvane::SoundDatabase>();
  db->Name = c.Name();
  // Only recorded; the files are opened below the `folder` argument.
  db->Folder = data.value("folder", std::string());
  const Json* clips = Member(data, "clips");
  if (!clips || !clips->is_array()) throw AssetError(c.Where() + ": \"clips\" must be a list");
  if (clips->size() > kMaxClips)
    throw AssetError(c.Where() + ": more than " + std::to_string(kMaxClips) + " clips");
  engine::AudioDecodeLimits limits;
  limits.maxSeconds = kMaxClipSeconds;
  for (const Json& entry : *clips) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("file") || !entry["file"].is_string())
      throw AssetError(c.Where() + ": every clip needs a \"name\" and a \"file\"");
    const std::string name = entry["name"].get<std::string>();
    const std::string file = entry["file"].get<std::string>();
    // Checked outside the try block, so a path leading out of the sound folder is refused and not
    // merely logged.
    if (!engine::IsContainedRelativePath(file))
      throw AssetError(c.Where() + ": the clip file " + engine::Quote(file) +
                       " must be a relative path inside the sound folder");
    // The clip is added last, after decoding and naming succeeded, so the list holds no half-made
    // entries.
    try {
      engine::ClipPtr clip = engine::AudioClip::FromFile(folder / file, limits);
      clip->SetName(name);
      db->Clips.push_back(std::move(clip));
    } catch (const std::exception& e) {
      engine::Log::Error("content: ", c.Where(), ": the clip \"", name, "\" is left out: ", e.what());
    }
  }
  return db;
}

// Holds the settings behind GetSettings and Reset; an empty optional means not yet loaded.
std::optional<AppSettings>& LoadedSettings() {
  static std::optional<AppSettings> settings;
  return settings;
}

}  // namespace

bool CoreSourcesBase::UsesSeaSongs(AppChannel channel) {
  return channel == AppChannel::Google || channel == AppChannel::IOSOverseas ||
         channel == AppChannel::PavliGoogle;
}

// There is no fallback to the other list: a Google build with only "cnSongs" gets an empty string.
std::string CoreSourcesBase::GetSongListJson(AppChannel channel) const {
  const auto& list = UsesSeaSongs(channel) ? SeaSongJson : CNSongJson;
  return list ? list->text : std::string();
}

std::string CoreSourcesBase::GetSongListJson() const { return GetSongListJson(DataServices::BuildChannel()); }

// The reference stays valid while this set is the instance; don't keep it across a SetInstance
// call.
AppCoreSources& AppCoreSources::Instance() {
  if (!instance_) throw CoreSourcesError("the application's core resources are not loaded");
  return *instance_;
}

FirstLevelCoreSources& FirstLevelCoreSources::Instance() {
  if (!instance_) throw CoreSourcesError("the first level's core resources are not loaded");
  return *instance_;
}

// A failed load leaves the current instance, if there is one, untouched.
engine::AssetHandle<AppCoreSources> AppCoreSources::LoadAsync(engine::AssetCatalog& catalog,
                                                              std::string_view address) {
  auto handle = catalog.LoadAssetAsync<AppCoreSources>(address);
  handle.OnCompleted([](const engine::AssetHandle<AppCoreSources>& h) {
    if (h.Succeeded()) SetInstance(h.Shared());
  });
  return handle;
}

engine::AssetHandle<FirstLevelCoreSources> FirstLevelCoreSources::LoadAsync(engine::AssetCatalog& catalog,
                                                                            std::string_view address) {
  auto handle = catalog.LoadAssetAsync<FirstLevelCoreSources>(address);
  handle.OnCompleted([](const engine::AssetHandle<FirstLevelCoreSources>& h) {
    if (h.Succeeded()) SetInstance(h.Shared());
  });
  return handle;
}

// The first call decides: made before a catalogue exists, it fixes the defaults until Reset.
const AppSettings& AppSettings::GetSettings() {
  auto& loaded = LoadedSettings();
  if (loaded) return *loaded;
  // The defaults are stored before loading, so a missing or broken resource isn't tried again on
  // every call.
  loaded.emplace();
  if (engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull()) {
    try {
      // Copied by value, so the kept settings don't depend on the catalogue's object.
      if (auto settings = catalog->LoadResource<AppSettings>(kResourcePath)) *loaded = *settings;
    } catch (const std::exception& e) {
      engine::Log::Error("content: the application settings cannot be read (", e.what(),
                         "); the defaults stand");
    }
  }
  return *loaded;
}

// Ends the life of the object that earlier GetSettings references point to.
void AppSettings::Reset() { LoadedSettings().reset(); }

// Must run before a set is loaded, since a set's "sounds" entry is itself read by a type
// registered here.
void RegisterCoreSourceAssets(engine::AssetCatalog& catalog, CoreSourceOptions options) {
  catalog.RegisterDataType<AppCoreSources>("AppCoreSources", [](const LoadContext& c) {
    auto set = std::make_shared<AppCoreSources>();
    FillBase(c, *set);
    set->UiDatabase = std::make_shared<UIDatabase>();
    FillUi(c, *set->UiDatabase);
    return set;
  });
  catalog.RegisterDataType<FirstLevelCoreSources>("FirstLevelCoreSources", [](const LoadContext& c) {
    auto set = std::make_shared<FirstLevelCoreSources>();
    FillBase(c, *set);
    set->loadLevelUIData = std::make_shared<LoadLevelUIData>();
    FillUi(c, *set->loadLevelUIData);
    return set;
  });
  // Copied into the reader, which runs long after `options` is gone.
  const fs::path folder = options.soundFolder;
  catalog.RegisterDataType<Korvane::SoundDatabase>(
      "SoundDatabase", [folder](const LoadContext& c) { return ReadSoundDatabase(c, folder); });
  catalog.RegisterDataType<AppSettings>("AppSettings", [](const LoadContext& c) {
    if (!c.Data().is_object()) throw AssetError(c.Where() + ": the settings must be an object");
    auto settings = std::make_shared<AppSettings>();
    const Json* flag = Member(c.Data(), "IsAmazonApp");
    if (flag && !flag->is_boolean()) throw AssetError(c.Where() + ": \"IsAmazonApp\" must be true or false");
    // The pointer test comes first, so an absent or null flag means false.
    settings->IsAmazonApp = flag && flag->get<bool>();
    return settings;
  });
}

}  // namespace Korvane
