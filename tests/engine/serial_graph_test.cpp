// The value model and its helpers, dictionaries, round trips, and random damage to a
// progress-like file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/random.h"
#include "tests/engine/serial_test_support.h"

namespace {

using namespace serial_test;
using serial::MemberType;
using serial::PrimitiveType;
using serial::Value;

// Exercises the serializer's object graph through its public calls: typed values, class objects,
// arrays and dictionaries are built in a Graph, written to bytes, read back and compared. Misuse
// is checked by the text of the SerialError it raises, which ErrorOf turns into a string and
// Contains searches. The round-trip tests lean on one property: writing a graph that was just read
// gives the same bytes again, so object sharing, member order and declared types must all survive.
// The last test applies that property to randomly damaged input, where a SerialError is the other
// permitted outcome.
template <typename F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const serial::SerialError& e) {
    return e.what();
  }
  // This text matches none of the expected messages, so a call that wrongly succeeds fails its
  // check. Exceptions of other types pass through and fail the test by themselves.
  return "no error";
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SerialGraph, ValuesKeepTheirTypeAndBits) {
  EXPECT_EQ(Value::Int32(-7).AsInt32(), -7);
  EXPECT_EQ(Value::Int64(std::numeric_limits<std::int64_t>::min()).AsInt64(),
            std::numeric_limits<std::int64_t>::min());
  // Bits holds the value at its own width with no sign extension: -1 as an SByte is 0xFF, and -2
  // as an Int16 is 0xFFFE.
  EXPECT_EQ(Value::SByte(-1).Bits(), 0xFFu);
  EXPECT_EQ(Value::Int16(-2).Bits(), 0xFFFEu);
  EXPECT_TRUE(std::isnan(Value::Single(std::numeric_limits<float>::quiet_NaN()).AsSingle()));
  // A Boolean is normalised on the way in, so 2 becomes 1 and equal truth values have equal bits.
  EXPECT_EQ(Value::FromBits(PrimitiveType::Boolean, 2).Bits(), 1u);
  EXPECT_EQ(Value::String("a"), Value::String("a"));
  // The type is part of equality, even where the number and its bits agree.
  EXPECT_FALSE(Value::Int32(1) == Value::UInt32(1));
  EXPECT_TRUE(Contains(ErrorOf([] { Value::Int32(1).AsInt64(); }), "expected Int64, found Int32"));
  EXPECT_TRUE(Contains(ErrorOf([] { Value().AsString(); }), "expected a string, found null"));
  // A Decimal cannot be built from raw bits, so this is refused instead of giving a wrong value.
  EXPECT_THROW(Value::FromBits(PrimitiveType::Decimal, 0), serial::SerialError);
}

TEST(SerialGraph, ClassObjectsCheckTheirMembers) {
  serial::Graph g;
  serial::ClassObject* o = g.NewClass("Lib", "Song");
  serial::ClassObject* other = g.NewClass("Lib", "Other");
  serial::ArrayObject* ints = g.NewArray(MemberType::Primitive(PrimitiveType::Int32));
  o->Add("Score", Value::Int32(3)).Add("Name", Value::String("n")).Add("Other", other);
  // A null value says nothing about its type, so Maybe passes one explicitly; the other members
  // take theirs from the value, as the two MemberAt checks show. The two-argument Add with a null
  // is refused further down.
  o->Add("Ints", ints).Add("Maybe", MemberType::String(), Value());
  EXPECT_EQ(o->MemberAt(2).type, MemberType::Class("Other", "Lib"));
  EXPECT_EQ(o->MemberAt(3).type, MemberType::PrimitiveArray(PrimitiveType::Int32));
  EXPECT_EQ(o->GetObject("Other"), other);
  EXPECT_EQ(o->GetArray("Ints"), ints);

  EXPECT_TRUE(Contains(ErrorOf([&] { o->Get("Nope"); }), "class Song has no member Nope"));
  EXPECT_TRUE(Contains(ErrorOf([&] { o->GetInt64("Score"); }),
                       "member Score of class Song: expected Int64, found Int32"));
  EXPECT_TRUE(Contains(ErrorOf([&] { o->GetString("Maybe"); }), "found null"));
  EXPECT_TRUE(Contains(ErrorOf([&] { o->Set("Score", Value::String("x")); }),
                       "member Score of class Song is declared Int32 and cannot hold a string"));
  EXPECT_TRUE(Contains(ErrorOf([&] { o->Add("Score", Value::Int32(1)); }), "already present"));
  EXPECT_TRUE(Contains(ErrorOf([&] { o->Add("Null", Value()); }), "needs a declared type"));
  // The declared type covers the element type too: a member that held an Int32 array does not take
  // a string array.
  EXPECT_THROW(o->Set("Ints", g.NewArray(MemberType::String())), serial::SerialError);
  EXPECT_THROW(ints->Push(Value::Int64(1)), serial::SerialError);
  EXPECT_THROW(g.NewArray(MemberType::StringArray()), serial::SerialError);
}

// Objects made from one layout share it until one of them gains a member. That object then goes
// its own way, and neither the layout nor its other users change.
TEST(SerialGraph, ObjectsOfOneLayoutChangeAlone) {
  auto layout = std::make_shared<serial::ClassLayout>();
  layout->library = "Lib";
  layout->name = "Pair";
  layout->members = {{"a", MemberType::Primitive(PrimitiveType::Int32)}, {"b", MemberType::String()}};
  serial::Graph g;
  serial::ClassObject* x = g.NewClass(layout);
  serial::ClassObject* y = g.NewClass(layout);
  // Members that come from a layout start at the default of their type: 0 for the Int32, null for
  // the string.
  EXPECT_EQ(x->GetInt32("a"), 0);
  EXPECT_TRUE(x->Get("b").IsNull());
  x->Add("c", Value::Boolean(true));
  EXPECT_EQ(x->MemberCount(), 3u);
  EXPECT_EQ(y->MemberCount(), 2u);
  EXPECT_EQ(layout->members.size(), 2u);
  EXPECT_EQ(y->SharedLayout(), layout);
}

// A full table grows to a prime at least twice its size, not to the nearest prime that would do.
// With 7 buckets full, the eighth entry leads to 17 although 11 would hold it. The pairs sit on
// both sides of such steps, as 3 and 4 or 7 and 8.
TEST(SerialGraph, BucketCountsFollowThePlatformsGrowth) {
  const std::pair<std::size_t, std::int32_t> cases[] = {
      {0, 0}, {1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 17}, {18, 37}, {38, 89},
      {90, 197}, {198, 431}, {500, 919}, {920, 1931}, {8000, 8419}};
  for (const auto& [count, buckets] : cases) {
    EXPECT_EQ(serial::DictionaryBucketCount(count), buckets) << count << " entries";
  }
}

TEST(SerialGraph, DictionariesRoundTripTheirShape) {
  const MemberType intType = MemberType::Primitive(PrimitiveType::Int32);
  serial::Graph g;
  // Never held an entry: no KeyValuePairs. Emptied: an empty array, version counting the
  // changes.
  const Value fresh = serial::MakeDictionary(g, MemberType::String(), intType, {});
  // An empty entry list fits both a dictionary that was never used and one that was emptied, so
  // hasPairs has to tell them apart.
  serial::DictionaryData cleared;
  cleared.keyType = MemberType::String();
  cleared.valueType = intType;
  cleared.version = 5;
  cleared.hashSize = 3;
  cleared.hasPairs = true;
  const Value emptied = serial::MakeDictionary(g, cleared);
  serial::ClassObject* root = g.NewClass("Lib", "Root");
  root->Add("fresh", fresh).Add("emptied", emptied);
  g.SetRoot(root);
  EXPECT_FALSE(fresh.AsObject().Has("KeyValuePairs"));
  EXPECT_EQ(fresh.AsObject().GetInt32("HashSize"), 0);
  // All dictionaries of one key type share one comparer object.
  EXPECT_EQ(fresh.AsObject().GetObject("Comparer"), emptied.AsObject().GetObject("Comparer"));

  serial::ClassWhitelist list;
  list.Allow("Lib", "Root");
  const serial::Graph back = serial::Read(serial::Write(g), GameOptions(list));
  const serial::ClassObject& r = back.Root().AsObject();
  const serial::DictionaryData f = serial::ReadDictionary(r.Get("fresh"));
  EXPECT_FALSE(f.hasPairs);
  EXPECT_EQ(f.version, 0);
  const serial::DictionaryData e = serial::ReadDictionary(r.Get("emptied"));
  EXPECT_TRUE(e.hasPairs);
  EXPECT_TRUE(e.entries.empty());
  EXPECT_EQ(e.version, 5);
  EXPECT_EQ(e.hashSize, 3);
  // Sharing must survive the file as well: both dictionaries lead to the same comparer object
  // after reading, not to two equal ones.
  EXPECT_EQ(r.GetObject("fresh")->GetObject("Comparer"),
            r.GetObject("emptied")->GetObject("Comparer"));
}

// A dictionary object with its members set by hand, to break it in one way at a time.
struct BrokenDictionary {
  // Shown by SCOPED_TRACE, so a failure inside the loop names its case.
  const char* name;
  // Gets the graph as well, because a case may need to create a new object to put in.
  std::function<void(serial::Graph&, serial::ClassObject&)> breakIt;
  // A part of the expected error text, not the whole of it.
  const char* message;
};

TEST(SerialGraph, RefusesBrokenDictionaries) {
  const MemberType intType = MemberType::Primitive(PrimitiveType::Int32);
  const std::vector<BrokenDictionary> cases = {
      {"repeated key",
       [](serial::Graph&, serial::ClassObject& d) {
         // Renames the second key from "b" to "a", so it collides with the first entry.
         auto* pairs = d.GetArray("KeyValuePairs");
         pairs->At(1).AsObject().Set("key", Value::String("a"));
       },
       "holds the key \"a\" twice"},
      {"null key",
       [](serial::Graph&, serial::ClassObject& d) {
         // A string member may hold null, so Set accepts this and the check is left to
         // ReadDictionary.
         d.GetArray("KeyValuePairs")->At(0).AsObject().Set("key", Value());
       },
       "holds a null key"},
      {"null pairs",
       [](serial::Graph&, serial::ClassObject& d) { d.Set("KeyValuePairs", Value()); },
       "KeyValuePairs is null"},
      {"negative hash size",
       [](serial::Graph&, serial::ClassObject& d) { d.Set("HashSize", Value::Int32(-1)); },
       "negative HashSize"},
      {"entry of another class",
       [](serial::Graph& g, serial::ClassObject& d) {
         // The name differs from the expected pair class only by the added "X", so the exact class
         // name has to be compared.
         serial::ClassObject* stranger = g.NewClass("", serial::KeyValuePairClassName(
                                                             MemberType::String(),
                                                             MemberType::Primitive(PrimitiveType::Int32)) +
                                                             "X");
         d.GetArray("KeyValuePairs")->Set(0, stranger);
       },
       "an entry is an object of class"},
  };
  for (const BrokenDictionary& c : cases) {
    SCOPED_TRACE(c.name);
    serial::Graph g;
    const Value v = serial::MakeDictionary(
        g, MemberType::String(), intType,
        {{Value::String("a"), Value::Int32(1)}, {Value::String("b"), Value::Int32(2)}});
    // Runs outside ErrorOf on purpose: if Set itself refused the edit, the exception would fail
    // the test instead of passing for a refusal by ReadDictionary.
    c.breakIt(g, v.AsObject());
    EXPECT_TRUE(Contains(ErrorOf([&] { serial::ReadDictionary(v); }), c.message))
        << ErrorOf([&] { serial::ReadDictionary(v); });
  }
  serial::Graph g;
  EXPECT_TRUE(Contains(ErrorOf([&] { serial::ReadDictionary(Value::Int32(1)); }),
                       "expected a dictionary"));
  // Building is as strict as reading: a repeated key is refused here too, and neither entry
  // silently wins.
  EXPECT_TRUE(Contains(ErrorOf([&] {
                         serial::MakeDictionary(g, MemberType::String(), intType,
                                                {{Value::String("a"), Value::Int32(1)},
                                                 {Value::String("a"), Value::Int32(2)}});
                       }),
                       "twice"));
  EXPECT_TRUE(Contains(ErrorOf([&] {
                         serial::MakeDictionary(g, intType, intType,
                                                {{Value::String("a"), Value::Int32(1)}});
                       }),
                       "a key of type Int32 cannot be a string"));
}

TEST(SerialGraph, ProgressRoundTripsByteForByte) {
  const serial::ClassWhitelist list = GameClasses();
  const serial::ReadOptions options = GameOptions(list);
  serial::Graph g;
  BuildProgress(g, 40);
  const std::string first = serial::Write(g);
  const serial::Graph back = serial::Read(first, options);
  // Compares whole files, so any change in record order, ids or sharing shows up, not only changed
  // values.
  EXPECT_EQ(serial::Write(back), first);

  const serial::ClassObject& root = back.Root().AsObject();
  EXPECT_EQ(root.Name(), "Progress");
  EXPECT_EQ(root.GetInt32("Coin"), 1234);
  EXPECT_EQ(root.GetInt64("LastLoginDayStamp"), 1718409600);
  // A null object member comes back as nullptr, whereas GetString throws on a null; that is why
  // Comment is read through Get below.
  EXPECT_EQ(root.GetObject("Unused"), nullptr);
  const serial::DictionaryData songs = serial::ReadDictionary(root.Get("Songs"));
  ASSERT_EQ(songs.entries.size(), 40u);
  // 40 entries are past the 37-bucket step, which puts the table at 89.
  EXPECT_EQ(songs.hashSize, 89);
  const serial::ClassObject& s = songs.entries[21].second.AsObject();
  EXPECT_EQ(songs.entries[21].first.AsString(), "song_21");
  EXPECT_EQ(s.GetString("MusicId"), "song_21");
  EXPECT_TRUE(s.GetBoolean("IsUnlock"));
  EXPECT_EQ(s.GetInt32("Score"), 21007);
  EXPECT_EQ(s.GetSingle("TpRatio"), 0.21f);
  // 21 / 512 has an exact binary form, so comparing doubles for equality is sound here.
  EXPECT_EQ(s.GetDouble("Accuracy"), 21 / 512.0);
  EXPECT_TRUE(s.Get("Comment").IsNull());
  EXPECT_EQ(s.Get("Difficulty").AsInt16(), 0);
  const serial::DictionaryData bikes = serial::ReadDictionary(root.Get("Bikes"));
  ASSERT_EQ(bikes.entries.size(), 6u);
  EXPECT_TRUE(bikes.entries[1].second.AsObject().GetBoolean("IsUnlock"));
  EXPECT_FALSE(serial::ReadDictionary(root.Get("Pets")).hasPairs);

  // Rebuilt from what was read, through the helpers, it gives the same bytes again.
  serial::Graph rebuilt;
  serial::ClassObject* r = rebuilt.NewClass(root.Library(), root.Name());
  // Walks the members in order and passes each declared type along. The order shows in the bytes,
  // and a null such as Unused could not supply its type.
  for (std::size_t i = 0; i < root.MemberCount(); ++i) {
    const serial::MemberInfo& m = root.MemberAt(i);
    const Value& v = root.ValueAt(i);
    if (serial::IsDictionary(v)) {
      // Taken apart and built anew, so the class names, comparer and pair array come from
      // MakeDictionary and must match what was read.
      r->Add(m.name, m.type, serial::MakeDictionary(rebuilt, serial::ReadDictionary(v)));
    } else {
      r->Add(m.name, m.type, v);
    }
  }
  rebuilt.SetRoot(r);
  EXPECT_EQ(serial::Write(rebuilt), first);
}

TEST(SerialGraph, TheSongKeyAndItsIdAreOneString) {
  serial::Graph g;
  BuildProgress(g, 1);
  const std::string bytes = serial::Write(g);
  // The length-prefixed text is written once, as the key; the record's MusicId refers to it.
  const std::string text = "\x06song_0";
  // The first byte is the length, 6 for "song_0"; searching with it avoids a hit inside a longer
  // text. The second search starts one byte past the first hit and must find nothing.
  EXPECT_NE(bytes.find(text), std::string::npos);
  EXPECT_EQ(bytes.find(text, bytes.find(text) + 1), std::string::npos);
}

TEST(SerialGraph, WriterRefusesWhatTheFormatCannotHold) {
  serial::Graph g;
  EXPECT_TRUE(Contains(ErrorOf([&] { serial::Write(Value::Int32(1)); }), "the root must be"));
  serial::ClassObject* bad = g.NewClass("Lib", "Bad");
  // 0xFF occurs nowhere in valid UTF-8. The value itself can be created and added; the refusal
  // comes only when it is written.
  bad->Add("t", Value::String("\xFF"));
  EXPECT_TRUE(Contains(ErrorOf([&] { serial::Write(Value(bad)); }), "not valid UTF-8"));
  serial::ClassObject* nameless = g.NewClass("Lib", "");
  EXPECT_TRUE(Contains(ErrorOf([&] { serial::Write(Value(nameless)); }), "a class with no name"));

}

// Value types nested deeper than the limit are written by reference past it, so the file
// stays within what the reader accepts.
TEST(SerialGraph, DeepValueTypesStayReadable) {
  serial::Graph g;
  serial::ClassObject* inner = g.NewClass("Lib", "Node");
  inner->Add("depth", Value::Int32(0));
  for (int i = 1; i <= 100; ++i) {
    serial::ClassObject* outer = g.NewClass("Lib", "Node");
    // Marks the node about to be nested, so nodes 0 to 99 become value types while the outermost,
    // number 100, stays an ordinary object and serves as the root.
    inner->SetValueType(true);
    outer->Add("depth", Value::Int32(i)).Add("next", inner);
    inner = outer;
  }
  g.SetRoot(inner);
  serial::ClassWhitelist list;
  list.Allow("Lib", "Node");
  const std::string bytes = serial::Write(g);
  const serial::Graph back = serial::Read(bytes, GameOptions(list));
  const serial::ClassObject* node = &back.Root().AsObject();
  for (int i = 100; i > 0; --i) {
    ASSERT_EQ(node->GetInt32("depth"), i);
    node = node->GetObject("next");
  }
  EXPECT_EQ(node->GetInt32("depth"), 0);
  // The switch from inline to by-reference must fall at the same depth on the second write, or the
  // bytes would differ.
  EXPECT_EQ(serial::Write(back), bytes);
}

TEST(SerialGraph, CyclesAndSharedValueTypesEndWithoutLooping) {
  serial::Graph g;
  serial::ClassObject* a = g.NewClass("Lib", "Node");
  serial::ClassObject* b = g.NewClass("Lib", "Node");
  a->Add("next", MemberType::Class("Node", "Lib"), b);
  b->Add("next", MemberType::Class("Node", "Lib"), a);
  serial::ClassObject* v = g.NewClass("Lib", "Val");
  v->SetValueType(true);
  // A value type is normally written inline, which would never end for one that contains itself,
  // so it has to be written by reference at some point.
  v->Add("self", MemberType::Object(), v);
  a->Add("val", MemberType::Object(), v);
  g.SetRoot(a);
  serial::ClassWhitelist list;
  list.Allow("Lib", "Node").Allow("Lib", "Val");
  const std::string bytes = serial::Write(g);
  const serial::Graph back = serial::Read(bytes, GameOptions(list));
  const serial::ClassObject& ra = back.Root().AsObject();
  // Compares addresses: two steps along the cycle must return to the root object itself, not to a
  // copy.
  EXPECT_EQ(ra.GetObject("next")->GetObject("next"), &ra);
  const serial::ClassObject* rv = ra.GetObject("val");
  EXPECT_EQ(rv->GetObject("self"), rv);
  EXPECT_EQ(serial::Write(back), bytes);
}

// Random damage to a valid progress-like file (flipped bytes, boundary values, cuts,
// insertions, overwritten counts) never crashes the reader: it reads a graph or raises
// SerialError. What it does read writes out again, and that reads back to the same bytes.
TEST(SerialGraph, RandomDamageNeverCrashesTheReader) {
  const serial::ClassWhitelist list = GameClasses();
  const serial::ReadOptions options = GameOptions(list);
  serial::Graph g;
  BuildProgress(g, 6);
  const std::string valid = serial::Write(g);
  // The fixed seed repeats the same damage on each run, so the round number printed on failure is
  // enough to reproduce it.
  engine::Random random(20240615);
  // The index draws below repeat the table sizes, 10 here and 8 for the integers, with Range's
  // upper bound excluded. Change them together.
  const std::uint8_t interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x09, 0x0B, 0x0D, 0x0E, 0x10};
  const std::int32_t interestingInts[] = {0, 1, -1, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000),
                                          65536, 255, 256};
  // Refused rounds skip the checks at the end of the loop, so without this count a reader that
  // refused everything would pass.
  int readable = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = valid;
    const int edits = random.Range(1, 5);
    // Cuts and erasures can empty the string, and then there is no position left to draw.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const auto at = static_cast<std::size_t>(random.Range(0, static_cast<int>(bytes.size())));
      switch (random.Range(0, 6)) {
        case 0:
          bytes[at] = static_cast<char>(bytes[at] ^ (1 << random.Range(0, 8)));
          break;
        case 1:
          bytes[at] = static_cast<char>(interesting[random.Range(0, 10)]);
          break;
        case 2: {
          const std::int32_t v = interestingInts[random.Range(0, 8)];
          // Overwrites up to four bytes, lowest first, so 65536 goes in as 00 00 01 00; near the
          // end it stops instead of growing the string.
          for (std::size_t k = 0; k < 4 && at + k < bytes.size(); ++k) {
            bytes[at + k] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * k));
          }
          break;
        }
        case 3:
          bytes.resize(at);
          break;
        case 4:
          bytes.insert(at, 1, static_cast<char>(random.Range(0, 256)));
          break;
        default:
          // Removes 1 to 8 bytes; erase shortens the count by itself when fewer remain.
          bytes.erase(at, static_cast<std::size_t>(random.Range(1, 9)));
          break;
      }
    }
    serial::Graph read;
    try {
      // Only SerialError is caught, so any other exception ends the test as a failure.
      read = serial::Read(bytes, options);
    } catch (const serial::SerialError&) {
      continue;
    }
    ++readable;
    std::string again;
    ASSERT_NO_THROW(again = serial::Write(read)) << "round " << round;
    // The comparison is with the first rewrite, not with the damaged input, which may hold the
    // same graph in a layout the writer would not choose.
    ASSERT_NO_THROW(EXPECT_EQ(serial::Write(serial::Read(again, options)), again))
        << "round " << round;
  }
  // Some damage lands in values (scores, flags) and still reads.
  EXPECT_GT(readable, 0);
}

}  // namespace
