#include "shown_cards_tally.h"

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dataset/ezivi_ravazez.h"
#include "dataset/live_record_count.h"
#include "locale/calendar.h"
#include "locale/cp1252.h"
#include "text_key_hash.h"

namespace talvesco {

namespace {

// The field's stored text, without a copy where the dataset keeps one.
std::string_view StoredText(const ruduv::TField& field, std::string& buffer) {
  std::string_view text;
  if (field.DataSet()->ReadStoredText(field, text)) return text;
  field.ReadAsString(buffer);
  return buffer;
}

// The field's text in the record the row view shows, as UTF-8: the stored
// text itself when it is plain ASCII, as most are; empty for a catalogue
// without the field.
std::string_view Utf8Text(const ruduv::TField* field, std::string& buffer) {
  if (field == nullptr) return {};
  const std::string_view stored = StoredText(*field, buffer);
  for (const char c : stored)
    if (static_cast<unsigned char>(c) >= 0x80) return buffer = ruduv::Cp1252ToUtf8(stored);
  return stored;
}

template <typename T>
T Value(const ruduv::TField& field) {
  T value{};
  if (!field.GetData(&value)) return T{};
  return value;
}

// The shown cards' wines by VINO as stored, with the regions their cards
// named.
using TShownWines = std::unordered_map<std::string, TRegionSet, TTextKeyHash, std::equal_to<>>;

// The regions of the shown card named `name`, or nothing when none is.
class TWineFinder {
 public:
  explicit TWineFinder(const TShownWines& wines) : wines_(wines) {}
  const TRegionSet* Find(std::string_view name) {
    // Lots of one wine often follow each other.
    if (last_ != wines_.end() && last_->first == name) return &last_->second;
    const auto found = wines_.find(name);
    if (found == wines_.end()) return nullptr;
    last_ = found;
    return &found->second;
  }

 private:
  const TShownWines& wines_;
  TShownWines::const_iterator last_ = wines_.end();
};

// One range of records, [from, to], of the lots.
void TallyLots(ruduv::VEziviRavazez& lots, const TShownWines& wines, int thisYear, int from,
               int to, TCellarTally& tally) {
  const ruduv::TField& vino = lots.FieldByName("VINO");
  const ruduv::TField& annata = lots.FieldByName("ANNATA");
  const ruduv::TField& quantita = lots.FieldByName("QUANTITA");
  const ruduv::TField& prezzo = lots.FieldByName("PREZZO");
  const ruduv::TField& bereDal = lots.FieldByName("BERE_DAL");
  const ruduv::TField& bereEntro = lots.FieldByName("BERE_ENTRO");
  TWineFinder finder(wines);
  std::string buffer;
  for (int recNo = from; recNo <= to; ++recNo) {
    ruduv::TDataSet::TRowView lot(lots, recNo);
    if (!lot.Valid()) continue;
    const TRegionSet* regions = finder.Find(StoredText(vino, buffer));
    if (regions == nullptr) continue;
    tally.AddLot(*regions, Value<int16_t>(annata), Value<int16_t>(quantita),
                 Value<double>(prezzo),
                 DrinkingState(Value<int16_t>(bereDal), Value<int16_t>(bereEntro), thisYear));
  }
}

void TallyTastings(ruduv::VEziviRavazez& tastings, const TShownWines& wines, int from, int to,
                   TCellarTally& tally) {
  const ruduv::TField& vino = tastings.FieldByName("VINO");
  const ruduv::TField& data = tastings.FieldByName("DATA");
  const ruduv::TField& voto = tastings.FieldByName("VOTO");
  TWineFinder finder(wines);
  std::string buffer;
  for (int recNo = from; recNo <= to; ++recNo) {
    ruduv::TDataSet::TRowView tasting(tastings, recNo);
    if (!tasting.Valid() || finder.Find(StoredText(vino, buffer)) == nullptr) continue;
    int32_t day = 0;
    ruduv::TCivilDate date;
    if (!data.GetData(&day) || !ruduv::DecodeDayNumber(day, date)) continue;
    int16_t vote = 0;
    tally.AddTasting(date.year, voto.GetData(&vote) ? std::optional<int>(vote) : std::nullopt);
  }
}

}  // namespace

struct TShownCardsCount::TWines {
  TShownWines byName;
};

TShownCardsCount::TShownCardsCount(ruduv::VEziviRavazez& cards, const TCellarRecords* cellar)
    : cards_(cards), wines_(std::make_unique<TWines>()) {
  if (!cards.Active()) {
    pass_ = cpDone;
    return;
  }
  counts_.Total = ruduv::LiveRecordCount(cards);
  counts_.CellarCounted = cellar != nullptr && cards.FindField("VINO") != nullptr &&
                          cellar->Lots.Active() && cellar->Tastings.Active();
  if (counts_.CellarCounted) {
    cellar_.emplace(*cellar);
    wines_->byName.reserve(static_cast<size_t>(cards.RecordCount()));
  }
}

TShownCardsCount::~TShownCardsCount() = default;

bool TShownCardsCount::Step(int records) {
  while (pass_ != cpDone && records > 0) {
    ruduv::VEziviRavazez& read = pass_ == cpCards ? cards_
                                 : pass_ == cpLots ? cellar_->Lots
                                                   : cellar_->Tastings;
    const int last = read.RecordCount();
    const int to = last - next_ < records ? last : next_ + records - 1;
    if (pass_ == cpCards)
      CountCards(next_, to);
    else if (pass_ == cpLots)
      TallyLots(read, wines_->byName, cellar_->ThisYear, next_, to, counts_.Cellar);
    else
      TallyTastings(read, wines_->byName, next_, to, counts_.Cellar);
    records -= to - next_ + 1;
    next_ = to + 1;
    if (next_ <= last) continue;
    next_ = 1;
    pass_ = pass_ == cpCards && counts_.CellarCounted ? cpLots
            : pass_ == cpLots                         ? cpTastings
                                                      : cpDone;
  }
  return pass_ == cpDone;
}

void TShownCardsCount::CountCards(int from, int to) {
  const ruduv::TField* provincia = cards_.FindField("PROVINCIA");
  const ruduv::TField* vitigno = cards_.FindField("VITIGNO");
  const ruduv::TField* vino = cards_.FindField("VINO");
  TShownWines& wines = wines_->byName;
  std::string buffer;
  for (int recNo = from; recNo <= to; ++recNo) {
    ruduv::TDataSet::TRowView card(cards_, recNo);
    if (!card.Valid()) continue;
    ++counts_.Shown;
    const TRegionSet regions = counts_.Regions.Add(Utf8Text(provincia, buffer));
    counts_.Grapes.Add(Utf8Text(vitigno, buffer));
    if (!counts_.CellarCounted) continue;
    const std::string_view name = StoredText(*vino, buffer);
    const auto known = wines.find(name);
    if (known != wines.end())
      known->second |= regions;
    else
      wines.emplace(name, regions);
  }
}

TShownCards TallyShownCards(ruduv::VEziviRavazez& cards, const TCellarRecords* cellar) {
  TShownCardsCount count(cards, cellar);
  while (!count.Step(std::numeric_limits<int>::max())) {
  }
  return std::move(count.Counts());
}

}  // namespace talvesco
