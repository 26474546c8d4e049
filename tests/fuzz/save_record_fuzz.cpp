// Reads a killed save's record, as the next writer finds it in the folder: the
// input is the record's bytes, said to be written by process 4711. A record
// read must name only files and their temporaries within the folder, by that
// process, and be exactly the text the writer would have made of them.
#include <cstdint>
#include <string>
#include <string_view>

#include "format/replacing_file_set.h"
#include "format/temporary_files.h"
#include "fuzz_support.h"

namespace {

using namespace ruduv;
using fuzz::Check;

constexpr pid_t kWriter = 4711;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto entries = ParseSaveRecord(bytes, kWriter);
  if (!entries) return 0;
  for (const TSaveRecordEntry& entry : *entries) {
    for (const std::string* name : {&entry.name, &entry.temporary})
      Check(name->find('/') == std::string::npos && *name != "." && *name != "..",
            "a record names something outside its folder");
    Check(TemporaryFileWriter(entry.temporary, entry.name) == kWriter,
          "a record renames what is no temporary of its file by its writer");
  }
  Check(SaveRecordText(*entries) == bytes, "a record read is not the text it was made of");
  return 0;
}
