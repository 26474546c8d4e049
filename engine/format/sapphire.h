// TSapphire: the byte-oriented stream cipher of protected tables (the published
// Sapphire II cipher). It enciphers and deciphers buffers in place; every use
// starts with SetKey, so no state carries from one use to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruduv {

class TSapphire {
 public:
  TSapphire() { SetKeyless(); }
  ~TSapphire() { Wipe(); }
  TSapphire(const TSapphire&) = delete;
  TSapphire& operator=(const TSapphire&) = delete;

  // Keys the cipher with the bytes of `key`; an empty key gives the keyless state.
  void SetKey(std::string_view key);
  void Encipher(uint8_t* data, size_t count);
  void Decipher(uint8_t* data, size_t count);
  // Clears the cards and the stored key, then returns to the keyless state.
  void Wipe();

 private:
  void SetKeyless();
  uint8_t KeyRandom(uint8_t limit, size_t& keyPos, uint8_t& runningSum) const;
  template <bool kEncipher>
  void Run(uint8_t* data, size_t count);

  uint8_t cards_[256];
  uint8_t rotor_, ratchet_, avalanche_, lastPlain_, lastCipher_;
  std::string key_;
};

}  // namespace ruduv
