// The journal file: entries come back as written, plain and protected; a cut
// or zeroed tail gives back every whole entry and counts the lost one; a
// damage before the tail, a foreign file, another layout version or another
// password refuse the whole file; a protected journal holds no byte of its
// entries in the clear; a write or flush that fails keeps the entries for the
// next flush, and the journal appears under its name only once whole.
#include "format/journal_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "format/crc32c.h"
#include "format/file_io.h"
#include "format/file_system.h"
#include "support/scratch_dir.h"

namespace ruduv {
namespace {

using TFault = EJournalError::TFault;

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

const std::vector<std::string> kEntries = {"Barolo, nebbiolo", "Soave", std::string(5000, 'g')};

class JournalFile : public ::testing::TestWithParam<const char*> {
 protected:
  JournalFile() { ReplaceFile(table_, Bytes("the table's bytes")); }

  // A journal of kEntries, flushed after each.
  std::vector<uint8_t> Written() {
    TJournalWriter writer(journal_, table_, GetParam());
    for (const std::string& entry : kEntries) {
      writer.Append(reinterpret_cast<const uint8_t*>(entry.data()), entry.size());
      writer.Flush();
    }
    return ReadWholeFile(journal_);
  }
  TJournalContents Read(const std::vector<uint8_t>& bytes) const {
    return ReadJournal(bytes.data(), bytes.size(), GetParam());
  }
  std::optional<TFault> FaultOf(const std::vector<uint8_t>& bytes) const {
    try {
      Read(bytes);
    } catch (const EJournalError& error) {
      return error.Fault();
    }
    return std::nullopt;
  }
  static std::vector<std::string> Texts(const TJournalContents& contents) {
    std::vector<std::string> texts;
    for (const auto& entry : contents.entries) texts.emplace_back(entry.begin(), entry.end());
    return texts;
  }

  testing::ScratchDir dir_;
  const std::string table_ = dir_ / "vini.d";
  const std::string journal_ = dir_ / ".vini.d.journal";
};

TEST_P(JournalFile, EntriesComeBackAsWrittenWithTheTablesVersion) {
  const std::vector<uint8_t> bytes = Written();
  const TJournalContents contents = Read(bytes);
  EXPECT_EQ(Texts(contents), kEntries);
  EXPECT_EQ(contents.unreadable, 0);
  EXPECT_EQ(contents.isProtected, std::string(GetParam()) != "");
  EXPECT_EQ(contents.table, TableVersionOf(table_));
  EXPECT_EQ(contents.table.size, 17);
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{".vini.d.journal", "vini.d"}));
}

TEST_P(JournalFile, ACutOrZeroedTailGivesBackTheWholeEntries) {
  const std::vector<uint8_t> bytes = Written();
  const size_t lastEntry = bytes.size() - kEntries.back().size() - 8;
  const std::vector<std::string> whole(kEntries.begin(), kEntries.end() - 1);
  // Cut anywhere in the last entry: its head, its payload.
  for (size_t cut :
       {lastEntry + 1, lastEntry + 7, lastEntry + 8, lastEntry + 100, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    const TJournalContents contents = Read({bytes.begin(), bytes.begin() + static_cast<long>(cut)});
    EXPECT_EQ(Texts(contents), whole);
    EXPECT_EQ(contents.unreadable, 1);
  }
  // A power cut may leave the last entry's blocks as zeros, or zeros beyond.
  std::vector<uint8_t> zeroed = bytes;
  std::fill(zeroed.begin() + static_cast<long>(lastEntry), zeroed.end(), 0);
  EXPECT_EQ(Texts(Read(zeroed)), whole);
  std::vector<uint8_t> longer = bytes;
  longer.resize(bytes.size() + 4096, 0);
  const TJournalContents contents = Read(longer);
  EXPECT_EQ(Texts(contents), kEntries);
  EXPECT_EQ(contents.unreadable, 1);
  // The last entry's payload damaged where it ends the file: a cut write.
  std::vector<uint8_t> torn = bytes;
  torn[bytes.size() - 10] ^= 0x40;
  EXPECT_EQ(Texts(Read(torn)), whole);
}

TEST_P(JournalFile, ADamageBeforeTheTailOrAForeignFileIsRefusedWhole) {
  const std::vector<uint8_t> bytes = Written();
  const size_t header = std::string(GetParam()).empty() ? 40 : 80;
  struct Case {
    const char* what;
    size_t at;
    TFault fault;
  };
  const Case cases[] = {
      {"magic", 0, TFault::NotAJournal},
      {"layout version", 8, TFault::OtherVersion},
      {"kind", 10, TFault::Damaged},
      {"table's size", 12, TFault::Damaged},
      {"header's CRC", header - 1, TFault::Damaged},
      {"first entry's length", header, TFault::Damaged},
      {"first entry's CRC", header + 4, TFault::Damaged},
      {"first entry's payload", header + 8, TFault::Damaged},
      {"second entry's payload", header + 8 + kEntries[0].size() + 8 + 2, TFault::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = bytes;
    damaged[c.at] ^= 0x01;
    EXPECT_EQ(FaultOf(damaged), c.fault);
  }
  EXPECT_EQ(FaultOf(Bytes("")), TFault::NotAJournal);
  EXPECT_EQ(FaultOf(Bytes("Barolo;Soave;Gavi\n")), TFault::NotAJournal);
  EXPECT_EQ(FaultOf({bytes.begin(), bytes.begin() + 20}), TFault::Damaged);  // a header cut
}

TEST(JournalFileProtected, NoByteOfAnEntryIsInTheClearAndThePasswordMustFit) {
  testing::ScratchDir dir;
  ReplaceFile(dir / "vini.d", Bytes("table"));
  const std::string card = "Amarone della Valpolicella, corvina";
  TJournalWriter writer(dir / "j", dir / "vini.d", "CORVASINE");
  // The same entry twice: the two copies must not be enciphered alike.
  for (int k = 0; k < 2; ++k)
    writer.Append(reinterpret_cast<const uint8_t*>(card.data()), card.size());
  writer.Flush();
  const std::vector<uint8_t> bytes = ReadWholeFile(dir / "j");
  const std::string text(bytes.begin(), bytes.end());
  for (const std::string& piece :
       {card, card.substr(0, 7), std::string("corvina"), std::string("CORVASINE")})
    EXPECT_EQ(text.find(piece), std::string::npos) << piece;
  const size_t first = bytes.size() - 2 * (card.size() + 8) + 8;
  EXPECT_FALSE(std::equal(bytes.begin() + static_cast<long>(first),
                          bytes.begin() + static_cast<long>(first + card.size()),
                          bytes.end() - static_cast<long>(card.size())));
  EXPECT_EQ(ReadJournal(bytes.data(), bytes.size(), "CORVASINE").entries.size(), 2u);
  try {
    ReadJournal(bytes.data(), bytes.size(), "ALTRA");
    ADD_FAILURE() << "another password read the journal";
  } catch (const EJournalError& error) {
    EXPECT_EQ(error.Fault(), TFault::WrongPassword);
    EXPECT_STREQ(error.what(), "The journal's password is not the table's");
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndProtected, JournalFile, ::testing::Values("", "CORVASINE"),
                         [](const auto& param) {
                           return std::string(param.param).empty() ? "plain" : "protected";
                         });

// Fails every WriteAt or DataSync while `failing` is set.
class FailingDisk : public TFileSystem {
 public:
  FailingDisk() { SetFileSystem(this); }
  ~FailingDisk() override { SetFileSystem(nullptr); }
  ssize_t WriteAt(int fd, const void* data, size_t size, uint64_t offset) override {
    if (!failWrites) return TFileSystem::WriteAt(fd, data, size, offset);
    // Half of it reaches the file, as on a disk that fills up.
    TFileSystem::WriteAt(fd, data, size / 2, offset);
    errno = ENOSPC;
    return -1;
  }
  int DataSync(int fd) override {
    if (!failSyncs) return TFileSystem::DataSync(fd);
    errno = EIO;
    return -1;
  }
  bool failWrites = false;
  bool failSyncs = false;
};

TEST(JournalWriter, AFailedFlushKeepsItsEntriesForTheNext) {
  testing::ScratchDir dir;
  ReplaceFile(dir / "vini.d", Bytes("table"));
  const std::string path = dir / ".vini.d.journal";
  FailingDisk disk;
  TJournalWriter writer(path, dir / "vini.d", "");
  const auto append = [&](const std::string& text) {
    writer.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  append("uno");
  disk.failSyncs = true;
  EXPECT_THROW(writer.Flush(), std::system_error);
  // Not named before it is on the disk: only its temporary file is there.
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(dir.Files().size(), 2u);
  disk.failSyncs = false;
  writer.Flush();
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{".vini.d.journal", "vini.d"}));
  append("due");
  disk.failWrites = true;
  try {
    writer.Flush();
    ADD_FAILURE() << "a failed write was not reported";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.what(), path + ": No space left on device");
  }
  append("tre");
  disk.failWrites = false;
  writer.Flush();
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  const TJournalContents contents = ReadJournal(bytes.data(), bytes.size(), "");
  ASSERT_EQ(contents.entries.size(), 3u);
  EXPECT_EQ(contents.entries[1], Bytes("due"));
  EXPECT_EQ(contents.unreadable, 0);
  writer.Remove();
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"vini.d"}));
}

TEST(JournalWriter, ATemporaryFileNeverNamedGoesWithTheWriter) {
  testing::ScratchDir dir;
  ReplaceFile(dir / "vini.d", Bytes("table"));
  {
    FailingDisk disk;
    disk.failSyncs = true;
    TJournalWriter writer(dir / ".vini.d.journal", dir / "vini.d", "");
    writer.Append(Bytes("x").data(), 1);
    EXPECT_THROW(writer.Flush(), std::system_error);
  }
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"vini.d"}));
}

TEST(TableVersion, TellsAnotherContentOfTheSameSizeAndTime) {
  testing::ScratchDir dir;
  const std::string path = dir / "vini.d";
  for (size_t size : {size_t{10}, size_t{3} << 20}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes(size, 'a');
    ReplaceFile(path, bytes);
    const TTableVersion before = TableVersionOf(path);
    EXPECT_EQ(TableVersionOf(path), before);
    bytes.back() = 'b';  // the last byte is always read
    ReplaceFile(path, bytes);
    TTableVersion after = TableVersionOf(path);
    EXPECT_NE(after.check, before.check);
    EXPECT_EQ(after.size, before.size);
  }
  EXPECT_THROW(TableVersionOf(dir / "nessuno.d"), std::system_error);
}

TEST(Crc32c, KnownValues) {
  const std::string digits = "123456789";
  const auto* data = reinterpret_cast<const uint8_t*>(digits.data());
  EXPECT_EQ(Crc32c(data, digits.size()), 0xE3069283u);
  EXPECT_EQ(Crc32c(data + 4, 5, Crc32c(data, 4)), 0xE3069283u);
  EXPECT_EQ(Crc32c(data, 0), 0u);
  // The iSCSI test vectors: 32 bytes of zeros, of ones.
  std::vector<uint8_t> bytes(32, 0);
  EXPECT_EQ(Crc32c(bytes.data(), bytes.size()), 0x8A9136AAu);
  std::fill(bytes.begin(), bytes.end(), 0xFF);
  EXPECT_EQ(Crc32c(bytes.data(), bytes.size()), 0x62A8AB43u);
  EXPECT_EQ(Crc32c(bytes.data() + 13, 19, Crc32c(bytes.data(), 13)), 0x62A8AB43u);
}

}  // namespace
}  // namespace ruduv
