/*
 * Implements a byte-stream cipher whose state is a shuffled 256-entry card table plus five index
 * bytes. SetKey derives that state from the key, or falls back to a fixed keyless state when the
 * key is empty. Encipher and Decipher then advance the state one byte at a time. Both sides must
 * start from the same SetKey and process the same byte sequence, since the plain and cipher bytes
 * feed back into the state.
 */
#include "format/sapphire.h"

#include <utility>

namespace ruduv {

void TSapphire::SetKeyless() {
  // A reversed deck with fixed indexes; Wipe also ends in this state.
  for (int i = 0; i < 256; ++i) cards_[i] = static_cast<uint8_t>(255 - i);
  rotor_ = 1;
  ratchet_ = 3;
  avalanche_ = 5;
  lastPlain_ = 7;
  lastCipher_ = 11;
}

// Returns a key-driven value in 0..limit: mask is the smallest 2^k − 1 that is at least limit, so
// 5 gives 7. Draws above limit are retried; after 11 retries the draw is reduced modulo limit,
// which ends the loop.
uint8_t TSapphire::KeyRandom(uint8_t limit, size_t& keyPos, uint8_t& runningSum) const {
  unsigned mask = 1;
  while (mask < limit) mask = mask * 2 + 1;
  const auto length = static_cast<uint8_t>(key_.size());  // only its value modulo 256 counts
  unsigned tries = 0;
  unsigned u = 0;
  do {
    runningSum = static_cast<uint8_t>(cards_[runningSum] + static_cast<uint8_t>(key_[keyPos]));
    // Each wrap through the key adds its length to the running sum.
    if (++keyPos == key_.size()) {
      keyPos = 0;
      runningSum = static_cast<uint8_t>(runningSum + length);
    }
    u = runningSum & mask;
    if (++tries > 11) u %= limit;
  } while (u > limit);
  return static_cast<uint8_t>(u);
}

void TSapphire::SetKey(std::string_view key) {
  key_.assign(key);
  if (key_.empty()) {
    SetKeyless();
    return;
  }
  for (int i = 0; i < 256; ++i) cards_[i] = static_cast<uint8_t>(i);
  size_t keyPos = 0;
  uint8_t runningSum = 0;
  // Swaps each card i with a key-chosen card 0..i, shuffling the identity deck.
  for (int i = 255; i >= 1; --i) {
    const uint8_t j = KeyRandom(static_cast<uint8_t>(i), keyPos, runningSum);
    std::swap(cards_[i], cards_[j]);
  }
  rotor_ = cards_[1];
  ratchet_ = cards_[3];
  avalanche_ = cards_[5];
  lastPlain_ = cards_[7];
  // Indexed by the final running sum, so the starting state depends on the whole key schedule.
  lastCipher_ = cards_[runningSum];
}

// The state lives in locals for the whole run: the cipher is byte-serial, so
// this loop bounds the speed of protected tables.
template <bool kEncipher>
void TSapphire::Run(uint8_t* data, size_t count) {
  uint8_t* const cards = cards_;
  uint8_t rotor = rotor_, ratchet = ratchet_, avalanche = avalanche_;
  uint8_t lastPlain = lastPlain_, lastCipher = lastCipher_;
  // Each byte advances the indexes, rotates four cards, and XORs a keystream byte taken from the
  // cards.
  for (size_t i = 0; i < count; ++i) {
    ratchet = static_cast<uint8_t>(ratchet + cards[rotor]);
    rotor = static_cast<uint8_t>(rotor + 1);
    const uint8_t t = cards[lastCipher];
    cards[lastCipher] = cards[ratchet];
    cards[ratchet] = cards[lastPlain];
    cards[lastPlain] = cards[rotor];
    cards[rotor] = t;
    avalanche = static_cast<uint8_t>(avalanche + cards[t]);
    const uint8_t key =
        cards[static_cast<uint8_t>(cards[ratchet] + cards[rotor])] ^
        cards[cards[static_cast<uint8_t>(cards[lastPlain] + cards[lastCipher] + cards[avalanche])]];
    const uint8_t in = data[i];
    const uint8_t out = in ^ key;
    // Feedback always uses the plain and cipher bytes in the same roles whichever way it runs,
    // which keeps the two directions in step.
    lastPlain = kEncipher ? in : out;
    lastCipher = kEncipher ? out : in;
    data[i] = out;
  }
  rotor_ = rotor;
  ratchet_ = ratchet;
  avalanche_ = avalanche;
  lastPlain_ = lastPlain;
  lastCipher_ = lastCipher;
}

void TSapphire::Encipher(uint8_t* data, size_t count) {
  Run<true>(data, count);
}

void TSapphire::Decipher(uint8_t* data, size_t count) {
  Run<false>(data, count);
}

void TSapphire::Wipe() {
  // Overwrites the cards and the key text before resetting to the keyless state.
  for (uint8_t& card : cards_) card = 0;
  for (char& c : key_) c = 0;
  key_.clear();
  SetKeyless();
}

}  // namespace ruduv
