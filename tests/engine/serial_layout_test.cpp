// The record layout: streams assembled by hand from the format's record definitions, read
// into graphs, and the exact bytes the writer produces for small graphs.
#include <gtest/gtest.h>

#include "tests/engine/serial_test_support.h"

namespace {

using namespace serial_test;
using serial::MemberType;
using serial::PrimitiveType;
using serial::Value;

constexpr const char* kDictStringInt =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Int32, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
constexpr const char* kComparerString =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
constexpr const char* kPairStringInt =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Int32, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

serial::ReadOptions Accepting(std::initializer_list<std::pair<const char*, const char*>> classes,
                              serial::ClassWhitelist& list) {
  for (const auto& [lib, name] : classes) list.Allow(lib, name);
  serial::ReadOptions o;
  o.acceptClass = list.Filter();
  return o;
}

// class Foo { string s = "hi"; int x = 5; } of library "Lib".
const std::string kFoo = FromHex(
    "00 01000000 ffffffff 01000000 00000000"  // header: root 1, header id -1, version 1.0
    "0c 02000000 03 4c6962"                   // BinaryLibrary 2 "Lib"
    "05 01000000 03 466f6f 02000000"          // ClassWithMembersAndTypes 1 "Foo", 2 members
    "01 73 01 78"                             // "s" "x"
    "01 00 08"                                // String, Primitive Int32
    "02000000"                                // library 2
    "06 03000000 02 6869"                     // s: BinaryObjectString 3 "hi"
    "05000000"                                // x: 5
    "0b");                                    // MessageEnd

TEST(SerialLayout, ReadsAHandAssembledClass) {
  serial::ClassWhitelist list;
  const serial::Graph g = serial::Read(kFoo, Accepting({{"Lib", "Foo"}}, list));
  const serial::ClassObject& foo = g.Root().AsObject();
  EXPECT_EQ(foo.Name(), "Foo");
  EXPECT_EQ(foo.Library(), "Lib");
  ASSERT_EQ(foo.MemberCount(), 2u);
  EXPECT_EQ(foo.MemberAt(0).name, "s");
  EXPECT_EQ(foo.MemberAt(0).type, MemberType::String());
  EXPECT_EQ(foo.MemberAt(1).type, MemberType::Primitive(PrimitiveType::Int32));
  EXPECT_EQ(foo.GetString("s"), "hi");
  EXPECT_EQ(foo.GetInt32("x"), 5);
  EXPECT_FALSE(foo.IsValueType());
}

TEST(SerialLayout, WritesTheSameBytesForTheSameClass) {
  serial::Graph g;
  serial::ClassObject* foo = g.NewClass("Lib", "Foo");
  foo->Add("s", Value::String("hi")).Add("x", Value::Int32(5));
  g.SetRoot(foo);
  EXPECT_EQ(ToHex(serial::Write(g)), ToHex(kFoo));
}

// Dictionary<string, int> { "a": 1, "b": 2 } as the platform's formatter lays it out: the
// comparer and the pair array by reference after the dictionary, the pairs inline as value
// types with negative ids, the second pair by reference to the first one's class record.
std::string DictionaryBytes() {
  Bytes b;
  b.Header();
  b.U8(4).I32(1).Str(kDictStringInt).I32(4);
  b.Str("Version").Str("Comparer").Str("HashSize").Str("KeyValuePairs");
  b.U8(0).U8(3).U8(0).U8(3);
  b.U8(8).Str(kComparerString).U8(8).Str(std::string(kPairStringInt) + "[]");
  b.I32(2).U8(9).I32(2).I32(3).U8(9).I32(3);  // Version 2, Comparer -> 2, HashSize 3, pairs -> 3
  b.U8(4).I32(2).Str(kComparerString).I32(0);
  b.U8(7).I32(3).U8(0).I32(1).I32(2).U8(3).Str(kPairStringInt);
  b.U8(4).I32(-4).Str(kPairStringInt).I32(2).Str("key").Str("value").U8(1).U8(0).U8(8);
  b.U8(6).I32(5).Str("a").I32(1);
  b.U8(1).I32(-6).I32(-4);
  b.U8(6).I32(7).Str("b").I32(2);
  b.End();
  return b.str();
}

TEST(SerialLayout, WritesADictionaryAsThePlatformDoes) {
  serial::Graph g;
  g.SetRoot(serial::MakeDictionary(g, MemberType::String(), MemberType::Primitive(PrimitiveType::Int32),
                                   {{Value::String("a"), Value::Int32(1)},
                                    {Value::String("b"), Value::Int32(2)}}));
  EXPECT_EQ(ToHex(serial::Write(g)), ToHex(DictionaryBytes()));
}

TEST(SerialLayout, ReadsADictionary) {
  const serial::Graph g = serial::Read(DictionaryBytes(), {});
  const serial::DictionaryData d = serial::ReadDictionary(g.Root());
  EXPECT_EQ(d.keyType, MemberType::String());
  EXPECT_EQ(d.valueType, MemberType::Primitive(PrimitiveType::Int32));
  EXPECT_EQ(d.version, 2);
  EXPECT_EQ(d.hashSize, 3);
  EXPECT_TRUE(d.hasPairs);
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(d.entries[0].first.AsString(), "a");
  EXPECT_EQ(d.entries[0].second.AsInt32(), 1);
  EXPECT_EQ(d.entries[1].first.AsString(), "b");
  EXPECT_EQ(d.entries[1].second.AsInt32(), 2);
  // Both pairs are value types of one shared class record.
  const serial::ArrayObject* pairs = g.Root().AsObject().GetArray("KeyValuePairs");
  EXPECT_TRUE(pairs->At(0).AsObject().IsValueType());
  EXPECT_EQ(pairs->At(0).AsObject().SharedLayout(), pairs->At(1).AsObject().SharedLayout());
}

// Libraries come before the first record that needs them (the class's own, then its members'
// classes'); a shared object is written once; a second object of a class refers back to the
// first one's record; equal texts are written once.
TEST(SerialLayout, WritesLibrariesSharedObjectsClassIdsAndStringsOnce) {
  serial::Graph g;
  serial::ClassObject* one = g.NewClass("B", "Item");
  one->Add("v", Value::Int32(10));
  serial::ClassObject* two = g.NewClass("B", "Item");
  two->Add("v", Value::Int32(20));
  serial::ClassObject* root = g.NewClass("A", "Root");
  root->Add("first", one).Add("second", one).Add("third", two);
  root->Add("name", Value::String("x")).Add("again", Value::String("x"));
  g.SetRoot(root);

  Bytes b;
  b.Header();
  b.U8(12).I32(2).Str("A");
  b.U8(12).I32(3).Str("B");
  b.U8(5).I32(1).Str("Root").I32(5);
  b.Str("first").Str("second").Str("third").Str("name").Str("again");
  b.U8(4).U8(4).U8(4).U8(1).U8(1);
  b.Str("Item").I32(3).Str("Item").I32(3).Str("Item").I32(3);
  b.I32(2);
  b.U8(9).I32(4).U8(9).I32(4).U8(9).I32(5);
  b.U8(6).I32(6).Str("x").U8(9).I32(6);
  b.U8(5).I32(4).Str("Item").I32(1).Str("v").U8(0).U8(8).I32(3).I32(10);
  b.U8(1).I32(5).I32(4).I32(20);
  b.End();
  const std::string bytes = serial::Write(g);
  EXPECT_EQ(ToHex(bytes), ToHex(b.str()));

  serial::ClassWhitelist list;
  const serial::Graph back = serial::Read(bytes, Accepting({{"A", "Root"}, {"B", "Item"}}, list));
  const serial::ClassObject& r = back.Root().AsObject();
  EXPECT_EQ(r.GetObject("first"), r.GetObject("second"));
  EXPECT_NE(r.GetObject("first"), r.GetObject("third"));
  EXPECT_EQ(r.GetObject("third")->GetInt32("v"), 20);
  EXPECT_EQ(r.GetObject("third")->Library(), "B");
  EXPECT_EQ(r.GetString("again"), "x");
}

// Primitive, string and object arrays use their single-array records; runs of nulls fold
// into one record (one null, fewer than 256, more).
TEST(SerialLayout, WritesSingleArraysAndNullRuns) {
  serial::Graph g;
  serial::ArrayObject* ints = g.NewArray(MemberType::Primitive(PrimitiveType::Int32));
  ints->Push(Value::Int32(1));
  ints->Push(Value::Int32(2));
  serial::ArrayObject* names = g.NewArray(MemberType::String());
  names->Push(Value::String("x"));
  names->Push(Value());
  names->Push(Value::String("x"));
  serial::ArrayObject* things = g.NewArray(MemberType::Object());
  things->Push(Value::Int32(7));
  things->Push(Value());
  things->Push(Value());
  things->Push(Value::String("y"));
  for (int i = 0; i < 300; ++i) things->Push(Value());
  things->Push(Value::String("x"));
  things->Push(Value());
  serial::ClassObject* root = g.NewClass("Lib", "Arrays");
  root->Add("ints", ints).Add("names", names).Add("things", things);
  g.SetRoot(root);

  Bytes b;
  b.Header();
  b.U8(12).I32(2).Str("Lib");
  b.U8(5).I32(1).Str("Arrays").I32(3).Str("ints").Str("names").Str("things");
  b.U8(7).U8(6).U8(5).U8(8).I32(2);
  b.U8(9).I32(3).U8(9).I32(4).U8(9).I32(5);
  b.U8(15).I32(3).I32(2).U8(8).I32(1).I32(2);
  b.U8(17).I32(4).I32(3).U8(6).I32(6).Str("x").U8(10).U8(9).I32(6);
  b.U8(16).I32(5).I32(306);
  b.U8(8).U8(8).I32(7).U8(13).U8(2).U8(6).I32(7).Str("y").U8(14).I32(300).U8(9).I32(6).U8(10);
  b.End();
  const std::string bytes = serial::Write(g);
  EXPECT_EQ(ToHex(bytes), ToHex(b.str()));

  serial::ClassWhitelist list;
  const serial::Graph back = serial::Read(bytes, Accepting({{"Lib", "Arrays"}}, list));
  const serial::ClassObject& r = back.Root().AsObject();
  EXPECT_EQ(r.GetArray("ints")->At(1).AsInt32(), 2);
  EXPECT_TRUE(r.GetArray("names")->At(1).IsNull());
  EXPECT_EQ(r.GetArray("names")->At(2).AsString(), "x");
  const serial::ArrayObject* t = r.GetArray("things");
  ASSERT_EQ(t->Size(), 306u);
  EXPECT_EQ(t->At(0).AsInt32(), 7);
  EXPECT_TRUE(t->At(2).IsNull());
  EXPECT_EQ(t->At(3).AsString(), "y");
  EXPECT_TRUE(t->At(303).IsNull());
  EXPECT_EQ(t->At(304).AsString(), "x");
  EXPECT_TRUE(t->At(305).IsNull());
}

// What other writers may produce and ours does not: references to objects further on, a
// string on its own, a library record in the middle of member values, a class written inline
// and a later object referring to its record, a general array record with raw primitive
// elements, zero bytes after the end.
std::string ForeignStream() {
  Bytes b;
  b.Header();
  b.U8(12).I32(2).Str("Lib");
  b.U8(5).I32(1).Str("Holder").I32(5);
  b.Str("later").Str("text").Str("inline").Str("grid").Str("pair");
  b.U8(2).U8(1).U8(2).U8(2).U8(2);
  b.I32(2);
  b.U8(9).I32(10);                 // later -> object 10, further on
  b.U8(9).I32(11);                 // text -> string 11, further on
  b.U8(12).I32(3).Str("Other");    // a library between member values
  b.U8(5).I32(-4).Str("Vec").I32(1).Str("x").U8(0).U8(11).I32(3).F32(1.5f);
  b.U8(7).I32(5).U8(0).I32(1).I32(3).U8(0).U8(8).I32(1).I32(2).I32(3);
  b.U8(1).I32(-6).I32(-4).F32(2.5f);
  b.U8(5).I32(10).Str("Point").I32(2).Str("a").Str("b").U8(0).U8(0).U8(8).U8(8).I32(2);
  b.I32(7).I32(8);
  b.U8(6).I32(11).Str("hello");
  b.End();
  b.U8(0).U8(0).U8(0);
  return b.str();
}

serial::ClassWhitelist ForeignClasses() {
  serial::ClassWhitelist list;
  list.Allow("Lib", "Holder").Allow("Lib", "Point").Allow("Other", "Vec");
  return list;
}

TEST(SerialLayout, ReadsWhatOtherWritersProduce) {
  const serial::ClassWhitelist list = ForeignClasses();
  serial::ReadOptions options;
  options.acceptClass = list.Filter();
  const serial::Graph g = serial::Read(ForeignStream(), options);
  const serial::ClassObject& h = g.Root().AsObject();
  const serial::ClassObject* later = h.GetObject("later");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->Name(), "Point");
  EXPECT_EQ(later->GetInt32("b"), 8);
  EXPECT_FALSE(later->IsValueType());
  EXPECT_EQ(h.GetString("text"), "hello");
  const serial::ClassObject* vec = h.GetObject("inline");
  EXPECT_EQ(vec->Library(), "Other");
  EXPECT_TRUE(vec->IsValueType());
  EXPECT_EQ(vec->GetSingle("x"), 1.5f);
  const serial::ClassObject* pair = h.GetObject("pair");
  EXPECT_EQ(pair->GetSingle("x"), 2.5f);
  EXPECT_EQ(pair->SharedLayout(), vec->SharedLayout());
  const serial::ArrayObject* grid = h.GetArray("grid");
  ASSERT_EQ(grid->Size(), 3u);
  EXPECT_EQ(grid->At(2).AsInt32(), 3);

  // Written again in our layout, it reads back to the same graph and stays byte-stable.
  const std::string ours = serial::Write(g);
  const serial::Graph again = serial::Read(ours, options);
  EXPECT_EQ(serial::Write(again), ours);
  EXPECT_EQ(again.Root().AsObject().GetObject("later")->GetInt32("a"), 7);
}

// Lengths are written in 7-bit groups, counting UTF-8 bytes.
TEST(SerialLayout, WritesTextLengthsInSevenBitGroups) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "00"},
      {std::string(127, 'a'), "7f"},
      {std::string(128, 'a'), "80 01"},
      {std::string(16384, 'a'), "80 80 01"},
      {"\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5", "09"},  // three characters, nine bytes
  };
  serial::ClassWhitelist list;
  const serial::ReadOptions options = Accepting({{"Lib", "T"}}, list);
  for (const auto& [text, prefix] : cases) {
    serial::Graph g;
    serial::ClassObject* t = g.NewClass("Lib", "T");
    t->Add("s", Value::String(text));
    g.SetRoot(t);
    const std::string bytes = serial::Write(g);
    // Header 17 bytes, library 9, class record 18, then the string record's type and id.
    const std::string expected = FromHex(prefix) + text;
    EXPECT_TRUE(bytes.compare(17 + 9 + 18 + 5, expected.size(), expected) == 0)
        << text.size() << " bytes: " << ToHex(bytes.substr(49, 4));
    EXPECT_EQ(serial::Read(bytes, options).Root().AsObject().GetString("s"), text);
  }
}

TEST(SerialLayout, NamesTheConventionalTypes) {
  const MemberType key = MemberType::Primitive(PrimitiveType::Int32);
  const MemberType value = MemberType::Class("Item", "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  EXPECT_EQ(serial::DictionaryClassName(MemberType::String(), key), kDictStringInt);
  EXPECT_EQ(serial::ComparerClassName(MemberType::String()), kComparerString);
  EXPECT_EQ(serial::KeyValuePairClassName(MemberType::String(), key), kPairStringInt);
  EXPECT_EQ(serial::DictionaryClassName(key, value),
            "System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib, Version=4.0.0.0, "
            "Culture=neutral, PublicKeyToken=b77a5c561934e089],[Item, Game, Version=0.0.0.0, "
            "Culture=neutral, PublicKeyToken=null]]");
}

}  // namespace
