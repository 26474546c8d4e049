/*
 * Builds the tests behind a statistics bar. Each TCardNarrowing pairs its words with a closure
 * that a filter pass calls on the card under test. Fields are found by name, so a dataset lacking
 * one gives empty text. Region tests decode PROVINCIA from CP1252 to UTF-8 and cache the result
 * per text. Grape tests compare the GrapeKey of VITIGNO. Wine tests compare VINO as stored, the
 * bytes that WinesWhere collects from a table's visible records.
 */
#include "card_narrowing.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "data/dataset.h"
#include "dataset/ezivi_ravazez.h"
#include "grape_tally.h"
#include "locale/cp1252.h"
#include "province_regions.h"

namespace talvesco {

namespace {

// A text field's value in the record under test, as UTF-8; empty for a
// dataset without the field.
std::string Utf8Text(const ruduv::TDataSet& cards, std::string_view field) {
  const ruduv::TField* found = cards.FindField(field);
  return found == nullptr ? std::string() : ruduv::Cp1252ToUtf8(found->AsString());
}

std::string StoredText(const ruduv::TDataSet& cards, std::string_view field) {
  const ruduv::TField* found = cards.FindField(field);
  return found == nullptr ? std::string() : found->AsString();
}

}  // namespace

TCardNarrowing RegionNarrowing(size_t region) {
  // An index at or past the list's size selects "Altro".
  const bool other = region >= ItalianRegions().size();
  // Many cards share a PROVINCIA: each text is looked up once.
  auto known = std::make_shared<std::unordered_map<std::string, bool>>();
  return {other ? std::string("regione Altro") : "regione " + std::string(ItalianRegions()[region]),
          [region, other, known](const ruduv::TDataSet& cards) {
            std::string text = Utf8Text(cards, "PROVINCIA");
            const auto found = known->find(text);
            if (found != known->end()) return found->second;
            const std::set<int> named = RegionsNamedIn(text);
            // A PROVINCIA naming two regions is kept under both. "Altro" keeps only texts that
            // name no region.
            const bool kept = other ? named.empty() : named.contains(static_cast<int>(region));
            known->emplace(std::move(text), kept);
            return kept;
          }};
}

TCardNarrowing GrapeNarrowing(std::string words, std::string key, std::vector<std::string> others) {
  return {"vitigno " + words, [key = std::move(key), others = std::move(others)](
                                  const ruduv::TDataSet& cards) {
            const std::string grape = GrapeKey(Utf8Text(cards, "VITIGNO"));
            // An empty grape never matches the empty key, so a VITIGNO without a grape falls in
            // neither a named bar nor "Altri".
            if (!key.empty()) return grape == key;
            return !grape.empty() && std::find(others.begin(), others.end(), grape) == others.end();
          }};
}

TCardNarrowing WineNarrowing(std::string words, std::unordered_set<std::string> wines) {
  return {std::move(words), [wines = std::move(wines)](const ruduv::TDataSet& cards) {
            return wines.contains(StoredText(cards, "VINO"));
          }};
}

std::unordered_set<std::string> WinesWhere(ruduv::VEziviRavazez& records,
                                           const std::function<bool()>& test) {
  std::unordered_set<std::string> wines;
  const ruduv::TField& vino = records.FieldByName("VINO");
  const int count = records.RecordCount();
  for (int recNo = 1; recNo <= count; ++recNo) {
    // The row view makes recNo the record that `vino` and `test` read. A row that is not valid is
    // skipped.
    ruduv::TDataSet::TRowView record(records, recNo);
    if (record.Valid() && test()) wines.insert(vino.AsString());
  }
  return wines;
}

}  // namespace talvesco
