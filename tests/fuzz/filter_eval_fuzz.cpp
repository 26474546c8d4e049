// Applies any filter text to a few records of any values. The input is the
// filter text, a NUL byte, then the bytes that make the records of a fixed
// table of every field type (without a NUL: the filter alone, no records).
// The text is tokenized, parsed, bound and every record tested, in a comma and
// a dot locale, with and without the case option. Only the engine's own errors
// may escape, with their exact texts; the bound form and the condition list
// must give the same answer for every record; every literal converts for every
// field; every value has a text form.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/messages.h"
#include "expr/binding.h"
#include "expr/evaluation.h"
#include "expr/parser.h"
#include "expr/text_conversion.h"
#include "fuzz_support.h"
#include "locale/locale.h"
#include "store/record_data.h"
#include "support/store_test_util.h"

namespace {

using namespace ruduv;
using fuzz::Check;
using fuzz::Fills;

constexpr const char* kComponent = "Table1";
constexpr int kMaxRecords = 4;
constexpr size_t kMaxTextBytes = 48;

// A message raised for the table: its name, ": ", the text.
std::string_view Unprefixed(std::string_view message) {
  const std::string prefix = std::string(kComponent) + ": ";
  Check(message.starts_with(prefix));
  return message.substr(prefix.size());
}

// Reads the record bytes one value at a time; zeros once they run out.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  uint8_t Next() { return pos_ < bytes_.size() ? static_cast<uint8_t>(bytes_[pos_++]) : 0; }
  std::string_view Take(size_t n) {
    n = std::min(n, bytes_.size() - pos_);
    const std::string_view out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// Every value of a record from the bytes: slots of numbers as they come
// (NaNs and dates out of range included), texts as a length byte and bytes.
void FillRecord(const TRuduvCursor& store, uint8_t* data, Bytes& bytes) {
  for (int i = 0; i < store.FieldCount(); ++i) {
    const TRuduvField& field = *store.FieldAt(i);
    uint8_t* slot = data + field.offset;
    if (field.type == TFieldType::SmallStr) {
      const std::string_view text = bytes.Take(bytes.Next() % (field.slotSize));
      std::memcpy(slot, text.data(), text.size());  // the slot was zero-filled
    } else if (field.type == TFieldType::String) {
      const std::string_view text = bytes.Take(bytes.Next() % kMaxTextBytes);
      const std::string value(text.data(), strnlen(text.data(), text.size()));
      if (value.empty()) continue;
      char* copy = store.AllocValue(value.size() + 1);
      std::memcpy(copy, value.c_str(), value.size() + 1);
      StoreText(slot, copy);
    } else if (IsBlobType(field.type)) {
      const std::string_view block = bytes.Take(bytes.Next() % kMaxTextBytes);
      if (block.empty()) continue;
      auto* copy = reinterpret_cast<uint8_t*>(store.AllocValue(block.size()));
      std::memcpy(copy, block.data(), block.size());
      StoreBlob(slot, TBlobValue{copy, static_cast<int32_t>(block.size())});
    } else {
      const std::string_view raw = bytes.Take(field.slotSize);
      std::memcpy(slot, raw.data(), raw.size());
    }
  }
}

void MakeTable(TRuduvCursor& store, std::string_view recordBytes) {
  testing::MakeFields(
      store, {"XXX.Name s12", "XXX.Other s40", "XXX.Code 5", "XXX.Qty i", "XXX.Small l",
              "XXX.Flag b", "XXX.Price f", "XXX.Cost c", "XXX.Born d", "XXX.At v", "XXX.Stamp t",
              "XXX.Id a", "XXX.Notes m", "XXX.Fmt r", "XXX.Photo g", "XXX.Blob o"});
  if (recordBytes.empty()) return;
  Bytes bytes(recordBytes);
  const uint8_t options = bytes.Next();
  store.DescriptorByName("Code")->rightAligned = options & 4 ? 1 : 0;
  const int records = 1 + options % kMaxRecords;
  for (int r = 0; r < records; ++r) {
    testing::Buffer buffer(store);
    FillRecord(store, buffer.data(), bytes);
    std::string reason;
    Check(store.StoreRecord(buffer.data(), nullptr, reason));
  }
  if (options & 8) {  // the last record purged: an entry without values
    std::string reason;
    Check(store.MarkDeleted(store.EntryAt(records - 1), reason));
  }
}

enum Outcome { kRejected, kAccepted, kTypesDiffer };

template <class Test>
Outcome Try(Test test) {
  try {
    return test() ? kAccepted : kRejected;
  } catch (const ERuduvError& e) {
    Check(Unprefixed(e.what()) == msg::kTypesNotEqual);
    return kTypesDiffer;
  }
}

void Run(std::string_view text, TRuduvCursor& store) {
  TRuduvConditions conditions;
  try {
    TRuduvParser parser;
    parser.Tokenize(text);
    parser.ParseConditions(conditions, 0);
  } catch (const ERuduvError&) {
    // The parser's own fuzz target checks its texts; what it parsed is used.
  }

  // Every operand converts for every field; a text keeps its declared size.
  for (const TRuduvCField& c : conditions) {
    for (int i = 0; i < store.FieldCount(); ++i) {
      const TRuduvField& field = *store.FieldAt(i);
      const TFieldLiteral literal(c.rightText, field, store);
      std::string_view held;
      if (StoredText(field, literal.Slot(), held))
        Check(held ==
              std::string_view(c.rightText).substr(0, std::max<int>(field.declaredSize, 0)));
    }
  }

  TBoundConditions bound;
  try {
    bound = BindConditions(conditions, store, kComponent);
  } catch (const ERuduvError& e) {
    const std::string_view m = Unprefixed(e.what());
    Check(Fills(m, msg::kFilterFieldNotFound) || m == msg::kComparisonExpression);
    return;
  } catch (const EGeneralError& e) {
    const std::string_view m = e.what();
    Check(m.starts_with("'") && m.find("' is an invalid mask at (") != m.npos && m.ends_with(")"));
    return;
  }
  Check(bound.Conditions().size() == conditions.size());

  for (const TRecordEntry* entry : store.Entries()) {
    PrefetchRecord(bound, entry);
    for (const bool caseInsensitive : {false, true}) {
      const Outcome viaBound = Try([&] { return AcceptRecord(bound, entry, caseInsensitive); });
      const Outcome viaList =
          Try([&] { return AcceptRecord(conditions, store, entry, caseInsensitive, kComponent); });
      Check(viaBound == viaList);
    }
    for (int i = 0; i < store.FieldCount(); ++i) {
      const std::string shown = FieldValueText(store, *store.FieldAt(i), entry);
      Check(entry->data != nullptr || shown.empty());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view text = input.substr(0, split);
  const std::string_view records =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  for (const auto& locale : fuzz::CommaAndDotLocales()) {
    SetCurrentLocale(locale);
    TRuduvCursor store;
    MakeTable(store, records);
    Run(text, store);
  }
  return 0;
}
