// BLOB and memo values through TRuduvBlobStream: what each mode loads, when a
// written stream stores its content, and the errors of writing.
#include "dataset/blob_stream.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "dataset/ezivi_ravazez.h"
#include "support/raised_text.h"
#include "support/test_support.h"
#include "table_streams.h"
#include "test_table.h"

namespace ruduv::testing {
namespace {

std::vector<TFieldDef> Notes() {
  return {{"VINO", TDataType::String, 10}, {"NOTE", TDataType::Memo}, {"FOTO", TDataType::Graphic}};
}

std::string Content(TStream& stream) {
  std::string bytes(stream.Size(), '\0');
  stream.Seek(0);
  bytes.resize(stream.Read(bytes.data(), bytes.size()));
  return bytes;
}

// The stored value of a BLOB-family field of the first entry.
std::string Stored(VEziviRavazez& table, const char* name) {
  const TRuduvField& field = *table.Store()->DescriptorByName(name);
  const TBlobValue value = LoadBlob(table.Store()->EntryAt(0)->data + field.offset);
  return value.data == nullptr ? "<none>"
                               : std::string(reinterpret_cast<const char*>(value.data),
                                             static_cast<size_t>(value.length));
}

class BlobStreamTest : public ::testing::Test {
 protected:
  ScopedLocale locale_{"it_IT"};
  TestTable table_{"Table1",
                   TableStream(Notes(), {{Variant("Barolo"), Variant("12345"), Variant::Null()}})};
};

TEST_F(BlobStreamTest, ReadingLoadsTheValueOfTheStatesBuffer) {
  table_.Open();
  TField& note = table_.FieldByName("NOTE");
  TField& photo = table_.FieldByName("FOTO");
  EXPECT_EQ(Content(*table_.CreateBlobStream(note, bmRead)), "12345");
  EXPECT_EQ(Content(*table_.CreateBlobStream(photo, bmRead)), "");
  EXPECT_TRUE(photo.IsNull());
  // A read stream changes nothing, even when written to: only a writing mode
  // stores, and only a modified stream.
  table_.Edit();
  table_.CreateBlobStream(note, bmRead);
  EXPECT_FALSE(table_.Modified());
  note.setAsString("nuova");
  // The old value is the one of the last save.
  table_.InState(dsOldValue, [&] { EXPECT_EQ(note.AsString(), "12345"); });
  EXPECT_EQ(note.AsString(), "nuova");
  table_.Cancel();
}

TEST_F(BlobStreamTest, WrittenStreamsStoreTheirWholeContentWhenClosed) {
  table_.Open();
  TField& note = table_.FieldByName("NOTE");
  table_.Edit();
  {
    std::unique_ptr<TStream> stream = table_.CreateBlobStream(note, bmReadWrite);
    stream->Write("abc", 3);              // over the first three bytes, at position 0
    EXPECT_EQ(note.AsString(), "12345");  // nothing stored before the close
  }
  EXPECT_TRUE(table_.Modified());
  EXPECT_EQ(note.AsString(), "abc45");
  // A write stream starts empty and stores even when nothing is written.
  table_.CreateBlobStream(table_.FieldByName("NOTE"), bmWrite);
  EXPECT_TRUE(note.IsNull());
  table_.Cancel();  // the store never saw either value
  EXPECT_EQ(Stored(table_, "NOTE"), "12345");

  table_.Edit();
  table_.FieldByName("FOTO").setAsString(std::string("\0GIF\xFF", 5));
  table_.Post();
  EXPECT_EQ(Stored(table_, "FOTO"), std::string("\0GIF\xFF", 5));
  EXPECT_EQ(table_.UpdateStatus(), usModified);
  table_.Edit();
  table_.CreateBlobStream(note, bmWrite);
  table_.Post();
  EXPECT_EQ(Stored(table_, "NOTE"), "<none>");  // an empty value holds no block
}

TEST_F(BlobStreamTest, WritingNeedsAnEditAndAWritableField) {
  ScriptedDialogs dialogs;
  table_.Open();
  TField& note = table_.FieldByName("NOTE");
  for (TBlobStreamMode mode : {bmWrite, bmReadWrite})
    EXPECT_EQ(RaisedText([&] { table_.CreateBlobStream(note, mode); }),
              "Table1: Table is not in edit or insert mode");
  table_.Edit();
  note.setReadOnly(true);
  EXPECT_EQ(RaisedText([&] { table_.CreateBlobStream(note, bmWrite); }),
            "Table1: Field 'NOTE' is read only!");
  note.setReadOnly(false);
  // A failure while storing at the close is shown, not raised.
  note.OnChange = [](TField&) { throw ERuduvError("non si scrive"); };
  EXPECT_NO_THROW(note.setAsString("x"));
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"non si scrive"});
  table_.Cancel();
  table_.Close();
  EXPECT_EQ(RaisedText([&] { table_.CreateBlobStream(note, bmRead); }),
            "Table1: Cannot perform this operation on a closed dataset");
}

TEST_F(BlobStreamTest, AnEmptyDatasetOpensEmptyStreamsAndStoresNothing) {
  TestTable empty("Table1", TableStream(Notes(), {}));
  empty.Open();
  TField& note = empty.FieldByName("NOTE");
  {
    std::unique_ptr<TStream> stream = empty.CreateBlobStream(note, bmWrite);
    EXPECT_EQ(stream->Size(), 0u);
    stream->Write("abc", 3);
  }
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Store()->RecordCount(), 0);
  // Inserting into it is an ordinary edit.
  empty.Append();
  note.setAsString("prima nota");
  empty.Post();
  EXPECT_EQ(Stored(empty, "NOTE"), "prima nota");
}

}  // namespace
}  // namespace ruduv::testing
