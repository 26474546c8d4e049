// TOptionSet: a set of the members of an enumeration whose values are bit
// numbers below 8, as the option properties of the engine's components are
// (sort options, filter options, save options).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ruduv {

template <class Option>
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
  static constexpr uint8_t Bit(Option option) { return static_cast<uint8_t>(1u << option); }
  uint8_t bits_ = 0;
};

}  // namespace ruduv
