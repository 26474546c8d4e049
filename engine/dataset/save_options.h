// TRuduvSaveOptions: how a table component writes its table file.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ruduv {

enum TRuduvSaveOption : uint8_t {
  savAutoBackup = 0,   // the file's previous content is kept beside it, as ".~d"
  savSlowMode = 1,     // the stream goes to the file piece by piece, not built first
  savSortOnIndex = 2,  // the store is put in the order of IndexFieldNames first
};

class TRuduvSaveOptions {
 public:
  constexpr TRuduvSaveOptions() = default;
  constexpr TRuduvSaveOptions(std::initializer_list<TRuduvSaveOption> options) {
    for (TRuduvSaveOption option : options) bits_ |= Bit(option);
  }
  constexpr bool Contains(TRuduvSaveOption option) const { return (bits_ & Bit(option)) != 0; }
  constexpr void Include(TRuduvSaveOption option) { bits_ |= Bit(option); }
  constexpr bool operator==(const TRuduvSaveOptions&) const = default;

 private:
  static constexpr uint8_t Bit(TRuduvSaveOption option) {
    return static_cast<uint8_t>(1u << option);
  }
  uint8_t bits_ = 0;
};

}  // namespace ruduv
