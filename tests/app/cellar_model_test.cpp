// The cellar tied to its cards, checked against a plain model over random
// sequences: cards renamed, deleted, restored and taken back; lots and
// tastings added, changed and deleted; bottles opened and openings taken
// back; saves, discards and crashes (the next window bringing the journals
// back). After every step each card shows exactly the lots
// (with their bottles) and tastings the model gives it: none lost, none tied
// to another card, none left without one.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <map>
#include <random>
#include <set>

#include "card_menu.h"
#include "cellar.h"
#include "deleted_cards_dialog.h"
#include "format/file_system.h"
#include "main_window.h"
#include "main_window_controls.h"
#include "startup.h"
#include "text_convert.h"
#include "window_test_session.h"

using namespace talvesco;

namespace {

constexpr const char* kPassword = talvesco::testing::kSamplePassword;

struct TModelLot {
  int card = 0;
  int bottles = 0;
  bool live = true;
};

struct TModelTasting {
  int card = 0;
  bool live = true;
};

struct TModelCard {
  std::string name;
  std::string savedName;
  bool live = true;
};

// What the catalogue and its cellar hold, and what the last save held.
struct TModel {
  std::map<int, TModelCard> cards;
  std::map<int, TModelLot> lots;
  std::map<int, TModelTasting> tastings;
};

struct TModelOpening {
  int lot = 0;
  int tasting = 0;
};

struct TModelDeletion {
  int card = 0;
  std::string shownName;  // as the deleted cards' list shows it
  std::vector<int> lots;
  std::vector<int> tastings;
};

// Nothing here is about the disk: the journal's and the saves' flushes are
// skipped, so that hundreds of changes take no time waiting for it.
class NoFlushes : public ruduv::TFileSystem {
 public:
  int Sync(int /*fd*/) override { return 0; }
  int DataSync(int /*fd*/) override { return 0; }
};

// A text and a number: "card 12", "L7".
std::string Tag(const char* text, int number) {
  std::string tag(text);
  tag += std::to_string(number);
  return tag;
}

}  // namespace

class CellarModelTest : public QObject, talvesco::testing::TWindowTestSession {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareApplication(*qApp); }
  void init() {
    StartSession();
    ruduv::SetFileSystem(&noFlushes_);
  }
  void cleanup() {
    window_.reset();
    ruduv::SetFileSystem(nullptr);
    EndSession();
  }
  void randomChangesKeepEveryRecordOnItsCard();

 private:
  // Tags every card with its id in TIPOLOGIA, and saves.
  void TagCards();
  int CurrentCard() const;
  // A live record of the current card in `table` by its tag field, made
  // current; 0 for none.
  int PickRecord(ruduv::TRuduvTable& table, const char* tagField, char tag);
  void Check(const char* step);
  void Save();
  // Opens the cellar's window on the window's cellar, today fixed.
  void OpenCellar();
  // The window ends without a save or a close; the next one brings back its
  // changes ("Sì"), which the model holds still.
  void Crash();

  NoFlushes noFlushes_;
  std::unique_ptr<TMain> window_;
  TModel model_;
  TModel saved_;
  std::vector<TModelOpening> openings_;
  std::vector<TModelDeletion> deletions_;
  std::mt19937 random_{20261213};
};

void CellarModelTest::TagCards() {
  ruduv::TRuduvTable& cards = window_->Table1;
  int id = 0;
  for (cards.First(); !cards.Eof(); cards.Next()) {
    ++id;
    cards.Edit();
    cards.FieldByName("TIPOLOGIA").setAsString(Tag("card ", id));
    cards.Post();
    const std::string name = cards.FieldByName("VINO").AsString();
    model_.cards[id] = {name, name, true};
  }
  Save();
}

int CellarModelTest::CurrentCard() const {
  const std::string tag = window_->Table1.FieldByName("TIPOLOGIA").AsString();
  return std::stoi(tag.substr(5));
}

int CellarModelTest::PickRecord(ruduv::TRuduvTable& table, const char* tagField, char tag) {
  const int count = table.RecordCount();
  if (count == 0) return 0;
  table.setRecNo(std::uniform_int_distribution<int>(1, count)(random_));
  const std::string text = table.FieldByName(tagField).AsString();
  return text.size() > 1 && text[0] == tag ? std::stoi(text.substr(1)) : 0;
}

void CellarModelTest::Save() {
  QTest::mouseClick(Controls(*window_).BitBtn1, Qt::LeftButton);
  for (auto& [id, card] : model_.cards) card.savedName = card.name;
  saved_ = model_;
  openings_.clear();
  deletions_.clear();
}

void CellarModelTest::OpenCellar() {
  QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
  QVERIFY(Cellar(*window_).Active());
  Cellar(*window_).Today = [] { return QDate(2026, 5, 10); };
}

void CellarModelTest::Crash() {
  window_.reset();
  dialogs_->confirmAnswers = {true};
  window_ = OpenWindow(kPassword);
  dialogs_->confirmAnswers.clear();  // no question when nothing was left
  OpenCellar();
  // A new window has opened no bottle to take back.
  openings_.clear();
}

void CellarModelTest::Check(const char* step) {
  ruduv::TRuduvTable& cards = window_->Table1;
  TCellar& cellar = Cellar(*window_);
  const int recNo = cards.RecNo();
  std::map<int, std::set<std::pair<int, int>>> lotsSeen;
  std::map<int, std::set<int>> tastingsSeen;
  int shown = 0;
  for (cards.First(); !cards.Eof(); cards.Next()) {
    const int id = CurrentCard();
    ++shown;
    QVERIFY2(model_.cards.count(id) && model_.cards[id].live, step);
    QCOMPARE(cards.FieldByName("VINO").AsString(), model_.cards[id].name);
    for (cellar.Table2.First(); !cellar.Table2.Eof(); cellar.Table2.Next())
      lotsSeen[id].insert({std::stoi(cellar.Table2.FieldByName("POSIZIONE").AsString().substr(1)),
                           int(cellar.Table2.FieldByName("QUANTITA").AsInteger())});
    for (cellar.Table3.First(); !cellar.Table3.Eof(); cellar.Table3.Next())
      tastingsSeen[id].insert(
          std::stoi(cellar.Table3.FieldByName("OCCASIONE").AsString().substr(1)));
  }
  if (recNo > 0) cards.setRecNo(recNo);
  std::map<int, std::set<std::pair<int, int>>> lotsHeld;
  std::map<int, std::set<int>> tastingsHeld;
  int live = 0;
  for (const auto& [id, card] : model_.cards) live += card.live ? 1 : 0;
  for (const auto& [id, lot] : model_.lots)
    if (lot.live) lotsHeld[lot.card].insert({id, lot.bottles});
  for (const auto& [id, tasting] : model_.tastings)
    if (tasting.live) tastingsHeld[tasting.card].insert(id);
  QVERIFY2(shown == live, step);
  QVERIFY2(lotsSeen == lotsHeld, step);
  QVERIFY2(tastingsSeen == tastingsHeld, step);
}

void CellarModelTest::randomChangesKeepEveryRecordOnItsCard() {
  CopySample();
  window_ = OpenWindow(kPassword);
  OpenCellar();
  TagCards();
  int nextLot = 0;
  int nextTasting = 0;
  int nextName = 0;
  const auto chance = [this](int outOf) {
    return std::uniform_int_distribution<int>(0, outOf - 1)(random_) == 0;
  };
  const auto newTasting = [&](int card) {
    ++nextTasting;
    TCellar& cellar = Cellar(*window_);
    cellar.Table3.Edit();
    cellar.Table3.FieldByName("OCCASIONE").setAsString(Tag("T", nextTasting));
    cellar.Table3.Post();
    model_.tastings[nextTasting] = {card, true};
    return nextTasting;
  };
  // A tasting gone ends the openings that made it: they are no longer theirs
  // to take back.
  const auto tastingGone = [&](int tasting) {
    model_.tastings[tasting].live = false;
    std::erase_if(openings_, [tasting](const TModelOpening& o) { return o.tasting == tasting; });
  };

  for (int step = 0; step < 200; ++step) {
    const std::string trace = Tag("step ", step);
    // The window's, until a crash replaces it.
    TCellar& cellar = Cellar(*window_);
    ruduv::TRuduvTable& cards = window_->Table1;
    TCardMenu& menu = *Controls(*window_).CardMenu;
    // Mostly on the few first cards, so that their cellars grow.
    cards.setRecNo(
        std::uniform_int_distribution<int>(1, std::min(cards.RecordCount(), 6))(random_));
    const int card = CurrentCard();
    const int action = std::uniform_int_distribution<int>(0, 12)(random_);
    std::string did;
    switch (action) {
      case 0: {  // the card renamed
        cards.Edit();
        const std::string name = Tag("Vino ", ++nextName);
        cards.FieldByName("VINO").setAsString(name);
        cards.Post();
        model_.cards[card].name = name;
        did = "rename";
        break;
      }
      case 1: {  // the card deleted with its cellar
        if (cards.RecordCount() < 20) break;
        TModelDeletion deletion{card, model_.cards[card].name, {}, {}};
        dialogs_->confirmAnswers.push_back(true);
        cards.Delete();
        model_.cards[card].live = false;
        for (auto& [id, lot] : model_.lots)
          if (lot.live && lot.card == card) {
            lot.live = false;
            deletion.lots.push_back(id);
          }
        for (auto& [id, tasting] : model_.tastings)
          if (tasting.live && tasting.card == card) {
            tastingGone(id);
            deletion.tastings.push_back(id);
          }
        std::erase_if(openings_, [&](const TModelOpening& o) {
          return std::find(deletion.lots.begin(), deletion.lots.end(), o.lot) !=
                 deletion.lots.end();
        });
        deletions_.push_back(deletion);
        did = "delete";
        break;
      }
      case 2: {  // a deleted card restored from its list
        if (deletions_.empty()) break;
        const size_t which =
            std::uniform_int_distribution<size_t>(0, deletions_.size() - 1)(random_);
        const TModelDeletion deletion = deletions_[which];
        deletions_.erase(deletions_.begin() + static_cast<long>(which));
        bool restored = false;
        QTimer::singleShot(0, [&] {
          auto* dialog = window_->findChild<TDeletedCardsDialog*>();
          for (int row = 0; row < dialog->List->topLevelItemCount(); ++row) {
            if (ToCp1252(dialog->List->topLevelItem(row)->text(0)) != deletion.shownName) continue;
            dialog->List->setCurrentItem(dialog->List->topLevelItem(row));
            dialog->RestoreSelected();
            restored = true;
            break;
          }
          dialog->reject();
        });
        menu.ShowDeleted->trigger();
        QVERIFY2(restored, trace.c_str());
        TModelCard& back = model_.cards[deletion.card];
        back.live = true;
        back.name = back.savedName;
        // A saved lot comes back as it was saved; a new one, and every
        // tasting, as it was deleted.
        for (int id : deletion.lots) {
          model_.lots[id].live = true;
          if (saved_.lots.count(id) && saved_.lots[id].live)
            model_.lots[id].bottles = saved_.lots[id].bottles;
        }
        for (int id : deletion.tastings) model_.tastings[id].live = true;
        did = "restore";
        break;
      }
      case 3: {  // the card's changes taken back
        menu.UndoCard->trigger();
        model_.cards[card].name = model_.cards[card].savedName;
        did = "take back card";
        break;
      }
      case 4: {  // a lot added
        cellar.Table2.Append();
        cellar.Table2.FieldByName("ANNATA").setAsInteger(2015);
        cellar.Table2.FieldByName("POSIZIONE").setAsString(Tag("L", ++nextLot));
        const int bottles = std::uniform_int_distribution<int>(0, 3)(random_);
        cellar.Table2.FieldByName("QUANTITA").setAsInteger(bottles);
        cellar.Table2.Post();
        model_.lots[nextLot] = {card, bottles, true};
        did = "add lot";
        break;
      }
      case 5: {  // a lot's bottles changed
        const int lot = PickRecord(cellar.Table2, "POSIZIONE", 'L');
        if (lot == 0) break;
        const int bottles = std::uniform_int_distribution<int>(0, 4)(random_);
        cellar.Table2.Edit();
        cellar.Table2.FieldByName("QUANTITA").setAsInteger(bottles);
        cellar.Table2.Post();
        model_.lots[lot].bottles = bottles;
        did = "edit lot";
        break;
      }
      case 6: {  // a lot deleted
        const int lot = PickRecord(cellar.Table2, "POSIZIONE", 'L');
        if (lot == 0 || !chance(2)) break;
        cellar.Table2.Delete();
        model_.lots[lot].live = false;
        std::erase_if(openings_, [lot](const TModelOpening& o) { return o.lot == lot; });
        did = "delete lot";
        break;
      }
      case 7: {  // a tasting added
        cellar.Table3.Append();
        cellar.Table3.Post();
        newTasting(card);
        did = "add tasting";
        break;
      }
      case 8: {  // a tasting deleted
        const int tasting = PickRecord(cellar.Table3, "OCCASIONE", 'T');
        if (tasting == 0) break;
        cellar.Table3.Delete();
        tastingGone(tasting);
        did = "delete tasting";
        break;
      }
      case 9:
      case 10: {  // a bottle opened
        const int lot = PickRecord(cellar.Table2, "POSIZIONE", 'L');
        if (lot == 0) break;
        const bool opened = cellar.Openings.Open(cellar.Today());
        QCOMPARE(opened, model_.lots[lot].bottles > 0);
        if (!opened) break;
        --model_.lots[lot].bottles;
        openings_.push_back({lot, newTasting(card)});
        did = "open";
        break;
      }
      case 11: {  // the latest opening of this wine taken back
        const auto latest = std::find_if(openings_.rbegin(), openings_.rend(), [&](auto& o) {
          return model_.lots[o.lot].live && model_.lots[o.lot].card == card;
        });
        QCOMPARE(cellar.Openings.CanTakeBack(), latest != openings_.rend());
        if (latest == openings_.rend()) break;
        const TModelOpening opening = *latest;
        openings_.erase(std::next(latest).base());
        QVERIFY(cellar.Openings.TakeBack());
        ++model_.lots[opening.lot].bottles;
        model_.tastings[opening.tasting].live = false;
        did = "take back opening";
        break;
      }
      default: {  // saved, or now and then every change given up
        if (chance(4)) {
          dialogs_->confirmAnswers.push_back(true);
          menu.DiscardAll->trigger();
          model_ = saved_;
          openings_.clear();
          deletions_.clear();
          did = "discard";
        } else if (chance(2)) {
          Crash();
          did = "crash";
        } else if (chance(2)) {
          Save();
          did = "save";
        }
        break;
      }
    }
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    Check((trace + " " + did).c_str());
    if (QTest::currentTestFailed()) return;
  }
}

QTEST_MAIN(CellarModelTest)
#include "cellar_model_test.moc"
