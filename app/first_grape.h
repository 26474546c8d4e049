// The grape that a card's VITIGNO names first.
#pragma once

#include <string>
#include <string_view>

namespace talvesco {

// The first grape of a UTF-8 VITIGNO text, without its share or its other
// names: the text up to the first ",", ";", "(" or " e ", less everything
// from the first word that gives a share ("minimo", "massimo", "almeno",
// "fino", "circa", "max", "min") or holds a digit. "Nebbiolo 100%",
// "Nebbiolo minimo 85%" and "Nebbiolo (Spanna) minimo 90%, Vespolina" are all
// "Nebbiolo". Empty when the text names no grape.
std::string FirstGrape(std::string_view vitigno);

}  // namespace talvesco
