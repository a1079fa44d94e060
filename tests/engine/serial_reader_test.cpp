// The restricted reader refuses what it does not know, bounds what it allocates, and reports
// the byte where a stream goes wrong.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/serial_test_support.h"

namespace {

using namespace serial_test;
using serial::MemberType;
using serial::PrimitiveType;
using serial::Value;

// Point is listed although FooWithMember never writes it: the cases that put a Point into a String
// slot must fail on the slot's declared type, not on the whitelist.
serial::ClassWhitelist LibClasses() {
  serial::ClassWhitelist list;
  list.Allow("Lib", "Foo").Allow("Lib", "Point");
  return list;
}

// Header, library 2 "Lib", and the start of a class "Foo" (id 1) with one member of the
// given binary type; the caller adds the type info, the library id and the value.
Bytes FooWithMember(unsigned binaryType) {
  // The result is 42 bytes long, so what the caller appends starts at offset 42. A binary type
  // that needs a one-byte type info (0) has that byte at 42, the library id at 43 and the value at
  // 47; a type without info (1 or 2) has the library id at 42 and the value at 46. The expected
  // offsets in Refusals rest on this layout.
  Bytes b;
  b.Header();
  b.U8(12).I32(2).Str("Lib");
  b.U8(5).I32(1).Str("Foo").I32(1).Str("m").U8(binaryType);
  return b;
}

// A small valid stream: Foo { m: "x" } (offsets in the cases below count from this).
std::string ValidFoo() { return FooWithMember(1).I32(2).U8(6).I32(3).Str("x").End().str(); }

// The key argument is a platform type, but the value argument is class Evil of Lib, which
// LibClasses does not list. The refusal has to come from looking inside the type arguments, since
// the outer type is an ordinary collection.
const std::string kStringIntDictionary =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[Evil, Lib, Version=1.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

// One malformed stream and the error it must cause. bytes is a std::string because streams contain
// zero bytes, which a C string would cut short.
struct Refusal {
  const char* name;
  std::string bytes;
  const char* message;  // a part of the error text
  std::size_t offset;
};

// Each stream is broken in one way, and its offset names the record or the field at fault. For
// "negative array length" the record byte is at 17, the id at 18 to 21 and the length at 22, so 22
// is expected; a length too large for the bytes left is reported at the record itself, 17. Faults
// of the root id point at 1, its field in the header. When a record is added in front of the
// faulty one, the offset has to grow by that record's size.
std::vector<Refusal> Refusals() {
  // ValidFoo is 42 bytes plus library id 4, string record 7 and end record 1, so 54. The first
  // byte after the end record has this offset; with two zeros in front of the bad byte the fault
  // lies at 56.
  const std::size_t fooEnd = ValidFoo().size();
  // Offsets: the header is 17 bytes, library 2 "Lib" 9 more, so Foo's record starts at 26,
  // its name at 31, its member count at 35, member "m" at 39, its type byte at 41.
  return {
      {"empty input", "", "unexpected end of data", 0},
      {"no header", Bytes().End().str(), "the first record is MessageEnd", 0},
      {"another format version", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).str(),
       "unsupported format version 2.0", 9},
      {"no root", Bytes().Header(0).End().str(), "names no root", 1},
      {"unknown record type", Bytes().Header().U8(0x2A).str(), "unknown record type 0x2a", 17},
      {"members without types", Bytes().Header().U8(3).I32(1).str(), "is not supported", 17},
      {"method call", Bytes().Header().U8(21).str(), "is not supported", 17},
      {"reference between objects", Bytes().Header().U8(9).I32(1).End().str(),
       "unexpected record MemberReference between objects", 17},
      {"null between objects", Bytes().Header().U8(10).End().str(),
       "unexpected record ObjectNull", 17},
      {"second header", Bytes().Header().Header().str(),
       "unexpected record SerializedStreamHeader", 17},
      {"oversized member count", Bytes().Header().U8(4).I32(1).Str("X").I32(0x7FFFFFFF).str(),
       "member count 2147483647 is larger than the bytes left allow", 24},
      {"negative member count", Bytes().Header().U8(4).I32(1).Str("X").I32(-1).str(),
       "negative member count", 24},
      {"oversized primitive array", Bytes().Header().U8(15).I32(1).I32(100000).U8(8).End().str(),
       "array length 100000 is larger than the bytes left allow", 17},
      {"negative array length", Bytes().Header().U8(16).I32(1).I32(-5).End().str(),
       "negative array length", 22},
      {"oversized string", Bytes().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0x01).End().str(),
       "a string of 32767 bytes is longer than", 22},
      {"string length over five bytes",
       Bytes().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).str(),
       "bad length of a string", 22},
      {"string not UTF-8", Bytes().Header().U8(6).I32(1).Str("\xC3\x28").End().str(),
       "a string is not valid UTF-8", 23},
      {"object id 0", Bytes().Header().U8(6).I32(0).Str("x").End().str(), "a string id is 0",
       18},
      {"class not accepted",
       Bytes().Header().U8(12).I32(2).Str("Lib").U8(5).I32(1).Str("Evil").I32(0).I32(2).End().str(),
       "class Evil of library Lib is not accepted", 31},
      {"accepted name from another library",
       Bytes().Header().U8(12).I32(2).Str("Other").U8(5).I32(1).Str("Foo").I32(0).I32(2).End().str(),
       "class Foo of library Other is not accepted", 33},
      {"system class not accepted",
       Bytes().Header().U8(4).I32(1).Str("System.Diagnostics.Process").I32(0).End().str(),
       "system class System.Diagnostics.Process is not accepted", 22},
      {"dictionary of a class not accepted",
       Bytes().Header().U8(4).I32(1).Str(kStringIntDictionary).I32(0).End().str(),
       "is not accepted", 22},
      {"member of a type not accepted",
       FooWithMember(3).Str("System.Diagnostics.Process").I32(2).U8(10).End().str(),
       "system class System.Diagnostics.Process is not accepted", 42},
      {"primitive type Decimal", FooWithMember(0).U8(5).I32(2).str(),
       "primitive type Decimal is not supported", 42},
      {"bad primitive type", FooWithMember(0).U8(4).I32(2).str(), "bad primitive type 0x04", 42},
      {"bad binary type", FooWithMember(9).I32(2).str(), "bad binary type 0x09", 41},
      {"undeclared library", FooWithMember(1).I32(7).str(), "library id 7 was not declared", 42},
      {"library id 0", Bytes().Header().U8(12).I32(0).Str("Lib").End().str(),
       "library id 0 is not positive", 18},
      {"library twice",
       Bytes().Header().U8(12).I32(2).Str("Lib").U8(12).I32(2).Str("Lib").End().str(),
       "library id 2 appears twice", 27},
      {"member named twice",
       Bytes().Header().U8(12).I32(2).Str("Lib").U8(5).I32(1).Str("Foo").I32(2).Str("a").Str("a")
           .str(),
       "class Foo names member a twice", 41},
      {"reference to a missing object", FooWithMember(2).I32(2).U8(9).I32(9).End().str(),
       "reference to object id 9, which is not in the data", 46},
      {"root missing", Bytes().Header(5).U8(6).I32(1).Str("x").End().str(),
       "the root object id 5 is not in the data", 1},
      {"id twice", Bytes().Header().U8(6).I32(1).Str("x").U8(6).I32(1).Str("y").End().str(),
       "object id 1 appears twice", 24},
      {"class id of no class record", Bytes().Header().U8(1).I32(1).I32(5).End().str(),
       "no class record with id 5 precedes this object", 22},
      {"data after the end", ValidFoo() + "\x01", "data after the end record", fooEnd},
      {"data after zeros after the end", ValidFoo() + std::string("\0\0\x07", 3),
       "data after the end record", fooEnd + 2},
      {"null run overruns its array",
       Bytes().Header().U8(16).I32(1).I32(2).U8(13).U8(3).End().str(),
       "a run of 3 nulls overruns the array", 26},
      {"null run of zero", Bytes().Header().U8(16).I32(1).I32(1).U8(13).U8(0).End().str(),
       "a run of zero nulls", 27},
      {"null run in a member", FooWithMember(2).I32(2).U8(13).U8(2).End().str(),
       "unexpected record ObjectNullMultiple256 in a member", 46},
      {"typed primitive in a string member", FooWithMember(1).I32(2).U8(8).U8(8).I32(1).str(),
       "a typed primitive in a slot declared String", 46},
      {"string member referring to an object",
       FooWithMember(1).I32(2).U8(9).I32(3).U8(5).I32(3).Str("Point").I32(0).I32(2).End().str(),
       "a slot declared String cannot hold an object of class Point", 46},
      {"inline class in a string member",
       FooWithMember(1).I32(2).U8(5).I32(3).Str("Point").I32(0).I32(2).End().str(),
       "a slot declared String cannot hold an object of class Point", 46},
      {"two-dimensional array", Bytes().Header().U8(7).I32(1).U8(2).str(),
       "only one-dimensional arrays with lower bound 0 are supported", 22},
      {"array of rank 2", Bytes().Header().U8(7).I32(1).U8(0).I32(2).str(),
       "only one-dimensional arrays are supported", 23},
      {"array of arrays", Bytes().Header().U8(7).I32(1).U8(0).I32(1).I32(0).U8(7).U8(8).End().str(),
       "arrays of arrays are not supported", 31},
      {"truncated value", FooWithMember(0).U8(8).I32(2).U8(1).str(),
       "unexpected end of data in a value", 47},
  };
}

// Runs every case through the same three checks: the text, the offset as a number and the offset
// as printed. Only SerialError is caught, so an exception of another type fails the test.
TEST(SerialReader, RefusesWithTheOffsetOfTheFault) {
  const serial::ClassWhitelist list = LibClasses();
  const serial::ReadOptions options = GameOptions(list);
  for (const Refusal& r : Refusals()) {
    // Adds the case name to every failure in this pass of the loop, since all cases share the same
    // lines.
    SCOPED_TRACE(r.name);
    try {
      serial::Read(r.bytes, options);
      // Reached only when Read returns, so a stream that is wrongly accepted fails here and the
      // loop goes on to the next case.
      ADD_FAILURE() << "read without error";
    } catch (const serial::SerialError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
      EXPECT_EQ(e.Offset(), r.offset) << e.what();
      // rfind with start position 0 can match only at the beginning, so the text has to open with
      // "byte N: " and the same N that Offset() returns.
      EXPECT_EQ(std::string(e.what()).rfind("byte " + std::to_string(r.offset) + ": ", 0), 0u);
    }
  }
}

TEST(SerialReader, WhitelistMatchesLibrariesBySimpleName) {
  // Declared outside the block below so that it outlives the list it was made from.
  serial::ClassFilter filter;
  {
    serial::ClassWhitelist list;
    list.Allow("Lib", "Foo").AllowFromAnyLibrary("Bar");
    filter = list.Filter();
  }
  // The filter keeps its own copy of the list.
  EXPECT_TRUE(filter("Lib", "Foo"));
  // Only the part before the first comma counts; version, culture and key token are ignored.
  EXPECT_TRUE(filter("Lib, Version=9.9.9.9, Culture=neutral, PublicKeyToken=null", "Foo"));
  // The simple name must match as a whole: "Lib" is a prefix of "Library", and that is not enough.
  // The class name is just as strict, as Foo2 shows below.
  EXPECT_FALSE(filter("Library", "Foo"));
  EXPECT_FALSE(filter("", "Foo"));
  EXPECT_FALSE(filter("Lib", "Foo2"));
  EXPECT_TRUE(filter("Anything, Version=1.0.0.0", "Bar"));
  // An empty library name is refused even for a class allowed from any library, so "any" still
  // means that some library is named.
  EXPECT_FALSE(filter("", "Bar"));

  // A class of an unknown library passes when allowed from any library.
  serial::ReadOptions options;
  // The filter is used here inside a real read, with the other options left at their defaults.
  options.acceptClass = filter;
  const std::string bar = Bytes()
                              .Header()
                              .U8(12).I32(2).Str("Old, Version=0.0.0.0")
                              .U8(5).I32(1).Str("Bar").I32(0).I32(2)
                              .End()
                              .str();
  // Matching uses the simple name, but the object keeps the library name in full, as it stood in
  // the stream.
  EXPECT_EQ(serial::Read(bar, options).Root().AsObject().Library(), "Old, Version=0.0.0.0");
}

// Covers both places where a primitive type can appear: in a class's member types and in front of
// a single typed value.
TEST(SerialReader, AcceptsOnlyThePrimitiveTypesItIsGiven) {
  const serial::ClassWhitelist list = LibClasses();
  serial::ReadOptions options = GameOptions(list);
  options.primitives = serial::PrimitiveSet{PrimitiveType::Int32, PrimitiveType::Boolean};
  // The stream is complete and well formed, so the primitive set is the only thing that can refuse
  // it.
  const std::string doubleMember = FooWithMember(0).U8(6).I32(2).I64(0).End().str();
  try {
    serial::Read(doubleMember, options);
    ADD_FAILURE() << "read without error";
  } catch (const serial::SerialError& e) {
    EXPECT_NE(std::string(e.what()).find("primitive type Double is not accepted"),
              std::string::npos);
    // 42 is the type info byte, right after the member's binary type at 41. The refusal therefore
    // comes before the value at 47 is read.
    EXPECT_EQ(e.Offset(), 42u);
  }
  // Here the member is declared with binary type 2, which names no primitive. The type comes with
  // the value itself, in a record of type 8, so a check of the declared member types alone would
  // let it through.
  const std::string typed = FooWithMember(2).I32(2).U8(8).U8(9).I64(5).End().str();
  EXPECT_THROW(serial::Read(typed, options), serial::SerialError);
  // The counterpart: type code 8 is Int32, which is in the set, so the same kind of stream reads
  // and gives 5.
  const std::string intMember = FooWithMember(0).U8(8).I32(2).I32(5).End().str();
  EXPECT_EQ(serial::Read(intMember, options).Root().AsObject().GetInt32("m"), 5);
}

TEST(SerialReader, IgnoresZeroBytesAfterTheEnd) {
  const serial::ClassWhitelist list = LibClasses();
  const serial::ReadOptions options = GameOptions(list);
  // The count and fill constructor is needed, as a literal of zeros would end at the first one.
  // Zeros alone are padding; Refusals has the case where a nonzero byte follows them.
  const std::string padded = ValidFoo() + std::string(4096, '\0');
  EXPECT_EQ(serial::Read(padded, options).Root().AsObject().GetString("m"), "x");
}

// Every cut of a valid stream fails cleanly; so does every cut of a progress-like file.
TEST(SerialReader, RefusesEveryTruncation) {
  const serial::ClassWhitelist list = GameClasses();
  const serial::ReadOptions options = GameOptions(list);
  serial::Graph g;
  BuildProgress(g, 3);
  const std::string bytes = serial::Write(g);
  // If the whole stream did not read, every cut would fail for that reason and the loop would
  // prove nothing, so the test stops here in that case.
  ASSERT_NO_THROW(serial::Read(bytes, options));
  // n runs from 0, the empty input, to size - 1, which lacks just the last byte. The full length
  // is left out because it is valid.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    try {
      // A view of the first n bytes, so no cut copies the stream.
      serial::Read(std::string_view(bytes).substr(0, n), options);
      ADD_FAILURE() << "a cut at " << n << " bytes was read";
    } catch (const serial::SerialError& e) {
      // An offset beyond n would point at bytes the reader was never given. Equal to n is allowed:
      // that is where the data ran out.
      EXPECT_LE(e.Offset(), n) << e.what();
    }
  }
}

// Arrays inline inside arrays, one level deeper than allowed, fail before the stack does.
std::string NestedArrays(int levels) {
  Bytes b;
  b.Header();
  // Each level is nine bytes: record type, id, and a length of 1 whose single element is the next
  // array record. Ids start at 1, so the outermost array is the root that Header() names.
  for (int i = 0; i < levels; ++i) b.U8(16).I32(i + 1).I32(1);
  // A null fills the innermost array; without it the last element would be missing.
  b.U8(10);
  b.End();
  return b.str();
}

TEST(SerialReader, BoundsNesting) {
  serial::ReadOptions options;
  options.maxDepth = 32;
  // The outer array is at depth 0, so 33 arrays nest exactly 32 deep.
  EXPECT_NO_THROW(serial::Read(NestedArrays(33), options));
  try {
    // About 900 kB of input, deep enough that the limit must act while the records are read and
    // not after the graph is built.
    serial::Read(NestedArrays(100000), options);
    ADD_FAILURE() << "read without error";
  } catch (const serial::SerialError& e) {
    EXPECT_NE(std::string(e.what()).find("records nest deeper than 32"), std::string::npos);
    // The 33 arrays at depths 0 to 32 are accepted, nine bytes each after the 17-byte header. The
    // 34th is the first one too deep, and its record starts at 17 + 33 * 9 = 314.
    EXPECT_EQ(e.Offset(), 17u + 33u * 9u);
  }
}

// A run of nulls takes the same few bytes whatever its count, so the number of bytes left cannot
// bound such an array as it does an array of primitives. The limit on values has to do that.
TEST(SerialReader, BoundsTheValuesOfTheGraph) {
  serial::ReadOptions options;
  options.maxValues = 1000;
  // 1001 nulls in one record: no allocation of that size happens.
  const std::string many = Bytes().Header().U8(16).I32(1).I32(1001).U8(14).I32(1001).End().str();
  EXPECT_THROW(serial::Read(many, options), serial::SerialError);
  // A billion nulls in ten bytes under the default limit.
  const std::string bomb =
      Bytes().Header().U8(16).I32(1).I32(1000000000).U8(14).I32(1000000000).End().str();
  try {
    // Default options, so this also pins the default limit of 1048576, which is 2 to the power 20.
    serial::Read(bomb, {});
    ADD_FAILURE() << "read without error";
  } catch (const serial::SerialError& e) {
    EXPECT_NE(std::string(e.what()).find("more than 1048576 values"), std::string::npos);
  }
  // Exactly at the limit: 1000 elements pass where 1001 failed, so the bound is inclusive.
  const std::string fits = Bytes().Header().U8(16).I32(1).I32(1000).U8(14).I32(1000).End().str();
  EXPECT_EQ(serial::Read(fits, options).Root().AsArray().Size(), 1000u);
}

// Builds by hand a dictionary of one entry, 2 to BikeRecord { MotoId 2, IsUnlock true }, and reads
// it back through ReadDictionary. The type names differ in version from those the writer helpers
// use, so they must be parsed rather than compared as whole strings.
TEST(SerialReader, AcceptsDictionariesOfAnyLibraryVersion) {
  // An earlier build's names: another core-library version, the game library's own version.
  const std::string old2 = "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
  const std::string game = "Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
  const std::string dict = "System.Collections.Generic.Dictionary`2[[System.Int32, " + old2 +
                           "],[BikeRecord, " + game + "]]";
  const std::string comparer =
      "System.Collections.Generic.ObjectEqualityComparer`1[[System.Int32, " + old2 + "]]";
  const std::string pair = "System.Collections.Generic.KeyValuePair`2[[System.Int32, " + old2 +
                           "],[BikeRecord, " + game + "]]";
  Bytes b;
  b.Header();
  b.U8(4).I32(1).Str(dict).I32(4).Str("Version").Str("Comparer").Str("HashSize").Str(
      "KeyValuePairs");
  // All four binary types come first, then the extra type info in the same order: Int32 for
  // Version, the comparer's name, Int32 for HashSize, and the pair type as an array.
  b.U8(0).U8(3).U8(0).U8(3).U8(8).Str(comparer).U8(8).Str(pair + "[]");
  // Version 1, a reference to object 2, HashSize 3 and a reference to object 3. Both objects come
  // later in the stream, so the reader has to resolve references to ids it has not met yet.
  b.I32(1).U8(9).I32(2).I32(3).U8(9).I32(3);
  b.U8(4).I32(2).Str(comparer).I32(0);
  b.U8(7).I32(3).U8(0).I32(1).I32(1).U8(3).Str(pair);
  // The library is declared between the array's header and its first element, just before the pair
  // that needs id 4.
  b.U8(12).I32(4).Str(game);
  // The pair stands inline as the array's element, under a negative id. Its key is a primitive and
  // its value a class of library 4.
  b.U8(4).I32(-5).Str(pair).I32(2).Str("key").Str("value").U8(0).U8(4).U8(8).Str("BikeRecord").I32(4);
  b.I32(2).U8(9).I32(6);
  b.U8(5).I32(6).Str("BikeRecord").I32(2).Str("MotoId").Str("IsUnlock").U8(0).U8(0).U8(8).U8(1);
  b.I32(4).I32(2).U8(1);
  b.End();

  std::vector<std::pair<std::string, std::string>> asked;
  serial::ReadOptions options;
  // Records each question before answering it, so the order and content of the calls can be
  // checked after the read. The lambda refers to asked, which must live as long as options is
  // used.
  options.acceptClass = [&](std::string_view library, std::string_view name) {
    asked.emplace_back(library, name);
    return serial::LibrarySimpleName(library) == "Game" && name == "BikeRecord";
  };
  const serial::Graph g = serial::Read(b.str(), options);
  const serial::DictionaryData d = serial::ReadDictionary(g.Root());
  EXPECT_EQ(d.keyType, MemberType::Primitive(PrimitiveType::Int32));
  // The value type carries the library name in full, version included, although the filter
  // compared only the simple name.
  EXPECT_EQ(d.valueType, MemberType::Class("BikeRecord", game));
  ASSERT_EQ(d.entries.size(), 1u);
  EXPECT_EQ(d.entries[0].first.AsInt32(), 2);
  EXPECT_TRUE(d.entries[0].second.AsObject().GetBoolean("IsUnlock"));
  // The filter only ever sees the game's class, never the platform's own collection types.
  for (const auto& [library, name] : asked) {
    EXPECT_EQ(name, "BikeRecord");
    EXPECT_EQ(library, game);
  }
  // Without this the loop above would also pass if the filter had never been called.
  EXPECT_FALSE(asked.empty());
}

}  // namespace
