// TFindColumn: one text field of every entry of a store, folded as the find
// box's test folds it (accents by FoldAccents, then case by the locale's
// upper-casing) and packed end to end, so that a keystroke's test is a scan
// over contiguous bytes rather than a call for each record that reads its
// entry, its record and its text. The folded search text occurs in a packed
// text exactly when TFindFilter finds the search text in the stored one.
//
// The column holds while the store's values and live entries are the ones it
// was packed from (ChangeStamp, RemovalCount) and the field, its cut, the
// folding and the locale's upper-casing are the same; Prepare packs it again
// otherwise. An entry that is not live packs as an empty text, which no
// search text occurs in, so the positions found are of live entries only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "locale/locale.h"
#include "store/big_block.h"
#include "store/record_store.h"

namespace ruduv {

class TFindColumn {
 public:
  // Makes the column hold `field` (a String or SmallStr field) of `store`,
  // each text as a dataset field of `dataSize` bytes reads it
  // (StoredTextValue), folded as asked. False, with nothing held, for a store
  // whose texts are too many bytes to be indexed.
  bool Prepare(const TRuduvCursor& store, const TRuduvField& field, size_t dataSize,
               bool ignoreCase, bool ignoreAccents, const TLocale& locale = CurrentLocale());
  // How many live entries the store had when packed.
  size_t LiveCount() const { return liveCount_; }

  // The store positions, ascending, of the entries whose text holds `text`
  // (not empty), anywhere or at its start: of every entry, or of those at
  // `among` (ascending positions).
  void FindAll(std::string_view text, bool anywhere, std::vector<uint32_t>& found) const;
  void FindAmong(std::string_view text, bool anywhere, const std::vector<uint32_t>& among,
                 std::vector<uint32_t>& found) const;

  // Lets go of the bytes (a closing dataset).
  void Release();

 private:
  // What the packed texts were made from.
  struct TBasis {
    uint64_t changeStamp = 0;
    uint64_t removals = 0;
    const TRuduvField* field = nullptr;
    size_t dataSize = 0;
    bool ignoreAccents = false;
    std::array<uint8_t, 256> fold{};  // each byte's form, after the accents' fold
    bool operator==(const TBasis&) const = default;
  };
  // Bytes after the last text, so that a scan may read a block of sixty-four
  // bytes wherever a text ends.
  static constexpr size_t kPadding = 64;

  // Room for `bytes` more bytes of texts after the first `used`.
  void MakeRoom(size_t used, size_t bytes);
  std::string Folded(std::string_view text) const;
  const uint32_t* Ends() const { return reinterpret_cast<const uint32_t*>(ends_.Data()); }
  size_t Start(size_t position) const { return position == 0 ? 0 : Ends()[position - 1]; }
  // Marks, a bit for each packed byte, the places where `needle` (not empty)
  // starts: a pass over the whole column that neither branches nor stops at
  // each text, whose matches a search then looks up text by text.
  const uint64_t* MarkStarts(std::string_view needle) const;
  // The marks of words fromWord..toWord-1, `last` being the last place the
  // needle can start at.
  void MarkWords(std::string_view needle, size_t last, size_t fromWord, size_t toWord,
                 uint64_t* marks) const;
  // True when a place marked for a needle of `size` bytes lies wholly within
  // the packed text start..end: a match that runs into the next text does
  // not count.
  static bool HoldsMarked(const uint64_t* marks, size_t start, size_t end, size_t size) {
    if (end - start < size) return false;
    // The places start..start + places - 1 where the needle would lie within
    // the text.
    const size_t places = end - start - size + 1;
    if (places > 64) return HoldsMarkedAnywhere(marks, start, start + places - 1);
    // The two words that hold those places, shifted so that the first is bit
    // 0: no branch for texts of up to 64 places, which are nearly all.
    const size_t shift = start % 64;
    const uint64_t* word = marks + start / 64;
    const uint64_t bits = word[0] >> shift | (word[1] << 1) << (63 - shift);
    return (bits & (~uint64_t{0} >> (64 - places))) != 0;
  }
  // The same for a text of any length: a place from..to is marked.
  static bool HoldsMarkedAnywhere(const uint64_t* marks, size_t from, size_t to);
  // Makes `found` the positions positionAt(0..count-1) whose texts hold a
  // marked place, in that order; without a branch on the outcome, which for a
  // short needle is a coin toss.
  template <class PositionAt>
  void KeepMarked(const uint64_t* marks, size_t size, size_t count, PositionAt&& positionAt,
                  std::vector<uint32_t>& found) const;

  bool packed_ = false;
  TBasis basis_;
  // The folded texts end to end, then kPadding zero bytes. Big blocks,
  // kept from packing to packing: fresh memory costs more in page faults
  // than the packing itself.
  TBigBlock bytes_;
  // By store position (count_ of them): where the entry's text ends in bytes_.
  TBigBlock ends_;
  // MarkStarts' bits, kept from search to search for the same reason.
  mutable TBigBlock marks_;
  size_t count_ = 0;
  size_t liveCount_ = 0;
};

}  // namespace ruduv
