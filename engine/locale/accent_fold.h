// Windows-1252 text without its accents, for searches that let "pero" find
// "però". Each letter with a diacritic gives its base letter (à -> a,
// Ç -> C, Ÿ -> Y, Š -> S, Ž -> Z, Ø -> O); the letters that other spellings
// write as two give both (ß -> ss, Æ -> AE, Œ -> OE, Þ -> TH, and their small
// forms), since a user types "oe" for "œ" far more often than "o". Case is
// kept, so that a search may still regard it. Every other byte, ASCII, the
// euro sign, punctuation, ª, º and µ included, stays as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruduv {

// The accent-free form of one character: one byte, or two.
std::string_view AccentFreeForm(uint8_t byte);

// `text` without accents: `text` itself when no character changes, else the
// folded text in `buffer`, whose memory is reused from call to call (so a pass
// over many texts allocates only while the longest grows). The fold may stop
// once it holds `enough` bytes: a prefix search needs no more.
std::string_view FoldAccents(std::string_view text, std::string& buffer,
                             size_t enough = std::string_view::npos);

}  // namespace ruduv
