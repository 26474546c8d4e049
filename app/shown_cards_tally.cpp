#include "shown_cards_tally.h"

#include <algorithm>
#include <future>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/ezivi_ravazez.h"
#include "dataset/live_record_count.h"
#include "dataset/visible_records.h"
#include "locale/calendar.h"
#include "locale/cp1252.h"
#include "wine_name_table.h"

namespace talvesco {

namespace {

using TColumn = ruduv::TVisibleRecords::TColumn;

// A text as UTF-8: the stored text itself when it is plain ASCII, as most
// are.
std::string_view Utf8Text(std::string_view stored, std::string& buffer) {
  for (const char c : stored)
    if (static_cast<unsigned char>(c) >= 0x80) return buffer = ruduv::Cp1252ToUtf8(stored);
  return stored;
}

// The records of a pass read in batches, so that their wines are looked up
// together (TWineNameTable::FindAll); each record's values wait beside its
// wine's stored name until its batch is counted.
template <typename TValues>
class TBatchOfRecords {
 public:
  bool Full() const { return count_ == TWineNameTable::kBatch; }
  void Add(std::string_view wine, const TValues& values) {
    names_[count_] = wine;
    values_[count_] = values;
    ++count_;
  }
  // Calls `count(values, regions)` for each record whose wine a shown card has.
  template <typename TCount>
  void Count(const TWineNameTable& wines, TCount&& count) {
    const TRegionSet* found[TWineNameTable::kBatch];
    wines.FindAll({names_, count_}, {found, count_});
    for (size_t i = 0; i < count_; ++i)
      if (found[i] != nullptr) count(values_[i], *found[i]);
    count_ = 0;
  }

 private:
  size_t count_ = 0;
  std::string_view names_[TWineNameTable::kBatch];
  TValues values_[TWineNameTable::kBatch];
};

struct TLotValues {
  int16_t vintage, bottles, drinkFrom, drinkUntil;
  double price;
};

// One range of records, [from, to], of the lots.
void TallyLots(ruduv::VEziviRavazez& lots, const TWineNameTable& wines, int thisYear, int from,
               int to, TCellarTally& tally) {
  ruduv::TVisibleRecords records(lots);
  const TColumn vino = records.Column(lots.FindField("VINO"));
  const TColumn annata = records.Column(lots.FindField("ANNATA"));
  const TColumn quantita = records.Column(lots.FindField("QUANTITA"));
  const TColumn prezzo = records.Column(lots.FindField("PREZZO"));
  const TColumn bereDal = records.Column(lots.FindField("BERE_DAL"));
  const TColumn bereEntro = records.Column(lots.FindField("BERE_ENTRO"));
  records.ReadAhead(vino);
  const auto count = [&tally, thisYear](const TLotValues& lot, TRegionSet regions) {
    tally.AddLot(regions, lot.vintage, lot.bottles, lot.price,
                 DrinkingState(lot.drinkFrom, lot.drinkUntil, thisYear));
  };
  TBatchOfRecords<TLotValues> batch;
  for (int index = from - 1; index < to; ++index) {
    records.Select(index);
    batch.Add(
        records.Text(vino),
        TLotValues{records.ValueOr<int16_t>(annata, 0), records.ValueOr<int16_t>(quantita, 0),
                   records.ValueOr<int16_t>(bereDal, 0), records.ValueOr<int16_t>(bereEntro, 0),
                   records.ValueOr<double>(prezzo, 0)});
    if (batch.Full()) batch.Count(wines, count);
  }
  batch.Count(wines, count);
}

void TallyTastings(ruduv::VEziviRavazez& tastings, const TWineNameTable& wines, int from, int to,
                   TCellarTally& tally) {
  ruduv::TVisibleRecords records(tastings);
  const TColumn vino = records.Column(tastings.FindField("VINO"));
  const TColumn data = records.Column(tastings.FindField("DATA"));
  const TColumn voto = records.Column(tastings.FindField("VOTO"));
  records.ReadAhead(vino);
  struct TTastingValues {
    int year;
    std::optional<int> vote;
  };
  const auto count = [&tally](const TTastingValues& tasting, TRegionSet) {
    tally.AddTasting(tasting.year, tasting.vote);
  };
  TBatchOfRecords<TTastingValues> batch;
  for (int index = from - 1; index < to; ++index) {
    records.Select(index);
    const std::optional<int32_t> day = records.Value<int32_t>(data);
    ruduv::TCivilDate date;
    if (!day || !ruduv::DecodeDayNumber(*day, date)) continue;
    const std::optional<int16_t> vote = records.Value<int16_t>(voto);
    batch.Add(records.Text(vino),
              TTastingValues{date.year, vote ? std::optional<int>(*vote) : std::nullopt});
    if (batch.Full()) batch.Count(wines, count);
  }
  batch.Count(wines, count);
}

// Counts records [from, to] into `part`, the second half on a thread of
// its own into a part of its own, merged after: the records do not change
// while a step runs (the caller waits for both halves), the wines' table is
// only read, and reading the records is most of the count. Short ranges are
// not worth a thread.
template <typename TPart, typename TCount>
void OnTwoThreads(int from, int to, TPart& part, TCount&& count) {
  constexpr int kLeastToShare = 50'000;
  if (to - from + 1 < kLeastToShare) {
    count(from, to, part);
    return;
  }
  const int middle = from + (to - from) / 2;
  TPart second;
  // The future's end waits for the thread, whatever the first half throws.
  std::future<void> helper = std::async(std::launch::async, [&] { count(middle + 1, to, second); });
  count(from, middle, part);
  helper.get();
  part.Merge(second);
}

// Cards counted by region and by grape, and, when the cellar is counted,
// each one's wine as stored with the regions its card named, to be put in
// the wines' table once the range is counted.
struct TCardsCounted {
  int shown = 0;
  TRegionTally regions;
  TGrapeTally grapes;
  std::vector<std::string_view> wines;
  std::vector<TRegionSet> wineRegions;

  void Merge(const TCardsCounted& other) {
    shown += other.shown;
    regions.Merge(other.regions);
    grapes.Merge(other.grapes);
    wines.insert(wines.end(), other.wines.begin(), other.wines.end());
    wineRegions.insert(wineRegions.end(), other.wineRegions.begin(), other.wineRegions.end());
  }
};

// One range of records, [from, to], of the cards.
void CountCardRange(ruduv::VEziviRavazez& cards, bool withWines, int from, int to,
                    TCardsCounted& counted) {
  ruduv::TVisibleRecords records(cards);
  const TColumn provincia = records.Column(cards.FindField("PROVINCIA"));
  const TColumn vitigno = records.Column(cards.FindField("VITIGNO"));
  const TColumn vino = records.Column(cards.FindField("VINO"));
  for (const TColumn* column : {&provincia, &vitigno, &vino}) records.ReadAhead(*column);
  std::string buffer;
  for (int index = from - 1; index < to; ++index) {
    records.Select(index);
    ++counted.shown;
    const TRegionSet named = counted.regions.Add(Utf8Text(records.Text(provincia), buffer));
    counted.grapes.Add(Utf8Text(records.Text(vitigno), buffer));
    if (!withWines) continue;
    counted.wines.push_back(records.Text(vino));
    counted.wineRegions.push_back(named);
  }
}

}  // namespace

struct TShownCardsCount::TWines {
  TWineNameTable byName;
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
    wines_->byName.Reserve(static_cast<size_t>(cards.RecordCount()));
  }
}

TShownCardsCount::~TShownCardsCount() = default;

bool TShownCardsCount::Step(int records) {
  while (pass_ != cpDone && records > 0) {
    ruduv::VEziviRavazez& read = pass_ == cpCards  ? cards_
                                 : pass_ == cpLots ? cellar_->Lots
                                                   : cellar_->Tastings;
    const int last = read.RecordCount();
    const int to = last - next_ < records ? last : next_ + records - 1;
    if (pass_ == cpCards)
      CountCards(next_, to);
    else if (pass_ == cpLots)
      OnTwoThreads(next_, to, counts_.Cellar, [&](int from, int upTo, TCellarTally& tally) {
        TallyLots(read, wines_->byName, cellar_->ThisYear, from, upTo, tally);
      });
    else
      OnTwoThreads(next_, to, counts_.Cellar, [&](int from, int upTo, TCellarTally& tally) {
        TallyTastings(read, wines_->byName, from, upTo, tally);
      });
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
  TCardsCounted counted{
      counts_.Shown, std::move(counts_.Regions), std::move(counts_.Grapes), {}, {}};
  OnTwoThreads(from, to, counted, [this](int first, int last, TCardsCounted& part) {
    CountCardRange(cards_, counts_.CellarCounted, first, last, part);
  });
  counts_.Shown = counted.shown;
  counts_.Regions = std::move(counted.regions);
  counts_.Grapes = std::move(counted.grapes);
  for (size_t at = 0; at < counted.wines.size(); at += TWineNameTable::kBatch) {
    const size_t count = std::min(TWineNameTable::kBatch, counted.wines.size() - at);
    wines_->byName.AddAll({counted.wines.data() + at, count},
                          {counted.wineRegions.data() + at, count});
  }
}

TShownCards TallyShownCards(ruduv::VEziviRavazez& cards, const TCellarRecords* cellar) {
  TShownCardsCount count(cards, cellar);
  while (!count.Step(std::numeric_limits<int>::max())) {
  }
  return std::move(count.Counts());
}

}  // namespace talvesco
