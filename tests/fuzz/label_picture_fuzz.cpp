// Fuzz target: a label's picture made from any bytes (a file dropped on the
// cellar's label), through every picture reader Qt has.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "label_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString error;
  const auto label = talvesco::LabelFromBytes(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), "fuzz",
      error);
  // Either a JPEG or a reason, never both nor neither.
  if (label.has_value() == !error.isEmpty()) __builtin_trap();
  return 0;
}
