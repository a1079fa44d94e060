#pragma once
// The platform's generic hash dictionary as the format stores it: a system class
// "System.Collections.Generic.Dictionary`2[[Key],[Value]]" with the members
//   Version        Int32: the dictionary's change count
//   Comparer       the key comparer (a member-less object shared by all dictionaries of a key
//                  type: GenericEqualityComparer`1[[Key]])
//   HashSize       Int32: the bucket count, 0 before the first entry
//   KeyValuePairs  the entries, an array of KeyValuePair`2[[Key],[Value]] value types with
//                  the members "key" and "value"; absent until the dictionary held an entry
// The helpers below turn such an object into an ordered list of entries and back.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/serial/value.h"

namespace engine::serial {

struct DictionaryData {
  MemberType keyType;
  MemberType valueType;
  std::int32_t version = 0;
  std::int32_t hashSize = 0;
  bool hasPairs = false;                          // the KeyValuePairs member is present
  std::vector<std::pair<Value, Value>> entries;  // in the stored order
};

// The bucket count a dictionary of the platform has after `count` entries were added one by
// one to an empty one: 0 for none, then 3, 7, 17, 37, 89, 197, 431, ...
std::int32_t DictionaryBucketCount(std::size_t count);

// The class name of a dictionary, its key/value pair and its default comparer, with the
// type arguments written as assembly-qualified names.
std::string DictionaryClassName(const MemberType& keyType, const MemberType& valueType);
std::string KeyValuePairClassName(const MemberType& keyType, const MemberType& valueType);
std::string ComparerClassName(const MemberType& keyType);

// Whether the value is an object of the dictionary class (of any type arguments).
bool IsDictionary(const Value& value);

// The entries and members of a dictionary. SerialError (naming what is wrong) when the
// value is not a dictionary, a member is missing or of the wrong type, KeyValuePairs is null,
// an entry is not a key/value pair, a key is null or repeated, or a key or value does not
// fit the dictionary's type arguments.
DictionaryData ReadDictionary(const Value& value);

// A new dictionary object in the graph. With `data` as given; the short form makes what a
// dictionary filled by adding the entries in order holds: version = entry count, the
// bucket count of that many entries, and KeyValuePairs present when there are entries.
// SerialError for a key or value that does not fit its type, or a null key.
Value MakeDictionary(Graph& graph, const DictionaryData& data);
Value MakeDictionary(Graph& graph, MemberType keyType, MemberType valueType,
                     std::vector<std::pair<Value, Value>> entries);

}  // namespace engine::serial
