/*
 * Converts between a generic dictionary object in a graph and a typed, ordered list of entries, in
 * both directions. Reading checks the class name first, takes the key and value types from its
 * type arguments, then tests each stored pair against them. Building runs the same entry tests
 * before it adds anything to the graph, then creates the members and one object per pair. Both
 * directions share CheckEntry and KeyIdentity, so entries that were read pass the same tests when
 * they are built again.
 */
#include "engine/serial/dictionary.h"

#include <limits>
#include <string>
#include <unordered_set>

#include "engine/serial/type_names.h"

namespace engine::serial {

namespace {

constexpr const char* kVersion = "Version";
constexpr const char* kComparer = "Comparer";
constexpr const char* kHashSize = "HashSize";
constexpr const char* kKeyValuePairs = "KeyValuePairs";
constexpr const char* kKey = "key";
constexpr const char* kValue = "value";

// The platform's table of bucket counts, and how it goes on past the table.
constexpr std::int32_t kPrimes[] = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,
    89,      107,     131,     163,     197,     239,     293,     353,     431,     521,
    631,     761,     919,     1103,    1327,    1597,    1931,    2333,    2801,    3371,
    4049,    4861,    5839,    7013,    8419,    10103,   12143,   14591,   17519,   21023,
    25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,   108631,  130363,
    156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559,
    5999471, 7199369};
constexpr std::int64_t kMaxPrimeArrayLength = 0x7FEFFFFD;
constexpr std::int64_t kHashPrime = 101;

// Trial division by odd numbers up to the square root. The 64-bit divisor keeps d * d from
// overflowing for candidates below the int32 limit.
bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2) {
    if (n % d == 0) return false;
  }
  return true;
}

// Returns the first table entry that is not below min: 0 gives 3 and 14 gives 17. Past the end of
// the table it searches upward itself.
std::int64_t GetPrime(std::int64_t min) {
  for (std::int32_t p : kPrimes) {
    if (p >= min) return p;
  }
  // Setting the low bit makes the start odd, so steps of 2 skip the even numbers. When min is
  // already at the int32 limit or above, the loop does not run and min comes back unchanged.
  for (std::int64_t i = min | 1; i < std::numeric_limits<std::int32_t>::max(); i += 2) {
    if (IsPrime(i) && (i - 1) % kHashPrime != 0) return i;
  }
  return min;
}

// Doubles and rounds up to a prime: 3 becomes 6 and then 7, 7 becomes 14 and then 17. When
// doubling would cross the length limit from below, the limit itself is the result.
std::int64_t ExpandPrime(std::int64_t oldSize) {
  const std::int64_t newSize = 2 * oldSize;
  if (newSize > kMaxPrimeArrayLength && kMaxPrimeArrayLength > oldSize) {
    return kMaxPrimeArrayLength;
  }
  return GetPrime(newSize);
}

// An identity of a key for the repeat check.
std::string KeyIdentity(const Value& key) {
  std::string id;
  // The leading letter differs per kind, so the text of a string key cannot collide with a number
  // or an address.
  switch (key.Kind()) {
    case ValueKind::Primitive:
      id.push_back('p');
      // The type code is part of the identity: Int32 1 gives "p8:1" and Int64 1 gives "p9:1",
      // which count as two keys.
      id.append(std::to_string(static_cast<unsigned>(key.Primitive())));
      id.push_back(':');
      id.append(std::to_string(key.Bits()));
      break;
    case ValueKind::String:
      id.push_back('s');
      id.append(key.AsString());
      break;
    case ValueKind::Object:
      id.push_back('o');
      // Objects, like arrays below, are told apart by address, so two objects with equal members
      // count as different keys.
      id.append(std::to_string(reinterpret_cast<std::uintptr_t>(&key.AsObject())));
      break;
    case ValueKind::Array:
      id.push_back('a');
      id.append(std::to_string(reinterpret_cast<std::uintptr_t>(&key.AsArray())));
      break;
    // Leaves the identity empty. Both callers run CheckEntry first, which has already thrown for a
    // null key.
    case ValueKind::Null:
      break;
  }
  return id;
}

std::string Shown(const Value& key) {
  if (key.Kind() == ValueKind::String) return "\"" + key.AsString() + "\"";
  if (key.Kind() == ValueKind::Primitive) return std::to_string(key.Bits());
  return key.Describe();
}

void CheckEntry(const std::string& dictionary, const MemberType& keyType,
                const MemberType& valueType, const Value& key, const Value& value) {
  // Tested before Fits, so a null key is refused whatever the key type is. Whether a null value
  // may stand is left to Fits.
  if (key.IsNull()) throw SerialError(dictionary + " holds a null key");
  if (!Fits(keyType, key)) {
    throw SerialError(dictionary + ": a key of type " + keyType.Describe() + " cannot be " +
                      key.Describe());
  }
  if (!Fits(valueType, value)) {
    throw SerialError(dictionary + ": a value of type " + valueType.Describe() +
                      " cannot be " + value.Describe());
  }
}

}  // namespace

// Replays the growth of a table: for 8 entries the size goes 3, 7, 17 and stops, since 17 holds
// them. The second loop condition stops at the length limit, which also keeps the result within
// int32.
std::int32_t DictionaryBucketCount(std::size_t count) {
  if (count == 0) return 0;
  std::int64_t size = GetPrime(0);
  while (size < static_cast<std::int64_t>(count) && size < kMaxPrimeArrayLength) {
    size = ExpandPrime(size);
  }
  return static_cast<std::int32_t>(size);
}

std::string DictionaryClassName(const MemberType& keyType, const MemberType& valueType) {
  return MakeGenericName(kDictionaryClass, {keyType, valueType});
}

std::string KeyValuePairClassName(const MemberType& keyType, const MemberType& valueType) {
  return MakeGenericName(kKeyValuePairClass, {keyType, valueType});
}

std::string ComparerClassName(const MemberType& keyType) {
  return MakeGenericName(kGenericComparerClass, {keyType});
}

bool IsDictionary(const Value& value) {
  if (value.Kind() != ValueKind::Object) return false;
  const auto name = ParseGenericName(value.AsObject().Name());
  // The array test keeps out an array whose elements are dictionaries, since its name has the same
  // base and arguments.
  return name && !name->array && name->base == kDictionaryClass && name->arguments.size() == 2;
}

DictionaryData ReadDictionary(const Value& value) {
  if (!IsDictionary(value)) throw SerialError("expected a dictionary, found " + value.Describe());
  const ClassObject& o = value.AsObject();
  // The name parses and has two arguments, because IsDictionary has just tested both; the indexing
  // below relies on that.
  const auto name = ParseGenericName(o.Name());
  const std::string what = "dictionary " + o.Name();
  DictionaryData data;
  const auto keyType = MemberTypeOfQualifiedName(name->arguments[0]);
  const auto valueType = MemberTypeOfQualifiedName(name->arguments[1]);
  if (!keyType || !valueType) throw SerialError(what + " has type arguments without a library");
  data.keyType = *keyType;
  data.valueType = *valueType;
  data.version = o.GetInt32(kVersion);
  data.hashSize = o.GetInt32(kHashSize);
  if (data.hashSize < 0) throw SerialError(what + " has a negative HashSize");
  const Value& comparer = o.Get(kComparer);
  // A null comparer passes, as does one of any class. It is not kept in the result, so building
  // from this data writes the default comparer instead.
  if (!comparer.IsNull() && comparer.Kind() != ValueKind::Object) {
    throw SerialError(what + ": the comparer is " + comparer.Describe());
  }
  data.hasPairs = o.Has(kKeyValuePairs);
  // An absent member is a valid state and differs from a null one, which throws below. hasPairs
  // records it so that building can leave the member out again.
  if (!data.hasPairs) return data;
  const ArrayObject* pairs = o.GetArray(kKeyValuePairs);
  if (!pairs) throw SerialError(what + ": KeyValuePairs is null");
  data.entries.reserve(pairs->Size());
  std::unordered_set<std::string> seen;
  seen.reserve(pairs->Size());
  for (const Value& element : pairs->Elements()) {
    if (element.Kind() != ValueKind::Object) {
      throw SerialError(what + ": an entry is " + element.Describe());
    }
    const ClassObject& pair = element.AsObject();
    const auto pairName = ParseGenericName(pair.Name());
    // Only the base name and the two members are tested here. The key and value themselves are
    // held against the dictionary's own type arguments by CheckEntry.
    if (!pairName || pairName->base != kKeyValuePairClass || !pair.Has(kKey) ||
        !pair.Has(kValue)) {
      throw SerialError(what + ": an entry is an object of class " + pair.Name());
    }
    const Value& key = pair.Get(kKey);
    const Value& item = pair.Get(kValue);
    CheckEntry(what, data.keyType, data.valueType, key, item);
    if (!seen.insert(KeyIdentity(key)).second) {
      throw SerialError(what + " holds the key " + Shown(key) + " twice");
    }
    data.entries.emplace_back(key, item);
  }
  return data;
}

Value MakeDictionary(Graph& graph, const DictionaryData& data) {
  const std::string dictionary = DictionaryClassName(data.keyType, data.valueType);
  // Without this test the entries would be dropped silently, as the pairs are written only when
  // hasPairs is set.
  if (!data.hasPairs && !data.entries.empty()) {
    throw SerialError(dictionary + ": entries without KeyValuePairs");
  }
  // All entries are checked before the first object is created, so a refused entry leaves the
  // graph as it was.
  std::unordered_set<std::string> seen;
  for (const auto& [key, value] : data.entries) {
    CheckEntry(dictionary, data.keyType, data.valueType, key, value);
    if (!seen.insert(KeyIdentity(key)).second) {
      throw SerialError(dictionary + " holds the key " + Shown(key) + " twice");
    }
  }
  ClassObject* o = graph.NewClass(std::string{}, dictionary);
  o->Add(kVersion, Value::Int32(data.version));
  const std::string comparer = ComparerClassName(data.keyType);
  o->Add(kComparer, MemberType::SystemClass(comparer), graph.SharedSystemObject(comparer));
  o->Add(kHashSize, Value::Int32(data.hashSize));
  if (data.hasPairs) {
    auto layout = std::make_shared<ClassLayout>();
    layout->name = KeyValuePairClassName(data.keyType, data.valueType);
    // One layout serves every pair. Its order, key then value, is what the indexes 0 and 1 in the
    // loop below refer to.
    layout->members = {MemberInfo{kKey, data.keyType}, MemberInfo{kValue, data.valueType}};
    const MemberType element = MemberType::SystemClass(layout->name);
    ArrayObject* pairs = graph.NewArray(element);
    pairs->Reserve(data.entries.size());
    // The move empties layout, so anything that needs its name, such as the element type, has to
    // be taken before this line.
    std::shared_ptr<const ClassLayout> shared = std::move(layout);
    for (const auto& [key, value] : data.entries) {
      ClassObject* pair = graph.NewClass(shared);
      pair->SetValueType(true);
      pair->SetValueAt(0, key);
      pair->SetValueAt(1, value);
      pairs->Push(pair);
    }
    o->Add(kKeyValuePairs, ArrayTypeOf(element), pairs);
  }
  return o;
}

Value MakeDictionary(Graph& graph, MemberType keyType, MemberType valueType,
                     std::vector<std::pair<Value, Value>> entries) {
  DictionaryData data;
  data.keyType = std::move(keyType);
  data.valueType = std::move(valueType);
  // The counts are taken before entries is moved away below. Four entries give version 4, hashSize
  // 7 and hasPairs true; an empty list gives 0, 0 and false.
  data.version = static_cast<std::int32_t>(entries.size());
  data.hashSize = DictionaryBucketCount(entries.size());
  data.hasPairs = !entries.empty();
  data.entries = std::move(entries);
  return MakeDictionary(graph, data);
}

}  // namespace engine::serial
