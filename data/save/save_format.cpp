/*
 * Converts a save object to the bytes of a serialized object graph and back, and also to JSON. One
 * set of field lists, a tuple for each record and VisitSave for the save itself, drives all three
 * conversions, so names and order agree between them. Writing builds a graph under a root object
 * whose class name carries the version. Reading takes the version from that name, creates a save
 * of the same version and fills its members by name. Input it refuses ends in SaveFormatError, or
 * in SaveVersionError when the version is newer than the game knows.
 */
#include "data/save/save_format.h"

#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/serial/dictionary.h"
#include "engine/serial/writer.h"

namespace Korvane {

namespace serial = engine::serial;
using serial::ClassObject;
using serial::MemberType;
using serial::PrimitiveType;
using serial::Value;

namespace {

// ---- The one description of every record and of the fields of every version ----

template <typename R>
struct RecordTraits;

// Pairs the member's name as text with a pointer to the member. That text is what gets stored, so
// renaming a member in C++ also renames it in the format, and saves written before would no longer
// match.
#define TONERUN_SAVE_FIELD(record, field) std::pair{std::string_view(#field), &record::field}

template <>
struct RecordTraits<MusicData> {
  static constexpr std::string_view kClass = "MusicData";
  // The order of the tuple is the stored order: GraphWriter takes both the layout and the value
  // positions from it.
  static constexpr auto kFields = std::make_tuple(
      TONERUN_SAVE_FIELD(MusicData, MusicId), TONERUN_SAVE_FIELD(MusicData, IsUnlock),
      TONERUN_SAVE_FIELD(MusicData, Score), TONERUN_SAVE_FIELD(MusicData, IsLike),
      TONERUN_SAVE_FIELD(MusicData, TpRatio), TONERUN_SAVE_FIELD(MusicData, FinishTime));
};
template <>
struct RecordTraits<MotoData> {
  static constexpr std::string_view kClass = "MotoData";
  static constexpr auto kFields = std::make_tuple(TONERUN_SAVE_FIELD(MotoData, MotoId),
                                                  TONERUN_SAVE_FIELD(MotoData, IsUnlock));
};
template <>
struct RecordTraits<LvAwardData> {
  static constexpr std::string_view kClass = "LvAwardData";
  static constexpr auto kFields = std::make_tuple(TONERUN_SAVE_FIELD(LvAwardData, LvAwardId),
                                                  TONERUN_SAVE_FIELD(LvAwardData, IsReceive));
};
template <>
struct RecordTraits<RoleData> {
  static constexpr std::string_view kClass = "RoleData";
  static constexpr auto kFields = std::make_tuple(TONERUN_SAVE_FIELD(RoleData, RoleId),
                                                  TONERUN_SAVE_FIELD(RoleData, Unlocked));
};
template <>
struct RecordTraits<RoleDataV2> {
  static constexpr std::string_view kClass = "RoleDataV2";
  static constexpr auto kFields = std::make_tuple(TONERUN_SAVE_FIELD(RoleDataV2, RoleId),
                                                  TONERUN_SAVE_FIELD(RoleDataV2, Unlocked),
                                                  TONERUN_SAVE_FIELD(RoleDataV2, SkinId));
};
template <>
struct RecordTraits<RoleSkinData> {
  static constexpr std::string_view kClass = "RoleSkinData";
  static constexpr auto kFields = std::make_tuple(TONERUN_SAVE_FIELD(RoleSkinData, SkinId),
                                                  TONERUN_SAVE_FIELD(RoleSkinData, IsUnlocked));
};
template <>
struct RecordTraits<PetData> {
  static constexpr std::string_view kClass = "PetData";
  static constexpr auto kFields = std::make_tuple(TONERUN_SAVE_FIELD(PetData, PetId),
                                                  TONERUN_SAVE_FIELD(PetData, Level),
                                                  TONERUN_SAVE_FIELD(PetData, IsUnlocked));
};

#undef TONERUN_SAVE_FIELD

// RecordTraits has no general definition, so the test holds only for the classes specialised
// above. It is what separates records from primitives and strings.
template <typename R>
concept Record = requires { RecordTraits<R>::kClass; };

// Calls visit(name, field) for every field of the record, in stored order.
template <typename R, typename Visit>
void VisitRecord(R& record, Visit&& visit) {
  // The comma fold runs left to right, which is what fixes the order of the visits. const is
  // stripped for the look-up because the traits exist only for the plain types.
  std::apply([&](const auto&... field) { (visit(field.first, record.*(field.second)), ...); },
             RecordTraits<std::remove_const_t<R>>::kFields);
}

// Lets VisitSave serve both reading and writing: a const save is cast to const version classes, a
// mutable one to mutable classes.
template <typename From, typename To>
using LikeConst = std::conditional_t<std::is_const_v<From>, const To, To>;

// Calls visit(name, field) for every field of the save's version, in stored order (the
// fields of the oldest version first).
template <typename Save, typename Visit>
void VisitSave(Save& save, Visit&& visit) {
  // The casts below are unchecked, so each stands behind a test of the version the object reports.
  // The tests add up: a save of version 14 passes those for 12, 13 and 14 and stops before Pets.
  // Fields of a new version need a block at the end, which keeps the stored order of the older
  // ones.
  const int version = static_cast<int>(save.GetSaveVersion());
  visit("Coin", save.Coin);
  visit("MusicData", save.MusicData);
  visit("MotoData", save.MotoData);
  visit("AwardData", save.AwardData);
  visit("DriveMotoId", save.DriveMotoId);
  visit("Exp", save.Exp);
  visit("LastLoginDayStamp", save.LastLoginDayStamp);
  if (version >= 12) {
    auto& v12 = static_cast<LikeConst<Save, SaveDataV12>&>(save);
    visit("LevelEnterTimes", v12.LevelEnterTimes);
  }
  if (version >= 13) {
    auto& v13 = static_cast<LikeConst<Save, SaveDataV13>&>(save);
    visit("RoleData", v13.RoleData);
    visit("CurrentSelectRole", v13.CurrentSelectRole);
  }
  if (version >= 14) {
    auto& v14 = static_cast<LikeConst<Save, SaveDataV14>&>(save);
    visit("RoleSkins", v14.RoleSkins);
    visit("RolesV2", v14.RolesV2);
  }
  if (version >= 15) {
    auto& v15 = static_cast<LikeConst<Save, SaveDataV15>&>(save);
    visit("Pets", v15.Pets);
    visit("EquipPet", v15.EquipPet);
  }
  if (version >= 16) {
    auto& v16 = static_cast<LikeConst<Save, SaveDataV16>&>(save);
    visit("CurrentLevelReward", v16.CurrentLevelReward);
  }
}

template <typename T>
struct IsDictionary : std::false_type {};
template <typename K, typename V>
struct IsDictionary<SaveDictionary<K, V>> : std::true_type {};

// ---- Primitive values ----

template <typename T>
MemberType PrimitiveTypeOf() {
  // Only exact types match, with no conversion between widths. A field of another type needs a
  // branch here, in ValueOf and in MemberOf, and a new primitive also a place in the set in
  // SaveReadOptions.
  if constexpr (std::is_same_v<T, bool>) return MemberType::Primitive(PrimitiveType::Boolean);
  if constexpr (std::is_same_v<T, int32_t>) return MemberType::Primitive(PrimitiveType::Int32);
  if constexpr (std::is_same_v<T, int64_t>) return MemberType::Primitive(PrimitiveType::Int64);
  if constexpr (std::is_same_v<T, float>) return MemberType::Primitive(PrimitiveType::Single);
  if constexpr (std::is_same_v<T, std::string>) return MemberType::String();
}

template <typename T>
Value ValueOf(const T& v) {
  if constexpr (std::is_same_v<T, bool>) return Value::Boolean(v);
  if constexpr (std::is_same_v<T, int32_t>) return Value::Int32(v);
  if constexpr (std::is_same_v<T, int64_t>) return Value::Int64(v);
  if constexpr (std::is_same_v<T, float>) return Value::Single(v);
  if constexpr (std::is_same_v<T, std::string>) return Value::String(v);
}

template <typename T>
T MemberOf(const ClassObject& o, std::string_view name) {
  if constexpr (std::is_same_v<T, bool>) return o.GetBoolean(name);
  if constexpr (std::is_same_v<T, int32_t>) return o.GetInt32(name);
  if constexpr (std::is_same_v<T, int64_t>) return o.GetInt64(name);
  if constexpr (std::is_same_v<T, float>) return o.GetSingle(name);
  if constexpr (std::is_same_v<T, std::string>) return o.GetString(name);
}

template <typename T>
T ValueAs(const Value& v) {
  if constexpr (std::is_same_v<T, int32_t>) return v.AsInt32();
  if constexpr (std::is_same_v<T, std::string>) return v.AsString();
}

// ---- Writing ----

class GraphWriter {
 public:
  GraphWriter(serial::Graph& graph, std::string library)
      : graph_(graph), library_(std::move(library)) {}

  // The cast to SaveDataV10 relies on that class being the base of the later versions; VisitSave
  // then picks the fields by the version the object reports.
  serial::ClassObject* Root(const BaseSaveData& save) {
    ClassObject* root = graph_.NewClass(library_, std::string(save.ClassName()));
    VisitSave(static_cast<const SaveDataV10&>(save), [&](std::string_view name, const auto& field) {
      using T = std::remove_cvref_t<decltype(field)>;
      if constexpr (IsDictionary<T>::value) {
        Value dict = Dictionary(field);
        root->Add(std::string(name), MemberType::SystemClass(dict.AsObject().Name()), dict);
      } else {
        root->Add(std::string(name), PrimitiveTypeOf<T>(), ValueOf(field));
      }
    });
    return root;
  }

 private:
  template <typename V>
  MemberType TypeOf() const {
    // Worked out from the C++ type and not from an entry, so an empty dictionary still records its
    // value type.
    if constexpr (Record<V>) {
      return MemberType::Class(std::string(RecordTraits<V>::kClass), library_);
    } else {
      return PrimitiveTypeOf<V>();
    }
  }

  template <typename V>
  Value Item(const V& value) {
    if constexpr (Record<V>) {
      // Every record of a class shares one layout, so the writer sees one class.
      auto& layout = layouts_[std::string(RecordTraits<V>::kClass)];
      // The layout is made from the first record of a class, which supplies only names and types,
      // and is then reused. Without the cache, 200 songs would bring 200 separate layouts.
      if (!layout) {
        auto made = std::make_shared<serial::ClassLayout>();
        made->library = library_;
        made->name = std::string(RecordTraits<V>::kClass);
        VisitRecord(value, [&](std::string_view name, const auto& field) {
          made->members.push_back({std::string(name), PrimitiveTypeOf<std::remove_cvref_t<decltype(field)>>()});
        });
        layout = std::move(made);
      }
      ClassObject* o = graph_.NewClass(layout);
      // Values go in by position, which fits the member list because VisitRecord uses the same
      // order: for a song, MusicId is 0, IsUnlock 1 and Score 2.
      size_t index = 0;
      VisitRecord(value, [&](std::string_view, const auto& field) { o->SetValueAt(index++, ValueOf(field)); });
      return o;
    } else {
      return ValueOf(value);
    }
  }

  template <typename K, typename V>
  Value Dictionary(const SaveDictionary<K, V>& dict) {
    serial::DictionaryData data;
    data.keyType = PrimitiveTypeOf<K>();
    data.valueType = TypeOf<V>();
    // Version and hash size come from the dictionary, where ReadDictionaryInto put the stored
    // ones, and are not made up anew for each write.
    data.version = dict.Version;
    data.hashSize = dict.HashSize;
    data.hasPairs = dict.HasPairs || !dict.empty();
    data.entries.reserve(dict.size());
    for (const auto& [key, value] : dict) data.entries.emplace_back(ValueOf(key), Item(value));
    return serial::MakeDictionary(graph_, data);
  }

  // Held by reference and not owned: the graph has to outlive the writer.
  serial::Graph& graph_;
  std::string library_;
  std::map<std::string, std::shared_ptr<const serial::ClassLayout>, std::less<>> layouts_;
};

// ---- Reading ----

template <typename R>
R ReadRecord(const Value& value, std::string_view where) {
  // Kind and class name are checked before any member is read, so the message can name the place
  // in the save, such as SaveDataV16.MusicData.
  if (value.Kind() != serial::ValueKind::Object) {
    throw SaveFormatError(std::string(where) + " holds " + value.Describe() + ", not a " +
                          std::string(RecordTraits<R>::kClass));
  }
  const ClassObject& o = value.AsObject();
  if (o.Name() != RecordTraits<R>::kClass) {
    throw SaveFormatError(std::string(where) + " holds a " + o.Name() + ", not a " +
                          std::string(RecordTraits<R>::kClass));
  }
  R record{};
  VisitRecord(record, [&](std::string_view name, auto& field) {
    field = MemberOf<std::remove_cvref_t<decltype(field)>>(o, name);
  });
  return record;
}

bool SameType(const MemberType& stored, const MemberType& expected) {
  if (stored.kind != expected.kind) return false;
  if (stored.kind == serial::BinaryType::Primitive) return stored.primitive == expected.primitive;
  // Classes match by name whatever library recorded them.
  if (stored.kind == serial::BinaryType::Class) return stored.className == expected.className;
  return true;
}

template <typename K, typename V>
void ReadDictionaryInto(const Value& value, std::string_view where, SaveDictionary<K, V>& out) {
  // A null dictionary reads as an empty one.
  if (value.IsNull()) {
    out.Restore({}, 0, 0, false);
    return;
  }
  const serial::DictionaryData data = serial::ReadDictionary(value);
  const MemberType keyType = PrimitiveTypeOf<K>();
  MemberType valueType;
  if constexpr (Record<V>) {
    valueType = MemberType::Class(std::string(RecordTraits<V>::kClass), "");
  } else {
    valueType = PrimitiveTypeOf<V>();
  }
  // Checked once for the whole dictionary and before its entries, so the conversions below start
  // only when the declared types fit.
  if (!SameType(data.keyType, keyType) || !SameType(data.valueType, valueType)) {
    throw SaveFormatError(std::string(where) + " maps " + data.keyType.Describe() + " to " +
                          data.valueType.Describe() + ", not " + keyType.Describe() + " to " +
                          valueType.Describe());
  }
  // Collected apart and handed over in one go, so an item that throws leaves out as it was.
  std::vector<std::pair<K, V>> entries;
  entries.reserve(data.entries.size());
  for (const auto& [key, item] : data.entries) {
    if constexpr (Record<V>) {
      entries.emplace_back(ValueAs<K>(key), ReadRecord<V>(item, where));
    } else {
      entries.emplace_back(ValueAs<K>(key), ValueAs<V>(item));
    }
  }
  out.Restore(std::move(entries), data.version, data.hashSize, data.hasPairs);
}

std::optional<SaveDataVersion> VersionOfClass(std::string_view name) {
  // Versions 10 to 16 are the ones that can be read. The same range stands in SaveClasses, and
  // both have to grow together with VisitSave and the newest version in ReadSaveBytes.
  for (int v = 10; v <= 16; ++v) {
    const auto version = static_cast<SaveDataVersion>(v);
    if (SaveClassName(version) == name) return version;
  }
  return std::nullopt;
}

serial::ClassWhitelist SaveClasses() {
  serial::ClassWhitelist list;
  for (int v = 10; v <= 16; ++v) {
    list.AllowFromAnyLibrary(std::string(SaveClassName(static_cast<SaveDataVersion>(v))));
  }
  // A record class has to be listed here as well as in the traits; one left out could still be
  // written but would not be among the classes accepted on reading.
  for (std::string_view record :
       {RecordTraits<MusicData>::kClass, RecordTraits<MotoData>::kClass,
        RecordTraits<LvAwardData>::kClass, RecordTraits<RoleData>::kClass,
        RecordTraits<RoleDataV2>::kClass, RecordTraits<RoleSkinData>::kClass,
        RecordTraits<PetData>::kClass}) {
    list.AllowFromAnyLibrary(std::string(record));
  }
  return list;
}

// ---- JSON ----

template <typename T>
engine::OrderedJson JsonOf(const T& value) {
  if constexpr (IsDictionary<T>::value) {
    engine::OrderedJson out = engine::OrderedJson::object();
    for (const auto& [key, item] : value) {
      std::string text;
      // JSON object keys are text, so an integer id such as 7 becomes "7".
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(key)>, std::string>) {
        text = key;
      } else {
        text = std::to_string(key);
      }
      out[text] = JsonOf(item);
    }
    return out;
  } else if constexpr (Record<T>) {
    engine::OrderedJson out = engine::OrderedJson::object();
    VisitRecord(value, [&](std::string_view name, const auto& field) { out[std::string(name)] = field; });
    return out;
  } else {
    return engine::OrderedJson(value);
  }
}

}  // namespace

// library is the name recorded with the save's classes. Reading accepts them from any library, so
// the name does not decide whether a save can be read back.
std::string WriteSaveBytes(const BaseSaveData& data, std::string_view library) {
  serial::Graph graph;
  GraphWriter writer(graph, std::string(library));
  graph.SetRoot(writer.Root(data));
  return serial::Write(graph);
}

serial::ReadOptions SaveReadOptions() {
  serial::ReadOptions options;
  options.acceptClass = SaveClasses().Filter();
  // These are the primitives PrimitiveTypeOf can name; strings are a member type of their own and
  // have no entry here.
  options.primitives = serial::PrimitiveSet{PrimitiveType::Boolean, PrimitiveType::Int32,
                                            PrimitiveType::Int64, PrimitiveType::Single};
  return options;
}

std::optional<int32_t> StoredClassVersion(std::string_view bytes) {
  const std::optional<std::string> name = serial::PeekRootClassName(bytes);
  constexpr std::string_view kPrefix = "SaveDataV";
  // Between one and nine characters must follow the prefix: SaveDataV17 goes on to the digit loop
  // and gives 17, while SaveDataV alone has no version.
  if (!name || name->size() <= kPrefix.size() || name->size() > kPrefix.size() + 9 ||
      std::string_view(*name).substr(0, kPrefix.size()) != kPrefix)
    return std::nullopt;
  int32_t version = 0;
  for (char c : std::string_view(*name).substr(kPrefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    version = version * 10 + (c - '0');  // nine digits at most: no overflow
  }
  return version;
}

std::unique_ptr<BaseSaveData> ReadSaveBytes(std::string_view bytes) {
  static const serial::ReadOptions options = SaveReadOptions();
  constexpr int32_t kNewest = static_cast<int32_t>(SaveDataVersion::Version16);
  // Comes before the full read, because a newer class is not among the accepted ones and would be
  // reported like a damaged save. The separate error lets a caller tell the two apart. A name that
  // gives no number goes on to the checks below.
  if (const std::optional<int32_t> stored = StoredClassVersion(bytes); stored && *stored > kNewest) {
    throw SaveVersionError("the stored save is of version " + std::to_string(*stored) + ", newer than version " +
                           std::to_string(kNewest) + " of this game: it is left as it is");
  }
  try {
    const serial::Graph graph = serial::Read(bytes, options);
    const Value& root = graph.Root();
    if (root.Kind() != serial::ValueKind::Object) {
      throw SaveFormatError("the root of the save is " + root.Describe() + ", not a save class");
    }
    const ClassObject& o = root.AsObject();
    const auto version = VersionOfClass(o.Name());
    if (!version) throw SaveFormatError("the root class " + o.Name() + " is not a save class");
    // Created in the stored version, not the newest, so VisitSave asks only for members that
    // version has: a version 12 save is not asked for Pets. No upgrade to a newer version happens
    // here.
    std::unique_ptr<BaseSaveData> save = NewSaveData(*version);
    VisitSave(static_cast<SaveDataV10&>(*save), [&](std::string_view name, auto& field) {
      using T = std::remove_cvref_t<decltype(field)>;
      if constexpr (IsDictionary<T>::value) {
        ReadDictionaryInto(o.Get(name), o.Name() + "." + std::string(name), field);
      } else {
        field = MemberOf<T>(o, name);
      }
    });
    return save;
  } catch (const serial::SerialError& e) {
    // Turns the serialization library's error into the save's own type, so callers need not know
    // the library to handle damaged bytes.
    throw SaveFormatError(e.what());
  }
}

engine::OrderedJson SaveToJson(const BaseSaveData& data) {
  engine::OrderedJson out = engine::OrderedJson::object();
  // Class goes in first and carries the version, which decides the fields that follow.
  out["Class"] = std::string(data.ClassName());
  VisitSave(static_cast<const SaveDataV10&>(data),
            [&](std::string_view name, const auto& field) { out[std::string(name)] = JsonOf(field); });
  return out;
}

}  // namespace Korvane
