// A wine label's picture as the cellar keeps it: any picture file that Qt
// reads (JPEG, PNG, GIF, BMP...), at most kLabelLongSide pixels on its long
// side, stored as JPEG bytes in the lot's ETICHETTA field. Whatever comes in
// is checked before anything is stored: a file that is no picture, a damaged
// one, or one too large to be a label photograph is refused with a message
// in Italian, and the caller stores nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace talvesco {

// The long side of a stored label, in pixels.
inline constexpr int kLabelLongSide = 1600;
// The largest file taken as a label: a phone's photograph is well under it.
inline constexpr qint64 kLargestLabelFile = 40 * 1024 * 1024;
// The largest picture decoded, in pixels (a 48-megapixel photograph is
// 8000 x 6000): what a small file may unfold into is checked, from its
// header, before it is decoded.
inline constexpr qint64 kLargestLabelPixels = 60'000'000;

// The label made from a picture's bytes; nullopt with `error` set (naming
// `shownName`) when they are no picture or a damaged one.
std::optional<QByteArray> LabelFromBytes(const QByteArray& bytes, const QString& shownName,
                                         QString& error);

// The label made from the picture file at `path`: only a regular file of at
// most kLargestLabelFile bytes is read (a FIFO or a device never is).
std::optional<QByteArray> LabelFromFile(const QString& path, QString& error);

}  // namespace talvesco
