// TOptionSet: a set of the members of an enumeration whose values are bit
// numbers of `Bits`, as the option properties of the engine's components are
// (sort options, filter options, save options: bit numbers below 8).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ruduv {

template <class Option, class Bits = uint8_t>
class TOptionSet {
 public:
  constexpr TOptionSet() = default;
  constexpr TOptionSet(std::initializer_list<Option> options) {
    for (Option option : options) bits_ |= Bit(option);
  }
  constexpr bool Contains(Option option) const { return (bits_ & Bit(option)) != 0; }
  constexpr void Include(Option option) { bits_ |= Bit(option); }
  constexpr bool operator==(const TOptionSet&) const = default;

 private:
  static constexpr Bits Bit(Option option) { return static_cast<Bits>(1u << option); }
  Bits bits_ = 0;
};

}  // namespace ruduv
