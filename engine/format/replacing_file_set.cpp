/*
 * Replaces several files in one folder as a unit through a text record that lists each file with
 * its temporary. Commit flushes every file, writes the record as the commit point, commits each
 * file, then removes the record. FinishKilledSaves scans a folder for records left by ended
 * processes and completes their renames, and it unlinks temporaries of records those processes
 * never finished naming. Records are trusted only when ParseSaveRecord accepts them for their own
 * writer.
 */
#include "format/replacing_file_set.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <system_error>

#include "format/file_system.h"
#include "format/temporary_files.h"

namespace ruduv {
namespace {

constexpr std::string_view kRecordPrefix = ".ruduv-save.";
constexpr std::string_view kHeader = "RUDUV-SAVE 1\n";

std::string FolderOf(const std::string& path) {
  // Keeps the trailing slash so it can be joined directly with a name; with no slash, the folder
  // is "".
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RecordName(pid_t writer) {
  return std::string(kRecordPrefix) + std::to_string(writer);
}

// The process whose record `entry` is, or 0.
pid_t RecordWriter(std::string_view entry) {
  // ".ruduv-save.1234" gives 1234; trailing non-digits, a missing number, or a value of 0 or less
  // gives 0.
  if (!entry.starts_with(kRecordPrefix)) return 0;
  const std::string_view digits = entry.substr(kRecordPrefix.size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
  return pid;
}

// The process of a temporary file through which a record is written
// ("..ruduv-save.<pid>.<pid>.<random>.ruduv-tmp"), or 0.
pid_t RecordTemporaryWriter(std::string_view entry) {
  if (!entry.starts_with('.')) return 0;
  // For "..ruduv-save.1234.1234.x.ruduv-tmp" the search starts past the prefix and finds the dot
  // after the first 1234, so the candidate record name is ".ruduv-save.1234".
  const size_t dot = entry.find('.', 1 + kRecordPrefix.size());
  if (dot == std::string_view::npos) return 0;
  const pid_t writer = RecordWriter(entry.substr(1, dot - 1));
  if (writer == 0) return 0;
  // Counts only when that same process wrote the temporary of that record.
  return TemporaryFileWriter(entry, RecordName(writer)) == writer ? writer : 0;
}

// A name that stays within the folder: no separator, no "." or "..", and
// nothing the record's lines could not hold.
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\t\n\0", 4)) == std::string_view::npos;
}

std::string ReadRecord(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Makes the renames of the record at `folder` + `entry` that are not done yet,
// then removes it.
void FinishRecord(const std::string& folder, const std::string& entry, pid_t writer) {
  std::optional<std::vector<TSaveRecordEntry>> files;
  try {
    files = ParseSaveRecord(ReadRecord(folder + entry), writer);
  } catch (const std::exception&) {
    // An unreadable or invalid record is left untouched for a later attempt.
    return;
  }
  if (!files) return;
  for (const TSaveRecordEntry& file : *files) {
    // Renamed already when the temporary is gone.
    if (::access((folder + file.temporary).c_str(), F_OK) != 0) continue;
    // Stops at the first failed rename and keeps the record, so a later run can resume.
    if (FileSystem().Rename(folder + file.temporary, folder + file.name) != 0) return;
  }
  // The renames are made durable before the record goes, and the removal is made durable after.
  SyncDirectoryOf(folder + entry);
  FileSystem().Remove(folder + entry);
  SyncDirectoryOf(folder + entry);
}

}  // namespace

TReplacingFileSet::~TReplacingFileSet() = default;

TReplacingFile& TReplacingFileSet::Add(const std::string& path) {
  files_.push_back(std::make_unique<TReplacingFile>(path));
  return *files_.back();
}

void TReplacingFileSet::Commit() {
  // Every temporary must be on the disk before the record can name it.
  for (const auto& file : files_) file->Flush();
  std::vector<TSaveRecordEntry> entries;
  bool oneFolder = true;
  for (const auto& file : files_) {
    entries.push_back({NameOf(file->Target()), NameOf(file->Temporary())});
    // The record path is used only when every target shares the first file's folder and every name
    // fits the record's lines.
    oneFolder = oneFolder && FolderOf(file->Target()) == FolderOf(files_.front()->Target()) &&
                PlainName(entries.back().name);
  }
  // A single file, or files spread over folders, are committed one by one without a record.
  if (files_.size() < 2 || !oneFolder) {
    for (const auto& file : files_) file->Commit();
    return;
  }
  const std::string record = FolderOf(files_.front()->Target()) + RecordName(::getpid());
  const std::string text = SaveRecordText(entries);
  try {
    ReplaceFile(record, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  } catch (const std::system_error& e) {
    // The record is the set's own business: the error names the first file.
    throw std::system_error(e.code(), files_.front()->Path());
  }
  // From here on the record, not this process, owns the temporaries.
  for (const auto& file : files_) file->KeepTemporary();
  for (const auto& file : files_) file->Commit();
  // The record is removed only after every file has been committed.
  FileSystem().Remove(record);
  SyncDirectoryOf(record);
}

std::string SaveRecordText(const std::vector<TSaveRecordEntry>& entries) {
  std::string text(kHeader);
  for (const TSaveRecordEntry& entry : entries) text += entry.name + "\t" + entry.temporary + "\n";
  return text + "END " + std::to_string(entries.size()) + "\n";
}

std::optional<std::vector<TSaveRecordEntry>> ParseSaveRecord(std::string_view bytes,
                                                             pid_t writer) {
  if (!bytes.starts_with(kHeader)) return std::nullopt;
  bytes.remove_prefix(kHeader.size());
  std::vector<TSaveRecordEntry> entries;
  while (true) {
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (line.starts_with("END ")) {
      // The END line must be the last bytes and must match the number of entries, which rejects
      // truncated records and records with trailing bytes.
      if (!bytes.empty() || line.substr(4) != std::to_string(entries.size()))
        return std::nullopt;
      return entries;
    }
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    TSaveRecordEntry entry{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
    // Each temporary must be `writer`'s temporary of that very file.
    if (!PlainName(entry.name) || !PlainName(entry.temporary) ||
        TemporaryFileWriter(entry.temporary, entry.name) != writer)
      return std::nullopt;
    entries.push_back(std::move(entry));
  }
}

void FinishKilledSaves(const std::string& path) {
  const std::string folder = FolderOf(path);
  // Read whole first: what follows renames and removes in the folder.
  std::vector<std::string> names;
  std::error_code error;
  // The current directory is scanned when `path` has no folder; an iteration error simply ends the
  // scan.
  std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::string name = entries->path().filename().string();
    if (name.starts_with(kRecordPrefix) || name.starts_with("." + std::string(kRecordPrefix)))
      names.push_back(std::move(name));
  }
  const auto ended = [](pid_t writer) {
    // Excludes 0 (not a record) and this process's own saves.
    return writer != 0 && writer != ::getpid() && ProcessEnded(writer);
  };
  for (const std::string& name : names) {
    if (const pid_t writer = RecordWriter(name); ended(writer))
      FinishRecord(folder, name, writer);
    else if (ended(RecordTemporaryWriter(name)))
      ::unlink((folder + name).c_str());
  }
}

}  // namespace ruduv
