#pragma once
// The addressable catalogue's manifest: which addresses exist, what each one is, where its
// content comes from, which labels it carries, which download group holds it and what it
// needs loaded first.
//
// The manifest is a JSON document (a game keeps its own under its packaged folder, for example
// "catalog.json"):
//
//   {
//     "catalog": 1,
//     "groups": [
//       { "name": "base" },
//       { "name": "styles", "remote": true, "size": 2097152 }
//     ],
//     "entries": [
//       { "address": "Props/Crate", "kind": "data", "type": "PropSet", "file": "props/crate.json",
//         "labels": ["props"], "dependencies": ["Fx/Spark", "sparks"] },
//       { "address": "Texts/intro", "kind": "text", "file": "texts/intro.json" },
//       { "address": "Clips/theme", "kind": "audio", "file": "clips/theme.wav",
//         "remote": true, "size": 350000 },
//       { "address": "Fx/Spark", "kind": "template", "builder": "spark", "params": { "n": 3 } },
//       { "address": "Scenes/Game", "kind": "scene", "scene": "Game", "group": "styles" }
//     ]
//   }
//
// Members of an entry:
//   address       required, unique, 1..256 bytes, no control characters
//   kind          required: "data" (a JSON file; "type" picks a registered data type, else the
//                 raw document), "text" (a text file), "template" (an object template made by
//                 the builder registered under "builder"), "scene" (the engine scene named by
//                 "scene"), or any other lower-case kind ("audio", ...) whose loader is
//                 registered in code; without a loader such a file loads as a FileAsset
//   file          the content file, relative to the content root (required for file kinds,
//                 refused for "template" and "scene"); no "..", no absolute path
//   type, builder, scene, name, params    as above; "name" is the asset's name (default: the
//                 file's stem, else the last part of the address)
//   labels        up to 64 label texts; a load by key matches an address or a label
//   group         the download group that holds the entry (default: the built-in group,
//                 always present); or, instead of "group", "remote": true with a "size" in
//                 bytes gives the entry a download group of its own
//   dependencies  up to 256 keys (addresses or labels) loaded before the entry and kept while
//                 it is loaded; every key must match an entry; cycles are refused
// Unknown members are refused, so that a misspelt member is reported rather than ignored.
// Every error names the manifest and the entry (its index and address).

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/json.h"

namespace engine {

// A manifest or an asset file that cannot be used: names the file and the entry.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bounds on what a manifest may hold.
struct ManifestLimits {
  size_t maxBytes = 8u * 1024u * 1024u;
  size_t maxEntries = 65536;
  size_t maxGroups = 4096;
  size_t maxLabelsPerEntry = 64;
  size_t maxDependenciesPerEntry = 256;
  size_t maxAddressBytes = 256;
  size_t maxLabelBytes = 128;
  size_t maxPathBytes = 512;
  int64_t maxGroupBytes = int64_t{1} << 40;  // 1 TiB
  int maxJsonDepth = 64;
};

struct ManifestGroup {
  std::string name;
  bool remote = false;
  int64_t size = 0;  // bytes to download when remote
};

struct ManifestEntry {
  size_t index = 0;  // position in the manifest
  std::string address;
  std::string kind;
  std::string name;
  std::string file;  // relative to the content root; empty for templates and scenes
  std::string type;
  std::string builder;
  std::string scene;
  std::vector<std::string> labels;
  std::vector<std::string> dependencyKeys;
  size_t group = 0;  // index into Manifest::Groups()
  Json params;
  // Entries that the dependency keys resolve to, in manifest order, without duplicates.
  std::vector<size_t> dependencies;
};

enum class MergeMode {
  UseFirst,      // the assets of the first key only
  Union,         // assets matching any key
  Intersection,  // assets matching every key
};

class Manifest {
 public:
  // The built-in group: local content, never downloaded.
  static constexpr const char* kBuiltInGroup = "built-in";

  Manifest();

  // Parses and checks a manifest; AssetError names `source` and the entry at fault.
  static Manifest Parse(std::string_view text, std::string_view source,
                        const ManifestLimits& limits = {});
  static Manifest Load(const std::filesystem::path& file, const ManifestLimits& limits = {});

  const std::string& Source() const { return source_; }
  const std::vector<ManifestEntry>& Entries() const { return entries_; }
  const std::vector<ManifestGroup>& Groups() const { return groups_; }
  const ManifestEntry* Find(std::string_view address) const;
  const ManifestGroup* FindGroup(std::string_view name) const;

  // Entries whose address or one of whose labels equals the key, in manifest order.
  std::vector<size_t> Match(std::string_view key) const;
  std::vector<size_t> Match(const std::vector<std::string>& keys, MergeMode mode) const;
  // The entries to load for `entry`: its dependencies (recursively, each before whatever
  // needs it) and then the entry itself; each entry once.
  std::vector<size_t> LoadOrder(size_t entry) const;
  std::vector<size_t> LoadOrder(const std::vector<size_t>& entries) const;

 private:
  void Index();
  void ResolveDependencies(const ManifestLimits& limits);
  void CheckCycles() const;
  void Visit(size_t entry, std::vector<char>& seen, std::vector<size_t>& out) const;
  std::string Where(const ManifestEntry& e) const;

  std::string source_;
  std::vector<ManifestGroup> groups_;
  std::vector<ManifestEntry> entries_;
  std::unordered_map<std::string, size_t> byAddress_;
  std::unordered_map<std::string, std::vector<size_t>> byLabel_;
};

// Fails when the JSON text nests deeper than maxDepth (a guard against documents that would
// exhaust the stack of a recursive reader).
void CheckJsonDepth(std::string_view text, std::string_view source, int maxDepth);

// True when `path` is a relative path that stays inside the folder it is resolved against.
bool IsContainedRelativePath(std::string_view path);

// The text in double quotes, as addresses and keys appear in messages.
std::string Quote(std::string_view s);

}  // namespace engine
