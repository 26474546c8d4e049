// TRuduvSortOptions: the set of options of a dataset's index order.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ruduv {

enum TRuduvSortOption : uint8_t {
  vsoCaseInsensitive = 0,  // texts compare by the locale's collation ignoring case
  vsoDescendSort = 1,      // every field of the order descends
};

class TRuduvSortOptions {
 public:
  constexpr TRuduvSortOptions() = default;
  constexpr TRuduvSortOptions(std::initializer_list<TRuduvSortOption> options) {
    for (TRuduvSortOption option : options) bits_ |= Bit(option);
  }
  constexpr bool Contains(TRuduvSortOption option) const { return (bits_ & Bit(option)) != 0; }
  constexpr void Include(TRuduvSortOption option) { bits_ |= Bit(option); }
  constexpr bool operator==(const TRuduvSortOptions&) const = default;

 private:
  static constexpr uint8_t Bit(TRuduvSortOption option) {
    return static_cast<uint8_t>(1u << option);
  }
  uint8_t bits_ = 0;
};

}  // namespace ruduv
