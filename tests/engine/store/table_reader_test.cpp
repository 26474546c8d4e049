/*
 * Checks how tables load into a TRuduvCursor: the header counts, the description entries giving
 * each field's name, qualifier, type and slot, and the records, each with one length byte per
 * field before its values, plus an optional comment block. Damaged variants of a three-record
 * stream pin down the exact error text, what partialOpen keeps, and that loading a file whose
 * bytes the values take over ends as loading the stream does. Further tests cover protected and
 * large files, progress reports, the accept hook, running out of memory, AutoInc after a partial
 * load, and reading from inside a stream.
 */
#include "store/table_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <new>

#include "base/messages.h"
#include "format/password_check.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::Values;

// The smallest table: one SmallStr A of size 3 holding "ab".
const char kExampleHex[] =
    "1d000000530100000001000000090000005858582e412033121402"
    "6162";

// The example loads with no error text and gives a SmallStr of declared size 3 in a slot of 4.
// Saved again, it must give back the same 29 bytes.
TEST(TableReader, ReadsTheTwentyNineByteExample) {
  const auto bytes = testing::FromHex(kExampleHex);
  ASSERT_EQ(bytes.size(), 29u);
  TRuduvCursor store;
  const auto result = testing::Load(bytes, store);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.error, "");
  ASSERT_EQ(store.FieldCount(), 1);
  const TRuduvField& a = *store.FieldAt(0);
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.qualifier, "XXX");
  EXPECT_EQ(a.type, TFieldType::SmallStr);
  EXPECT_EQ(a.declaredSize, 3);
  EXPECT_EQ(a.slotSize, 4);
  ASSERT_EQ(store.RecordCount(), 1);
  EXPECT_EQ(store.EntryAt(0)->status, esUnmodified);
  EXPECT_EQ(Values(store, store.EntryAt(0)->data).Text("A"), "ab");
  EXPECT_EQ(testing::Save(store), bytes);
}

// An entry reads "qualifier.name letter": the qualifier is the text before the first dot, or "XXX"
// when there is none, and the name is the rest up to the space. For a SmallStr the letter itself
// is the size: a digit gives its value, and any character from ':' up gives its code minus 55, so
// 'Z' is 90 - 55 = 35. The slot is one byte more than the size.
TEST(TableReader, DescriptionEntries) {
  struct Case {
    std::string entry;
    const char* name;
    const char* qualifier;
    TFieldType type;
    int declaredSize;
    int slotSize;
    int rightAligned;
  };
  // A String takes its size from the digits after 's', or 100 when there are none, while its slot
  // stays kStringSlotSize. Letters after a blob type are ignored. rightAligned is 1 only for
  // Integer, SmallInt, Double, Currency and AutoInc.
  const Case cases[] = {
      {"XXX.VINO s50", "VINO", "XXX", TFieldType::String, 50, kStringSlotSize, 0},
      {"XXX.NOTE s", "NOTE", "XXX", TFieldType::String, 100, kStringSlotSize, 0},
      {"XXX.LONG s32767", "LONG", "XXX", TFieldType::String, 32767, kStringSlotSize, 0},
      {"Q.FLAG 3", "FLAG", "Q", TFieldType::SmallStr, 3, 4, 0},
      {"XXX.Z Z", "Z", "XXX", TFieldType::SmallStr, 35, 36, 0},
      {"XXX.ZERO 0", "ZERO", "XXX", TFieldType::SmallStr, 0, 1, 0},
      {"XXX.ODD [", "ODD", "XXX", TFieldType::SmallStr, 36, 37, 0},  // code - 55
      {"XXX.COLON :", "COLON", "XXX", TFieldType::SmallStr, 3, 4, 0},
      {"XXX.HIGH \xFF", "HIGH", "XXX", TFieldType::SmallStr, 200, 201, 0},
      {"NODOT i", "NODOT", "XXX", TFieldType::Integer, 0, 4, 1},
      {"XXX. l", "", "XXX", TFieldType::SmallInt, 0, 2, 1},
      {"A.B.C f", "B.C", "A", TFieldType::Double, 0, 8, 1},
      {"XXX.X b", "X", "XXX", TFieldType::Boolean, 0, 2, 0},
      {"XXX.X c", "X", "XXX", TFieldType::Currency, 0, 8, 1},
      {"XXX.X d", "X", "XXX", TFieldType::Date, 0, 4, 0},
      {"XXX.X v", "X", "XXX", TFieldType::Time, 0, 4, 0},
      {"XXX.X t", "X", "XXX", TFieldType::DateTime, 0, 8, 0},
      {"XXX.X a", "X", "XXX", TFieldType::AutoInc, 0, 4, 1},
      {"XXX.X ojunk", "X", "XXX", TFieldType::Blob, 0, kBlobSlotSize, 0},
      {"XXX.X m", "X", "XXX", TFieldType::Memo, 0, kBlobSlotSize, 0},
      {"XXX.X r", "X", "XXX", TFieldType::FmtMemo, 0, kBlobSlotSize, 0},
      {"XXX.X g", "X", "XXX", TFieldType::Graphic, 0, kBlobSlotSize, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TRuduvCursor store;
    testing::MakeFields(store, {c.entry});
    ASSERT_EQ(store.FieldCount(), 1);
    const TRuduvField& field = *store.FieldAt(0);
    EXPECT_EQ(field.name, c.name);
    EXPECT_EQ(field.qualifier, c.qualifier);
    EXPECT_EQ(field.type, c.type);
    EXPECT_EQ(field.declaredSize, c.declaredSize);
    EXPECT_EQ(field.slotSize, c.slotSize);
    EXPECT_EQ(field.rightAligned, c.rightAligned);
    // The store keeps the description section exactly as read.
    EXPECT_EQ(store.descriptionSection, testing::Section({c.entry}));
  }
}

// Three records over a SmallStr A, an Integer N, a String S and a Memo M.
// Offsets: the section starts at 17, the records at 52, 77 and 94; 110 bytes.
std::vector<uint8_t> ThreeRecords() {
  // Each record gives four length bytes, then A's text, N's four bytes, and S and M each as an
  // int32 length followed by text. A length byte of 0 makes the field null with no bytes: M in
  // record 2 and S in record 3.
  std::vector<uint8_t> body = {2, 4, 4, 4};
  testing::PutText(body, "ab");
  testing::PutInt32(body, 1);
  testing::PutInt32(body, 3);
  testing::PutText(body, "xyz");
  testing::PutInt32(body, 4);
  testing::PutText(body, "memo");
  for (int v : {2, 4, 4, 0}) body.push_back(static_cast<uint8_t>(v));
  testing::PutText(body, "cd");
  testing::PutInt32(body, 2);
  testing::PutInt32(body, 3);
  testing::PutText(body, "uvw");
  for (int v : {2, 4, 0, 4}) body.push_back(static_cast<uint8_t>(v));
  testing::PutText(body, "ef");
  testing::PutInt32(body, 3);
  testing::PutInt32(body, 2);
  testing::PutText(body, "m3");
  return testing::PlainStream({"XXX.A 3", "XXX.N i", "XXX.S s20", "XXX.M m"}, 3, body);
}

using Damage = std::function<void(std::vector<uint8_t>&)>;

Damage SetByte(size_t at, int value) {
  // at() throws instead of writing past the end, so an offset beyond a cut stream fails the test
  // rather than the memory.
  return [=](std::vector<uint8_t>& bytes) { bytes.at(at) = static_cast<uint8_t>(value); };
}
// Writes the value lowest byte first.
Damage SetInt32(size_t at, int32_t value) {
  return [=](std::vector<uint8_t>& bytes) {
    for (int k = 0; k < 4; ++k)
      bytes.at(at + k) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
  };
}
Damage CutTo(size_t size) {
  return [=](std::vector<uint8_t>& bytes) { bytes.resize(size); };
}
Damage Replace(std::vector<uint8_t> stream) {
  // Swaps in a whole other stream.
  return [stream](std::vector<uint8_t>& bytes) { bytes = stream; };
}

// Offsets follow ThreeRecords: per the labels, the record count is at 5, the field count at 9 and
// the section length at 13. In record 1 the length bytes sit at 52 to 55, S's length word at 62
// and M's at 69, and record 2's length bytes start at 77.
TEST(TableReader, DamagedStreams) {
  struct Case {
    const char* label;
    Damage damage;
    bool partialOpen;
    bool ok;
    std::string error;
    int records;  // held after a successful load
  };
  // The mismatch text names both counts, so the rows with other numbers spell it out in place.
  const std::string mismatch2of3 =
      "Number of records read (2) does not match declared record count (3)";
  // Without partialOpen any error fails the load. With it, damage in the records keeps the records
  // read so far and reports ok together with the error text, while damage in the header or the
  // description still fails. Cut points: 82 is inside record 2's A, 85 inside its N, 94 between
  // records 2 and 3, and 101 inside record 3's N. With two records declared, reading stops after
  // two and the rest is no error.
  const Case cases[] = {
      {"intact", [](auto&) {}, false, true, "", 3},
      {"shorter than the header", CutTo(4), true, false, msg::kBufferCorruption, 0},
      {"cut in the counts", CutTo(10), true, false, msg::kBufferCorruption, 0},
      {"negative field count", SetInt32(9, -1), false, false, msg::kBufferCorruption, 0},
      {"negative section length", SetInt32(13, -1), false, false, msg::kBufferCorruption, 0},
      {"section beyond the stream", SetInt32(13, 1000), true, false, msg::kBufferCorruption, 0},
      {"cut in the section", CutTo(30), true, false, msg::kBufferCorruption, 0},
      {"more fields than entries", SetInt32(9, 5), true, false, msg::kDescriptionSection, 0},
      {"entry without a space", SetByte(22, '_'), false, false, msg::kDescriptionSection, 0},
      {"entry without a letter", Replace(testing::PlainStream({"XXX.A "}, 0, {})), false, false,
       msg::kDescriptionSection, 0},
      {"letter below '0'", SetByte(23, '/'), true, false, msg::kDescriptionSection, 0},
      {"empty entry", SetByte(17, 0x12), false, false, msg::kDescriptionSection, 0},
      {"string size with a letter", SetByte(41, 'x'), false, false, msg::kDescriptionSection, 0},
      {"string size above 32767", Replace(testing::PlainStream({"XXX.S s32768"}, 0, {})), false,
       false, msg::kDescriptionSection, 0},
      {"smallstr longer than declared", SetByte(52, 4), false, false,
       "Field 'A' has wrong length 4 in record 1", 0},
      {"integer of five bytes", SetByte(53, 5), false, false,
       "Field 'N' has wrong length 5 in record 1", 0},
      {"string length byte 3", SetByte(54, 3), false, false,
       "Field 'S' has wrong length 3 in record 1", 0},
      {"string of 8192", SetInt32(62, 8192), false, false,
       "String field 'S' has wrong length 8192 in record 1", 0},
      {"string of -1", SetInt32(62, -1), false, false,
       "String field 'S' has wrong length -1 in record 1", 0},
      {"blob of -1", SetInt32(69, -1), false, false,
       "BLOB field 'M' has wrong length -1 in record 1", 0},
      {"blob of 2^30", SetInt32(69, 1 << 30), false, false,
       "BLOB field 'M' has wrong length 1073741824 in record 1", 0},
      {"bad length in record 2", SetByte(77, 9), false, false,
       "Field 'A' has wrong length 9 in record 2", 0},
      {"bad length in record 2, partial", SetByte(77, 9), true, true,
       "Field 'A' has wrong length 9 in record 2", 1},
      {"cut in a first field", CutTo(82), false, false, msg::kUnexpectedEnd, 0},
      {"cut in a first field, partial", CutTo(82), true, true, msg::kUnexpectedEnd, 1},
      {"cut in a later field", CutTo(85), false, false, mismatch2of3, 0},
      {"cut in a later field, partial", CutTo(85), true, true, mismatch2of3, 2},
      {"cut between records", CutTo(94), false, false, mismatch2of3, 0},
      {"cut in the last record's later field", CutTo(101), false, false, msg::kUnexpectedEnd, 0},
      {"cut in the last record's later field, partial", CutTo(101), true, true, msg::kUnexpectedEnd,
       3},
      {"string beyond the stream", SetInt32(62, 100), false, false,
       "Number of records read (1) does not match declared record count (3)", 0},
      {"huge record count", SetInt32(5, INT_MAX), false, false,
       "Number of records read (3) does not match declared record count (2147483647)", 0},
      {"negative record count", SetInt32(5, -1), false, false,
       "Number of records read (0) does not match declared record count (-1)", 0},
      {"fewer records declared", SetInt32(5, 2), false, true, "", 2},
      {"no fields but records", Replace(testing::PlainStream({}, 5, {0, 0, 0})), false, false,
       "Number of records read (0) does not match declared record count (5)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> bytes = ThreeRecords();
    // The same damaged bytes go through both loaders.
    c.damage(bytes);
    // A file read into memory whose bytes the values take over loads as its
    // stream does.
    for (const auto load : {testing::Load, testing::LoadFile}) {
      TRuduvCursor store;
      store.partialOpen = c.partialOpen;
      const auto result = load(bytes, store, {});
      EXPECT_EQ(result.ok, c.ok);
      EXPECT_EQ(result.error, c.error);
      EXPECT_EQ(store.RecordCount(), c.records);
      // A failed load leaves no fields. A successful one must save the same bytes as a plain
      // stream load with the same switch.
      if (!c.ok) {
        EXPECT_EQ(store.FieldCount(), 0);
      } else {
        TRuduvCursor fromStream;
        fromStream.partialOpen = c.partialOpen;
        testing::Load(bytes, fromStream);
        EXPECT_EQ(testing::Save(store), testing::Save(fromStream));
      }
    }
  }
}

// Saving with a password gives a protected file. LoadFile with that password in its list loads it
// and takes the password over; once the password is cleared, the store saves the same bytes as the
// unprotected table.
TEST(TableReader, AProtectedFileLoadsAsItsStream) {
  TRuduvCursor plain;
  ASSERT_TRUE(testing::Load(ThreeRecords(), plain).ok);
  const std::vector<uint8_t> plainBytes = testing::Save(plain);
  plain.password = "CORVASINE";
  const std::vector<uint8_t> bytes = testing::Save(plain);
  TRuduvCursor fromFile;
  ASSERT_TRUE(testing::LoadFile(bytes, fromFile, {"CORVASINE"}).ok);
  EXPECT_EQ(fromFile.password, "CORVASINE");
  fromFile.password.clear();
  EXPECT_EQ(testing::Save(fromFile), plainBytes);
}

// A file of tens of megabytes: as the reading moves on, the bytes it left
// that the values have not taken yet go back to the system, and each value
// must still come out as it went in.
TEST(TableReader, ALargeFileLoadedInPlaceKeepsEveryValue) {
  constexpr int kRecords = 1'000'000;
  std::vector<uint8_t> body;
  for (int k = 0; k < kRecords; ++k) {
    // Three length bytes of 4: the two Integers and S's int32 length word, after which S's text
    // follows.
    for (int v : {4, 4, 4}) body.push_back(static_cast<uint8_t>(v));
    testing::PutInt32(body, k);
    testing::PutInt32(body, -k);
    const std::string name = "Vino " + std::to_string(int64_t{k} * 7919 % 1'000'003);
    testing::PutInt32(body, static_cast<int32_t>(name.size()));
    testing::PutText(body, name);
  }
  TRuduvCursor plain;
  ASSERT_TRUE(
      testing::Load(testing::PlainStream({"XXX.N i", "XXX.M i", "XXX.S s40"}, kRecords, body), plain)
          .ok);
  const std::vector<uint8_t> plainBytes = testing::Save(plain);
  ASSERT_GT(plainBytes.size(), size_t{24} << 20);
  // The same store is saved plain and with a password, and both files must load to values that
  // save back to the plain bytes.
  for (const std::string password : {"", "CORVASINE"}) {
    SCOPED_TRACE(password);
    plain.password = password;
    TRuduvCursor fromFile;
    ASSERT_TRUE(testing::LoadFile(testing::Save(plain), fromFile, {"CORVASINE"}).ok);
    fromFile.password.clear();
    // EXPECT_TRUE on == keeps a failure from printing two vectors of tens of megabytes.
    EXPECT_TRUE(testing::Save(fromFile) == plainBytes);
  }
}

// Cut at 85, inside record 2's N: its A "cd" survives, N reads 0 and S reads as null.
TEST(TableReader, PartialRecordsKeepTheFieldsBeforeTheCut) {
  std::vector<uint8_t> bytes = ThreeRecords();
  bytes.resize(85);
  TRuduvCursor store;
  store.partialOpen = true;
  ASSERT_TRUE(testing::Load(bytes, store).ok);
  const Values second(store, store.EntryAt(1)->data);
  EXPECT_EQ(second.Text("A"), "cd");
  EXPECT_EQ(second.Int("N"), 0);
  EXPECT_EQ(second.Text("S"), "<null>");
}

// A stream opening with four zero bytes and 'E' carries an error message instead of a table. The
// load fails with the text up to its terminating zero byte, even with partialOpen. With nothing
// after the 'E', the error is empty.
TEST(TableReader, ErrorTextInsteadOfATable) {
  for (const auto& [stream, text] :
       {std::pair{std::string("\0\0\0\0EDisk full\0junk", 19), "Disk full"},
        std::pair{std::string("\0\0\0\0E", 5), ""}}) {
    TRuduvCursor store;
    store.partialOpen = true;
    const auto result = testing::Load(std::vector<uint8_t>(stream.begin(), stream.end()), store);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, text);
  }
}

TEST(TableReader, CommentBlock) {
  // A '*' where the records begin opens a comment: a two-byte length, lowest byte first, then that
  // many bytes, after which the records follow. Here the length 5 keeps "Canti".
  std::vector<uint8_t> body = {'*', 5, 0};
  testing::PutText(body, "Cantina");
  body.resize(3 + 5);  // "Canti"
  body.push_back(2);
  testing::PutText(body, "ab");
  TRuduvCursor store;
  ASSERT_TRUE(testing::Load(testing::PlainStream({"XXX.A 3"}, 1, body), store).ok);
  EXPECT_EQ(store.comment, "Canti");
  EXPECT_EQ(Values(store, store.EntryAt(0)->data).Text("A"), "ab");

  // A length of 9 with a single byte after it, a length of 65535, and a length cut in half all
  // fail as buffer corruption, even with partialOpen and no records declared.
  for (const std::vector<uint8_t>& damaged :
       {std::vector<uint8_t>{'*', 9, 0, 'x'}, std::vector<uint8_t>{'*', 0xFF, 0xFF, 'x'},
        std::vector<uint8_t>{'*', 1}}) {
    TRuduvCursor other;
    other.partialOpen = true;
    const auto result = testing::Load(testing::PlainStream({"XXX.A 3"}, 0, damaged), other);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, msg::kBufferCorruption);
  }
}

// A String value holds at most 8191 bytes whatever its declared size: even with s9000, 8192 bytes
// fail as a wrong length in record 1.
TEST(TableReader, StringLimit) {
  for (int length : {8191, 8192}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> body = {4};
    testing::PutInt32(body, length);
    body.resize(body.size() + static_cast<size_t>(length), 'v');
    TRuduvCursor store;
    const auto result = testing::Load(testing::PlainStream({"XXX.S s9000"}, 1, body), store);
    EXPECT_EQ(result.ok, length == 8191);
    if (result.ok) {
      EXPECT_EQ(Values(store, store.EntryAt(0)->data).Text("S"), std::string(8191, 'v'));
    } else {
      EXPECT_EQ(result.error, "String field 'S' has wrong length 8192 in record 1");
    }
  }
}

// count records over a SmallStr of size 1, each a length byte 1 and a letter cycling from 'a'.
std::vector<uint8_t> Records(int count) {
  std::vector<uint8_t> body;
  for (int k = 0; k < count; ++k) {
    body.push_back(1);
    body.push_back(static_cast<uint8_t>('a' + k % 26));
  }
  return testing::PlainStream({"XXX.A 1"}, count, body);
}

// A report comes each time the rounded percent of records read changes. With 8 records, 1/8 is
// 12.5 and gives 12, while 3/8 is 37.5 and gives 38. With 1000 records each percent from 1 to 100
// comes once, and an empty table reports nothing.
TEST(TableReader, ProgressIsReportedWhenTheRoundedPercentChanges) {
  struct Case {
    int records;
    std::vector<int> reports;
  };
  std::vector<int> hundred;
  for (int k = 1; k <= 100; ++k) hundred.push_back(k);
  const Case cases[] = {
      {8, {12, 25, 38, 50, 62, 75, 88, 100}},  // halves go to the even neighbour
      {3, {33, 67, 100}},
      {1000, hundred},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    TRuduvCursor store;
    std::vector<int> reports;
    store.OnProgress = [&](int percent) { reports.push_back(percent); };
    ASSERT_TRUE(testing::Load(Records(c.records), store).ok);
    EXPECT_EQ(reports, c.reports);
  }
}

TEST(TableReader, AcceptHookDropsRejectedRecords) {
  TRuduvCursor store;
  std::vector<std::string> seen;
  // OnAcceptRecord sees each record's values before the record is kept, and a false answer drops
  // it. Dropping "b" and "d" leaves "e" third.
  store.OnAcceptRecord = [&](const TRuduvCursor& s, const uint8_t* data) {
    // The slot is one byte longer than the text and is read here as zero-terminated.
    const std::string text(reinterpret_cast<const char*>(data + s.FieldAt(0)->offset));
    seen.push_back(text);
    return text != "b" && text != "d";
  };
  const auto result = testing::Load(Records(5), store);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  ASSERT_EQ(store.RecordCount(), 3);
  EXPECT_EQ(Values(store, store.EntryAt(2)->data).Text("A"), "e");
}

// Running out of memory is no damage to the table: the caller, who knows the
// table, hears of it as that, and the store is cleared as for a failure.
TEST(TableReader, RunningOutOfMemoryIsNoCorruption) {
  TRuduvCursor store;
  // With 4 records, the report of 50 comes after the second record. The exception thrown there
  // passes out of Load unchanged, and the store ends with no fields or records.
  store.OnProgress = [](int percent) {
    if (percent == 50) throw std::bad_alloc();
  };
  EXPECT_THROW(testing::Load(Records(4), store), std::bad_alloc);
  EXPECT_EQ(store.FieldCount(), 0);
  EXPECT_EQ(store.RecordCount(), 0);
}

// Two records with keys 9 and 4, then one length byte of a third record and nothing more. The
// partial load succeeds with kUnexpectedEnd but leaves the entries in file order and the AutoInc
// counter at 0, unlike a full load.
TEST(TableReader, PartialLoadLeavesTheAutoIncCounterAlone) {
  std::vector<uint8_t> body;
  for (int key : {9, 4}) {
    body.push_back(4);
    testing::PutInt32(body, key);
  }
  body.push_back(4);  // a third record cut short
  TRuduvCursor store;
  store.partialOpen = true;
  const auto result = testing::Load(testing::PlainStream({"XXX.K a"}, 3, body), store);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.error, msg::kUnexpectedEnd);
  EXPECT_EQ(store.AutoIncCounter(), 0);
  EXPECT_EQ(Values(store, store.EntryAt(0)->data).Int("K"), 9);  // file order
}

// The third argument lists the passwords to try. Setting "corvasine", which differs in case, on
// the store beforehand does not open the file. A list without the right password fails with
// kInvalidPassword and no fields, with or without partialOpen; with the right one later in the
// list, the load succeeds and keeps that password.
TEST(TableReader, WrongPasswordFailsWhateverTheSwitch) {
  TRuduvCursor source;
  ASSERT_TRUE(testing::Load(ThreeRecords(), source).ok);
  source.password = "CORVASINE";
  const auto bytes = testing::Save(source);
  for (bool partial : {false, true}) {
    TRuduvCursor store;
    store.partialOpen = partial;
    store.password = "corvasine";
    const auto result = testing::Load(bytes, store, {"VINO"});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, msg::kInvalidPassword);
    EXPECT_EQ(store.FieldCount(), 0);
  }
  TRuduvCursor store;
  const auto result = testing::Load(bytes, store, {"VINO", "CORVASINE"});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(store.password, "CORVASINE");
  EXPECT_EQ(store.RecordCount(), 3);
}

// LoadTableStream starts at the stream's current position, here past four junk bytes, and leaves
// the position just after the table's last byte, which here is the end of the stream.
TEST(TableReader, ReadsFromTheStreamPositionAndStopsAfterTheTable) {
  std::vector<uint8_t> bytes = {'j', 'u', 'n', 'k'};
  const auto table = testing::FromHex(kExampleHex);
  bytes.insert(bytes.end(), table.begin(), table.end());
  TMemoryStream stream(bytes);
  stream.Seek(4);
  TRuduvCursor store;
  TSapphire cipher;
  std::string error;
  ASSERT_TRUE(LoadTableStream(stream, store, cipher, nullptr, error)) << error;
  EXPECT_EQ(stream.Position(), bytes.size());
  EXPECT_EQ(Values(store, store.EntryAt(0)->data).Text("A"), "ab");
}

}  // namespace
}  // namespace ruduv
