/*
 * Reads a JSON catalogue manifest into a Manifest, or throws AssetError at the first rule it
 * breaks. Load checks the file size and reads the text; Parse checks size and nesting before the
 * JSON reader runs, then fills groups_ before entries_, because entries refer to groups by index.
 * Once the entries are read, Index builds the label map, ResolveDependencies turns keys into entry
 * indices through Match, and CheckCycles refuses loops; each of these steps needs the one before
 * it. Afterwards Match and LoadOrder answer with entry indices, which are positions in entries_.
 */
#include "engine/assets/manifest.h"

#include <algorithm>
#include <set>

#include "engine/io/files.h"

namespace engine {

namespace {

// True for bytes 0x00 to 0x1f and 0x7f. The cast matters where char is signed: a UTF-8 byte such
// as 0xc3 would be negative there, compare below 0x20 and be taken for a control character.
bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Accepts 1 to 32 bytes of a-z, 0-9, '-' and '_'. The empty string is refused, which is how Parse
// catches an entry without a "kind".
bool IsKindName(std::string_view s) {
  if (s.empty() || s.size() > 32) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace

// Counts open brackets in one pass without building anything, so it can run ahead of a recursive
// parser. It does not check that brackets pair up or that the text is JSON; that is left to the
// parser.
void CheckJsonDepth(std::string_view text, std::string_view source, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Brackets inside strings must not count, so the end of a string has to be found exactly.
      // After a backslash one character is skipped unseen, so an escaped quote does not end the
      // string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The limit itself is allowed: with maxDepth 64 the 64th open bracket passes and the 65th
      // throws.
      if (++depth > maxDepth)
        throw AssetError(std::string(source) + ": nesting deeper than " + std::to_string(maxDepth) +
                         " levels at byte " + std::to_string(i));
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// Works on the text alone and does not ask the file system. Backslash and colon are refused on
// every platform, so a path with a Windows separator or drive letter fails the same way
// everywhere.
bool IsContainedRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos || HasControl(path))
    return false;
  size_t start = 0;
  // The bound is <= so that the empty part after a trailing slash is seen: "a/b/" has size 4,
  // start reaches 4, and the empty part is refused. "a//b" fails on its empty middle part.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on `"\"" + std::string(s)`.
std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// The built-in group takes index 0, which is also the default of ManifestEntry::group, so an entry
// that names no group lands in it. Nothing may be put in front of it.
Manifest::Manifest() { groups_.push_back({kBuiltInGroup, false, 0}); }

namespace {

// "source: entry 3 \"address\"": an entry's place in messages.
std::string EntryPlace(const std::string& source, const ManifestEntry& e) {
  std::string out = source;
  out += ": entry ";
  out += std::to_string(e.index);
  if (!e.address.empty()) {
    out += ' ';
    out += Quote(e.address);
  }
  return out;
}

// The same, made only when a message is written.
struct LazyWhere {
  // Both members are references, so a LazyWhere must not outlive the source text or the entry it
  // names. The message shows the entry as it stands when the text is made, not when the LazyWhere
  // was.
  const std::string& source;
  const ManifestEntry& entry;
  friend std::string operator+(const LazyWhere& w, std::string_view text) {
    std::string out = EntryPlace(w.source, w.entry);
    out += text;
    return out;
  }
};

}  // namespace

std::string Manifest::Where(const ManifestEntry& e) const { return EntryPlace(source_, e); }

Manifest Manifest::Load(const std::filesystem::path& file, const ManifestLimits& limits) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw AssetError(file.string() + ": cannot read the catalogue manifest (" + ec.message() + ")");
  // Checked on the file's size first, so an oversized file is refused before its bytes are read
  // into memory.
  if (size > limits.maxBytes)
    throw AssetError(file.string() + ": manifest of " + std::to_string(size) +
                     " bytes is larger than the limit of " + std::to_string(limits.maxBytes));
  std::string text;
  try {
    text = ReadFile(file);
  } catch (const std::exception& e) {
    // Whatever ReadFile reports is turned into an AssetError with the file's name, so callers
    // handle one error type for a bad manifest.
    throw AssetError(file.string() + ": cannot read the catalogue manifest (" + e.what() + ")");
  }
  return Parse(text, file.string(), limits);
}

Manifest Manifest::Parse(std::string_view text, std::string_view source,
                         const ManifestLimits& limits) {
  Manifest m;
  m.source_ = std::string(source);
  // Repeated here because Parse can be called without Load, and because the file may have changed
  // size between the check in Load and the read.
  if (text.size() > limits.maxBytes)
    throw AssetError(m.source_ + ": manifest of " + std::to_string(text.size()) +
                     " bytes is larger than the limit of " + std::to_string(limits.maxBytes));
  // Must come before json::Parse, since the nesting limit is there to protect that call.
  CheckJsonDepth(text, source, limits.maxJsonDepth);
  Json doc;
  try {
    doc = json::Parse(text, source);
  } catch (const FormatError& e) {
    throw AssetError(e.what());
  }
  if (!doc.is_object()) throw AssetError(m.source_ + ": the manifest must be a JSON object");
  // Unknown members are looked for before the known ones are read, so a misspelt "entries" is
  // reported by its own name and not as a missing array.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "catalog" && it.key() != "groups" && it.key() != "entries")
      throw AssetError(m.source_ + ": unknown member " + Quote(it.key()));
  }
  const auto version = doc.find("catalog");
  // The number must be stored as an integer; the string "1" is refused as well as any other
  // version.
  if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != 1)
    throw AssetError(m.source_ + ": \"catalog\" must be the format version 1");

  // Groups.
  if (auto g = doc.find("groups"); g != doc.end()) {
    if (!g->is_array()) throw AssetError(m.source_ + ": \"groups\" must be an array");
    if (g->size() > limits.maxGroups)
      throw AssetError(m.source_ + ": " + std::to_string(g->size()) +
                       " groups are more than the limit of " + std::to_string(limits.maxGroups));
    size_t index = 0;
    for (const Json& item : *g) {
      const std::string where = m.source_ + ": group " + std::to_string(index++);
      if (!item.is_object()) throw AssetError(where + " must be an object");
      ManifestGroup group;
      // Members arrive in the document object's order, so rules that join two members, such as
      // size with remote, wait until the loop is over.
      for (auto it = item.begin(); it != item.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name") {
          if (!it->is_string()) throw AssetError(where + ": \"name\" must be a string");
          group.name = it->get<std::string>();
        } else if (key == "remote") {
          if (!it->is_boolean()) throw AssetError(where + ": \"remote\" must be true or false");
          group.remote = it->get<bool>();
        } else if (key == "size") {
          if (!it->is_number_integer() || it->get<int64_t>() < 0 ||
              it->get<int64_t>() > limits.maxGroupBytes)
            throw AssetError(where + ": \"size\" must be a byte count from 0 to " +
                             std::to_string(limits.maxGroupBytes));
          group.size = it->get<int64_t>();
        } else {
          throw AssetError(where + ": unknown member " + Quote(key));
        }
      }
      // Also catches a group without a "name", because group.name is then still empty.
      if (group.name.empty() || group.name.size() > limits.maxLabelBytes || HasControl(group.name))
        throw AssetError(where + ": \"name\" must be 1 to " + std::to_string(limits.maxLabelBytes) +
                         " printable bytes");
      if (group.size > 0 && !group.remote)
        throw AssetError(where + " " + Quote(group.name) +
                         ": a download size needs \"remote\": true");
      // The built-in group is already in groups_, so a manifest that declares a group called
      // "built-in" is refused here as a duplicate.
      if (m.FindGroup(group.name))
        throw AssetError(where + ": the group name " + Quote(group.name) + " is used twice");
      m.groups_.push_back(std::move(group));
    }
  }

  // Entries.
  const auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_array())
    throw AssetError(m.source_ + ": \"entries\" must be an array");
  if (entries->size() > limits.maxEntries)
    throw AssetError(m.source_ + ": " + std::to_string(entries->size()) +
                     " entries are more than the limit of " + std::to_string(limits.maxEntries));
  m.entries_.reserve(entries->size());
  // Not const, because "params" is moved out of the document further down.
  for (Json& item : *entries) {
    ManifestEntry e;
    // The index is the position the entry will take in entries_, counted from 0. It is set first
    // because the messages below print it.
    e.index = m.entries_.size();
    if (!item.is_object()) throw AssetError(m.Where(e) + " must be an object");
    // Read early so that messages can name the entry. An address of the wrong type is left empty
    // here and reported after the member loop.
    if (auto a = item.find("address"); a != item.end() && a->is_string())
      e.address = a->get<std::string>();
    // The entry's place, written only when a message needs it.
    const LazyWhere where{m.source_, e};
    // An absent member leaves `out` untouched and an empty string is accepted. The later checks
    // test with empty(), so "file": "" counts the same as no "file" at all.
    auto text_member = [&](const char* key, std::string& out, size_t maxBytes) {
      auto it = item.find(key);
      if (it == item.end()) return;
      if (!it->is_string()) throw AssetError(where + ": " + Quote(key) + " must be a string");
      out = it->get<std::string>();
      if (out.size() > maxBytes || HasControl(out))
        throw AssetError(where + ": " + Quote(key) + " must be at most " + std::to_string(maxBytes) +
                         " printable bytes");
    };
    // Copies a list of texts in document order and keeps duplicates; Index and ResolveDependencies
    // drop those later. The count is checked before any item is copied.
    auto key_list = [&](const char* key, std::vector<std::string>& out, size_t maxCount) {
      auto it = item.find(key);
      if (it == item.end()) return;
      if (!it->is_array()) throw AssetError(where + ": " + Quote(key) + " must be an array");
      if (it->size() > maxCount)
        throw AssetError(where + ": " + std::to_string(it->size()) + " " + key +
                         " are more than the limit of " + std::to_string(maxCount));
      for (const Json& v : *it) {
        const std::string* text = v.is_string() ? &v.get_ref<const std::string&>() : nullptr;
        // A dependency key can be an address or a label, so the larger of the two limits applies:
        // 256 bytes with the defaults.
        if (!text || text->empty() || text->size() > std::max(limits.maxLabelBytes, limits.maxAddressBytes) ||
            HasControl(*text))
          throw AssetError(where + ": every item of " + Quote(key) + " must be a non-empty text");
        out.push_back(*text);
      }
    };

    bool hasRemote = false;
    bool remote = false;
    bool hasSize = false;
    int64_t size = 0;
    std::string groupName;
    // This pass refuses unknown members and reads those that need no helper. The names skipped
    // here must match the ones read after the loop, otherwise a member would be accepted and
    // silently ignored.
    for (auto it = item.begin(); it != item.end(); ++it) {
      const std::string& key = it.key();
      if (key == "address" || key == "kind" || key == "name" || key == "file" || key == "type" ||
          key == "builder" || key == "scene" || key == "group") {
        continue;  // read below
      } else if (key == "labels" || key == "dependencies") {
        continue;
      } else if (key == "params") {
        e.params = std::move(*it);
      } else if (key == "remote") {
        if (!it->is_boolean()) throw AssetError(where + ": \"remote\" must be true or false");
        hasRemote = true;
        remote = it->get<bool>();
      } else if (key == "size") {
        if (!it->is_number_integer() || it->get<int64_t>() < 0 ||
            it->get<int64_t>() > limits.maxGroupBytes)
          throw AssetError(where + ": \"size\" must be a byte count from 0 to " +
                           std::to_string(limits.maxGroupBytes));
        hasSize = true;
        size = it->get<int64_t>();
      } else {
        throw AssetError(where + ": unknown member " + Quote(key));
      }
    }
    if (item.contains("address") && !item["address"].is_string())
      throw AssetError(where + ": \"address\" must be a string");
    if (e.address.empty() || e.address.size() > limits.maxAddressBytes || HasControl(e.address))
      throw AssetError(where + ": \"address\" must be 1 to " + std::to_string(limits.maxAddressBytes) +
                       " printable bytes");
    text_member("kind", e.kind, 32);
    text_member("name", e.name, limits.maxAddressBytes);
    text_member("file", e.file, limits.maxPathBytes);
    text_member("type", e.type, limits.maxLabelBytes);
    text_member("builder", e.builder, limits.maxLabelBytes);
    text_member("scene", e.scene, limits.maxAddressBytes);
    text_member("group", groupName, limits.maxLabelBytes);
    key_list("labels", e.labels, limits.maxLabelsPerEntry);
    key_list("dependencies", e.dependencyKeys, limits.maxDependenciesPerEntry);

    // From here on the checks join several members, so they need all of the entry's texts to be
    // read already.
    if (!IsKindName(e.kind))
      throw AssetError(where + ": \"kind\" must be a lower-case kind such as \"data\", \"text\", "
                               "\"template\" or \"scene\"");
    const bool isTemplate = e.kind == "template";
    const bool isScene = e.kind == "scene";
    // Templates and scenes are made from "builder" or "scene" and take no file. Any other kind,
    // including one this code has no name for, needs a file path that passes
    // IsContainedRelativePath.
    if (isTemplate || isScene) {
      if (!e.file.empty()) throw AssetError(where + ": a " + e.kind + " entry takes no \"file\"");
    } else if (e.file.empty()) {
      throw AssetError(where + ": \"file\" is required for kind " + Quote(e.kind));
    } else if (!IsContainedRelativePath(e.file)) {
      throw AssetError(where + ": \"file\" " + Quote(e.file) +
                       " must be a relative path inside the content folder");
    }
    if (isTemplate && e.builder.empty())
      throw AssetError(where + ": a template entry needs a \"builder\"");
    if (!isTemplate && !e.builder.empty())
      throw AssetError(where + ": \"builder\" is only for template entries");
    if (isScene && e.scene.empty()) throw AssetError(where + ": a scene entry needs a \"scene\"");
    if (!isScene && !e.scene.empty()) throw AssetError(where + ": \"scene\" is only for scene entries");
    if (!e.type.empty() && e.kind != "data")
      throw AssetError(where + ": \"type\" is only for data entries");
    if (m.byAddress_.count(e.address))
      throw AssetError(where + ": the address is used twice (first by entry " +
                       std::to_string(m.byAddress_[e.address]) + ")");

    // Presence counts here, not the value: "group" together with "remote": false is refused too.
    if (!groupName.empty() && (hasRemote || hasSize))
      throw AssetError(where + ": give either \"group\" or \"remote\" with \"size\", not both");
    // Unlike the check on groups, this one tests whether "size" is given, so "size": 0 without
    // "remote": true also fails.
    if (hasSize && !remote) throw AssetError(where + ": a download size needs \"remote\": true");
    if (!groupName.empty()) {
      auto found = std::find_if(m.groups_.begin(), m.groups_.end(),
                                [&](const ManifestGroup& g) { return g.name == groupName; });
      if (found == m.groups_.end())
        throw AssetError(where + ": unknown group " + Quote(groupName));
      // The distance from the start is the index into groups_. An index stays valid when later
      // remote entries make the vector grow, which a pointer would not.
      e.group = static_cast<size_t>(found - m.groups_.begin());
    } else if (remote) {
      // A remote entry of its own: a group named after its address.
      const std::string own = "@" + e.address;
      // Addresses are unique, so such a clash can only come from a declared group whose name
      // starts with "@".
      if (m.FindGroup(own)) throw AssetError(where + ": the group name " + Quote(own) + " is taken");
      // For example, after two declared groups the first remote entry "Clips/theme" of 350000
      // bytes gets the group "@Clips/theme" at index 3, because index 0 is the built-in one.
      m.groups_.push_back({own, true, size});
      e.group = m.groups_.size() - 1;
    }
    // Default names: the file "props/crate.json" gives "crate"; without a file, the address
    // "Fx/Spark" gives "Spark" and an address without a slash is used whole.
    if (e.name.empty()) {
      if (!e.file.empty())
        e.name = std::filesystem::path(e.file).stem().string();
      else
        e.name = e.address.substr(e.address.rfind('/') == std::string::npos
                                      ? 0
                                      : e.address.rfind('/') + 1);
      // An address that ends in a slash has an empty last part, so the whole address becomes the
      // name.
      if (e.name.empty()) e.name = e.address;
    }
    // Must stay ahead of the move below, which empties e.
    m.byAddress_[e.address] = e.index;
    m.entries_.push_back(std::move(e));
  }
  // Run after the last entry is read, so a dependency may name an entry that stands later in the
  // manifest.
  m.Index();
  m.ResolveDependencies(limits);
  m.CheckCycles();
  return m;
}

// Entries are walked in order, so each list in byLabel_ is ascending. The set keeps an entry that
// repeats a label from being listed twice under it.
void Manifest::Index() {
  byLabel_.clear();
  for (const ManifestEntry& e : entries_) {
    std::set<std::string_view> seen;
    for (const std::string& label : e.labels)
      if (seen.insert(label).second) byLabel_[label].push_back(e.index);
  }
}

// Fills `dependencies` from `dependencyKeys`. A label can bring in many entries, and one that the
// entry itself carries brings in that entry too, which CheckCycles then refuses.
void Manifest::ResolveDependencies(const ManifestLimits&) {
  for (ManifestEntry& e : entries_) {
    std::vector<size_t> deps;
    for (const std::string& key : e.dependencyKeys) {
      const std::vector<size_t> found = Match(key);
      if (found.empty())
        throw AssetError(Where(e) + ": the dependency " + Quote(key) +
                         " matches no address or label");
      deps.insert(deps.end(), found.begin(), found.end());
    }
    // The result follows manifest order, not key order: keys that match {1, 4} and {1, 2} give {1,
    // 2, 4}.
    std::sort(deps.begin(), deps.end());
    deps.erase(std::unique(deps.begin(), deps.end()), deps.end());
    e.dependencies = std::move(deps);
  }
}

// Each entry is finished once, so the work grows with entries plus dependencies, not with the
// number of paths through them. The loop over roots is needed because no single entry has to reach
// all the others.
void Manifest::CheckCycles() const {
  // Iterative depth-first search: 0 unvisited, 1 on the path, 2 finished.
  std::vector<char> state(entries_.size(), 0);
  std::vector<std::pair<size_t, size_t>> stack;  // entry, next dependency to visit
  for (size_t root = 0; root < entries_.size(); ++root) {
    if (state[root]) continue;
    stack.push_back({root, 0});
    state[root] = 1;
    while (!stack.empty()) {
      // These are references into the stack's top element. The push_back below may move the
      // elements, so `next` is advanced before it and neither name is used after it.
      auto& [entry, next] = stack.back();
      const auto& deps = entries_[entry].dependencies;
      if (next < deps.size()) {
        const size_t dep = deps[next++];
        // State 1 means the dependency is still open further down the stack. If A needs B and B
        // needs A, the walk goes A, B, then meets A again: the message is placed at B and names A.
        if (state[dep] == 1)
          throw AssetError(Where(entries_[entry]) + ": dependency cycle through " +
                           Quote(entries_[dep].address));
        if (state[dep] == 0) {
          state[dep] = 1;
          stack.push_back({dep, 0});
        }
      } else {
        // Finished entries are not walked again, so two entries that share a dependency are no
        // cycle.
        state[entry] = 2;
        stack.pop_back();
      }
    }
  }
}

// Returns null for an unknown address. The pointer leads into entries_, so it must not be used
// after the manifest is gone.
const ManifestEntry* Manifest::Find(std::string_view address) const {
  auto it = byAddress_.find(std::string(address));
  return it == byAddress_.end() ? nullptr : &entries_[it->second];
}

const ManifestGroup* Manifest::FindGroup(std::string_view name) const {
  for (const ManifestGroup& g : groups_)
    if (g.name == name) return &g;
  return nullptr;
}

// An entry can match by its address and by a label of the same text, hence the duplicates removed
// at the end. An unknown key gives an empty list, not an error.
std::vector<size_t> Manifest::Match(std::string_view key) const {
  std::vector<size_t> out;
  const std::string k(key);
  if (auto it = byAddress_.find(k); it != byAddress_.end()) out.push_back(it->second);
  if (auto it = byLabel_.find(k); it != byLabel_.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Relies on Match returning sorted lists, which the std::set functions require. With {0, 2} for
// one key and {2, 3} for the next, Union gives {0, 2, 3} and Intersection gives {2}.
std::vector<size_t> Manifest::Match(const std::vector<std::string>& keys, MergeMode mode) const {
  if (keys.empty()) return {};
  // The first key decides even when it matches nothing; later keys are no fallback.
  if (mode == MergeMode::UseFirst) return Match(keys.front());
  std::vector<size_t> result = Match(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    const std::vector<size_t> next = Match(keys[i]);
    std::vector<size_t> merged;
    if (mode == MergeMode::Union)
      std::set_union(result.begin(), result.end(), next.begin(), next.end(),
                     std::back_inserter(merged));
    else
      std::set_intersection(result.begin(), result.end(), next.begin(), next.end(),
                            std::back_inserter(merged));
    result = std::move(merged);
  }
  return result;
}

// Appends `root` and what it needs to `out`, each after its own dependencies. `seen` is shared
// between calls, so entries an earlier root has added are not added again.
void Manifest::Visit(size_t root, std::vector<char>& seen, std::vector<size_t>& out) const {
  // Post-order walk without recursion: a long dependency chain cannot exhaust the stack.
  if (seen[root]) return;
  std::vector<std::pair<size_t, size_t>> stack{{root, 0}};
  seen[root] = 1;
  while (!stack.empty()) {
    auto& [entry, next] = stack.back();
    const auto& deps = entries_[entry].dependencies;
    if (next < deps.size()) {
      const size_t dep = deps[next++];
      if (!seen[dep]) {
        // Marked when pushed, not when written out, so an entry cannot be on the stack twice.
        seen[dep] = 1;
        stack.push_back({dep, 0});
      }
    } else {
      // Written once its dependencies are done: if 0 needs 1 and 2, and 1 needs 2, the order is 2,
      // 1, 0.
      out.push_back(entry);
      stack.pop_back();
    }
  }
}

std::vector<size_t> Manifest::LoadOrder(size_t entry) const {
  return LoadOrder(std::vector<size_t>{entry});
}

// One `seen` serves all the requested entries, so a dependency they share appears once, ahead of
// the first that needs it. Indices out of range are skipped without an error.
std::vector<size_t> Manifest::LoadOrder(const std::vector<size_t>& entries) const {
  std::vector<char> seen(entries_.size(), 0);
  std::vector<size_t> out;
  for (size_t e : entries)
    if (e < entries_.size()) Visit(e, seen, out);
  return out;
}

}  // namespace engine
