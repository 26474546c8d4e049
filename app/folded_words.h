// A UTF-8 text as the words that compare alike whatever their case and accents.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvesco {

// The text's runs of letters, lower-cased, with the accented Latin letters of
// Italian and its neighbours folded to their plain letter ("Forlì" -> "forli").
// Anything else (spaces, punctuation, digits, other characters) separates
// words.
std::vector<std::string> FoldedWords(std::string_view text);

}  // namespace talvesco
