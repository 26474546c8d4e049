/*
 * Tests the table writer by saving stores through testing::Save and reading them back through
 * testing::Load or LoadTableStream, comparing records field by field or the exact saved bytes.
 * FillEveryType builds the shared fixture of two filled records and one empty record over every
 * field type, and ExpectSameRecords is the shared comparison. The cases cover plain and
 * password-protected output, empty tables and empty values, deleted and purged records with
 * progress reports, comments and their length cap, and writing at a non-zero stream position.
 */
#include "store/table_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "format/password_check.h"
#include "store/record_data.h"
#include "store/table_reader.h"
#include "support/store_test_util.h"
#include "support/test_support.h"

namespace ruduv {
namespace {

using testing::Buffer;
using testing::Values;

const std::vector<std::string> kEveryType = {"XXX.SI l", "XXX.IN i", "XXX.BO b",    "XXX.DO f",
                                             "XXX.CU c", "XXX.DA d", "XXX.TI v",    "XXX.DT t",
                                             "XXX.AI a", "XXX.SS Z", "XXX.ST s200", "XXX.BL o",
                                             "XXX.ME m", "XXX.FM r", "XXX.GR g"};

// A store of every type with two records full of values and one empty record.
void FillEveryType(TRuduvCursor& store) {
  testing::MakeFields(store, kEveryType);
  const std::string binary("\0\x01\x02\xFF", 4);
  // Values are scaled by k so the two filled records differ. Together with the empty record this
  // stores three records, which is why a loaded copy reports an auto-increment counter of 3.
  for (int k = 1; k <= 2; ++k) {
    Buffer buffer(store);
    buffer.values()
        .Int("SI", -1234 * k)
        .Int("IN", -2000000000 + k)
        .Int("BO", -1)
        .Real("DO", -1.5 * k)
        .Real("CU", 12.34)
        .Int("DA", 693594 + k)
        .Int("TI", 86399999)
        .Real("DT", 693594.0 * 86400000 + k)
        .Text("SS", std::string(35, 'x'))
        .Text("ST", "Nebbiolo d'Alba \xE8 " + std::to_string(k))
        .Text("BL", binary)
        .Text("ME", "memo\r\nline")
        .Text("FM", "{\\rtf}")
        .Text("GR", binary);
    std::string reason;
    ASSERT_TRUE(store.StoreRecord(buffer.data(), nullptr, reason));
  }
  Buffer empty(store);
  std::string reason;
  // A record with no values set, so writing absent values is covered alongside full ones.
  ASSERT_TRUE(store.StoreRecord(empty.data(), nullptr, reason));
}

// Counts are asserted first so the loops can index both stores with the same record and field
// numbers.
void ExpectSameRecords(TRuduvCursor& a, TRuduvCursor& b) {
  ASSERT_EQ(a.RecordCount(), b.RecordCount());
  ASSERT_EQ(a.FieldCount(), b.FieldCount());
  for (int r = 0; r < a.RecordCount(); ++r) {
    for (int f = 0; f < a.FieldCount(); ++f) {
      const TRuduvField& field = *a.FieldAt(f);
      SCOPED_TRACE("record " + std::to_string(r) + " field " + field.name);
      const Values va(a, a.EntryAt(r)->data), vb(b, b.EntryAt(r)->data);
      // Heap types and SmallStr compare as text, eight-byte slots as reals, and every other slot
      // as an integer.
      if (IsHeapType(field.type) || field.type == TFieldType::SmallStr) {
        EXPECT_EQ(va.Text(field.name), vb.Text(field.name));
      } else if (field.slotSize == 8) {
        EXPECT_EQ(va.Real(field.name), vb.Real(field.name));
      } else {
        EXPECT_EQ(va.Int(field.name), vb.Int(field.name));
      }
    }
  }
}

TEST(TableWriter, EveryTypeRoundTripsPlainAndProtected) {
  TRuduvCursor source;
  FillEveryType(source);
  // The empty password gives plain output and the other gives protected output; both go through
  // the same checks.
  for (const char* password : {"", "CORVASINE"}) {
    SCOPED_TRACE(password);
    source.password = password;
    const auto bytes = testing::Save(source);
    // Byte 4 holds 'P' for a protected save and 'S' for a plain one.
    EXPECT_EQ(bytes[4], *password ? 'P' : 'S');
    TRuduvCursor copy;
    // Both cases are loaded with "CORVASINE" offered as a candidate, and the next check shows the
    // copy ends up with the password the source was saved with, empty for the plain case.
    const auto result = testing::Load(bytes, copy, {"CORVASINE"});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(copy.password, password);
    EXPECT_EQ(copy.AutoIncCounter(), 3);
    ExpectSameRecords(source, copy);
    // Passwords are cleared on both sides so the two saves are plain and can be compared byte for
    // byte.
    copy.password.clear();
    source.password.clear();
    EXPECT_EQ(testing::Save(copy), testing::Save(source));
  }
}

TEST(TableWriter, ProtectedTablesKeepHeaderAndSectionReadable) {
  TRuduvCursor store;
  FillEveryType(store);
  const auto plain = testing::Save(store);
  store.password = "CORVASINE";
  const auto first = testing::Save(store);
  const auto second = testing::Save(store);
  EXPECT_NE(first, second);  // a new body key every time
  // Protection adds exactly 40 bytes. The slices below show they sit right after the first five
  // bytes, shifting everything that follows by 40.
  ASSERT_EQ(first.size(), plain.size() + 40);
  const size_t sectionEnd = 17 + store.descriptionSection.size();
  // N, F, D and the section follow the check block unchanged; the body does not.
  EXPECT_EQ(std::vector<uint8_t>(first.begin() + 45, first.begin() + 40 + sectionEnd),
            std::vector<uint8_t>(plain.begin() + 5, plain.begin() + sectionEnd));
  EXPECT_NE(std::vector<uint8_t>(first.begin() + 40 + sectionEnd, first.end()),
            std::vector<uint8_t>(plain.begin() + sectionEnd, plain.end()));
  // Both saves, made with different body keys, must load to the same records.
  for (const auto& bytes : {first, second}) {
    TRuduvCursor copy;
    copy.password = "CORVASINE";
    ASSERT_TRUE(testing::Load(bytes, copy).ok);
    ExpectSameRecords(store, copy);
  }
}

TEST(TableWriter, EmptyTablesAndEmptyValues) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.I i", "XXX.B b", "XXX.D f", "XXX.S 5", "XXX.T s40", "XXX.M m"});
  const size_t d = store.descriptionSection.size();
  // A table with no records saves only the 17 header bytes and the description section; a password
  // adds the same 40 bytes seen above.
  EXPECT_EQ(testing::Save(store).size(), 17 + d);
  store.password = "x";
  EXPECT_EQ(testing::Save(store).size(), 57 + d);
  store.password.clear();

  struct Case {
    const char* label;
    std::function<void(Values&)> set;
    std::vector<uint8_t> record;
  };
  const Case cases[] = {
      {"all empty", [](Values&) {}, {0, 0, 0, 0, 0, 0}},
      {"zero, false, minus zero",
       [](Values& v) { v.Int("I", 0).Int("B", 0).Real("D", -0.0); },
       {0, 0, 0, 0, 0, 0}},
      {"not a number",
       [](Values& v) { v.Real("D", std::numeric_limits<double>::quiet_NaN()); },
       {0, 0, 0, 0, 0, 0}},
      {"empty texts", [](Values& v) { v.Text("T", "").Text("M", ""); }, {0, 0, 0, 0, 0, 0}},
      {"true as held", [](Values& v) { v.Int("B", -1); }, {0, 2, 0, 0, 0, 0, 0xFF, 0xFF}},
      {"any true", [](Values& v) { v.Int("B", 1); }, {0, 2, 0, 0, 0, 0, 1, 0}},
      {"texts",
       [](Values& v) { v.Text("S", "ab").Text("T", "c"); },
       {0, 0, 0, 2, 4, 0, 'a', 'b', 1, 0, 0, 0, 'c'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The store is cleared before each case so the body holds exactly one record.
    store.ClearStore(false);
    Buffer buffer(store);
    Values values = buffer.values();
    c.set(values);
    std::string reason;
    ASSERT_TRUE(store.StoreRecord(buffer.data(), nullptr, reason));
    const auto bytes = testing::Save(store);
    // Everything after the header and section is compared whole with the expected bytes, so any
    // change to how a value is encoded must update these tables.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 17 + static_cast<long>(d), bytes.end()),
              c.record);
  }
}

TEST(TableWriter, SkipsDeletedAndPurgedRecordsAndCountsTheRest) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.A 1"});
  for (const char* text : {"a", "b", "c", "d"}) testing::Insert(store, "A", text);
  store.AcceptAll();
  std::string reason;
  // Entry 1 ("b") is deleted after AcceptAll. The fifth record, "e", is deleted right after
  // insertion without being accepted. Only "a", "c" and "d" are written.
  ASSERT_TRUE(store.MarkDeleted(store.EntryAt(1), reason));                  // deleted
  ASSERT_TRUE(store.MarkDeleted(testing::Insert(store, "A", "e"), reason));  // purged
  std::vector<int> reports;
  store.OnProgress = [&](int percent) { reports.push_back(percent); };
  const auto bytes = testing::Save(store);
  // Five entries give 20 percent steps, so each one reports, including the two that are skipped.
  EXPECT_EQ(reports, (std::vector<int>{20, 40, 60, 80, 100}));  // skipped records count too
  TRuduvCursor copy;
  ASSERT_TRUE(testing::Load(bytes, copy).ok);  // N says 3
  ASSERT_EQ(copy.RecordCount(), 3);
  // Entry 1 of the copy is "c" because "b" was skipped.
  EXPECT_EQ(Values(copy, copy.EntryAt(1)->data).Text("A"), "c");
  // The first byte equals the total size, which fits in one byte for this small table.
  EXPECT_EQ(bytes[0], bytes.size());  // the total length
}

TEST(TableWriter, CommentIsKeptAndCutTo32767Bytes) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.A 1"});
  testing::Insert(store, "A", "z");
  for (size_t length : {size_t{1}, size_t{32767}, size_t{40000}}) {
    SCOPED_TRACE(length);
    store.comment = std::string(length, 'c');
    for (const char* password : {"", "pw"}) {
      store.password = password;
      TRuduvCursor copy;
      ASSERT_TRUE(testing::Load(testing::Save(store), copy, {"pw"}).ok);
      // Comments up to 32767 bytes come back whole, and a 40000-byte comment comes back cut to
      // 32767, both plain and protected.
      EXPECT_EQ(copy.comment, std::string(std::min<size_t>(length, 32767), 'c'));
      EXPECT_EQ(Values(copy, copy.EntryAt(0)->data).Text("A"), "z");
    }
  }
}

// The comment block is shorter than the length bytes of one record here.
TEST(TableWriter, CommentOfATableWithoutRecords) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.A 1", "XXX.B 1", "XXX.C 1", "XXX.D 1", "XXX.E 1"});
  store.comment = "c";
  TRuduvCursor copy;
  // With five fields and no records, the load must still find the comment.
  ASSERT_TRUE(testing::Load(testing::Save(store), copy).ok);
  EXPECT_EQ(copy.comment, "c");
}

// A SmallStr declared with a letter beyond "Z" can hold 42 characters, whose
// length byte is the comment marker.
TEST(TableWriter, FirstRecordThatLooksLikeAComment) {
  TRuduvCursor store;
  testing::MakeFields(store, {"XXX.S e"});  // declared size 46
  testing::Insert(store, "S", std::string(42, 's'));
  testing::Insert(store, "S", "t");
  const auto bytes = testing::Save(store);
  const size_t body = 17 + store.descriptionSection.size();
  // The body starts with these four bytes, yet the load below must still read them as the first
  // record and not as a comment.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(body),
                                 bytes.begin() + static_cast<long>(body) + 4),
            (std::vector<uint8_t>{'*', 0, 0, 42}));
  TRuduvCursor copy;
  const auto result = testing::Load(bytes, copy);
  ASSERT_TRUE(result.ok) << result.error;
  // No comment was set, so nothing may be taken as one.
  EXPECT_EQ(copy.comment, "");
  ASSERT_EQ(copy.RecordCount(), 2);
  EXPECT_EQ(Values(copy, copy.EntryAt(0)->data).Text("S"), std::string(42, 's'));
}

TEST(TableWriter, WritesAtTheStreamPosition) {
  TRuduvCursor store;
  FillEveryType(store);
  store.password = "CORVASINE";
  TMemoryStream stream(std::vector<uint8_t>{1, 2, 3});
  // Three bytes already in the stream must stay in front of the table.
  stream.Seek(3);
  TSapphire cipher;
  // The writer returns the number of bytes written, and the stream must end exactly there, with
  // the low byte of that length at the first written position.
  const size_t length = WriteTableStream(stream, store, cipher);
  EXPECT_EQ(stream.Position(), 3 + length);
  EXPECT_EQ(stream.Size(), 3 + length);
  EXPECT_EQ(stream.Data()[3], length & 0xFF);

  stream.Seek(3);
  TRuduvCursor copy;
  copy.password = "CORVASINE";
  std::string error;
  // The resolver tries the candidate password against the check block with the same cipher used
  // for writing.
  const TPasswordResolver resolve = [&](uint8_t(&block)[kCheckBlockSize], std::string& password) {
    return TryPassword(cipher, block, password);
  };
  ASSERT_TRUE(LoadTableStream(stream, copy, cipher, resolve, error)) << error;
  ExpectSameRecords(store, copy);
}

}  // namespace
}  // namespace ruduv
