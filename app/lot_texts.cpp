/*
 * Formats a vintage and a bottle size for display and sets these formats as the display text of a
 * dataset's ANNATA and FORMATO fields, leaving the edit text as stored.
 */
#include "lot_texts.h"

namespace talvesco {

std::string VintageText(int64_t vintage) {
  return vintage == 0 ? "s.a." : std::to_string(vintage);
}

std::string BottleSizeText(int64_t millilitres) {
  const bool negative = millilitres < 0;
  // The magnitude is taken in unsigned arithmetic, so negating the smallest int64_t does not
  // overflow.
  const uint64_t size = negative ? 0 - static_cast<uint64_t>(millilitres) : millilitres;
  std::string text = std::to_string(size / 1000);
  if (const uint64_t thousandths = size % 1000; thousandths != 0) {
    // Adding 1000 pads the thousandths to three digits and trailing zeros are trimmed: 750 gives
    // "075"… no, 750 gives "1750" → "750" → "75", so "0,75 l"; 1500 gives "500" → "5", so "1,5 l";
    // 50 gives "050" → "05".
    std::string decimals = std::to_string(1000 + thousandths).substr(1);
    decimals.erase(decimals.find_last_not_of('0') + 1);
    text += "," + decimals;
  }
  return (negative ? "-" : "") + text + " l";
}

void ShowLotTexts(ruduv::TDataSet& dataSet) {
  if (ruduv::TField* vintage = dataSet.FindField("ANNATA")) {
    vintage->OnGetText = [](const ruduv::TField& field, std::string& text, bool displayText) {
      // A null vintage is shown as a vintage of 0, that is "s.a."; edit text is the field's stored
      // string.
      text = displayText ? VintageText(field.IsNull() ? 0 : field.AsInteger()) : field.AsString();
    };
  }
  if (ruduv::TField* size = dataSet.FindField("FORMATO")) {
    size->OnGetText = [](const ruduv::TField& field, std::string& text, bool displayText) {
      // No size yet (a new lot's) shows nothing.
      const int64_t millilitres = field.IsNull() ? 0 : field.AsInteger();
      text = !displayText ? field.AsString() : millilitres == 0 ? "" : BottleSizeText(millilitres);
    };
  }
}

}  // namespace talvesco
