// A CSV text given to a reader a few bytes at a time, in pieces of one, two
// and three bytes in turn, whatever room the reader offers: every place in the
// text falls at the end of a piece somewhere.
#pragma once

#include <algorithm>
#include <string_view>

#include "csv_text.h"

namespace ruduv::csv {

class TCsvPieces : public TCsvSource {
 public:
  explicit TCsvPieces(std::string_view text) : text_(text) {}
  size_t Size() const override { return text_.size(); }
  size_t Read(char* into, size_t most) override {
    const size_t got = std::min({most, text_.size() - at_, ++turn_ % 3 + 1});
    text_.copy(into, got, at_);
    at_ += got;
    return got;
  }
  void Rewind() override { at_ = 0; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  size_t turn_ = 0;
};

}  // namespace ruduv::csv
