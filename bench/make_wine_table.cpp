// make_wine_table COUNT FILE [SEED]: writes COUNT generated wine cards to FILE
// as a plain table, for benchmarks and for trying the tools on real-sized data.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "format/file_io.h"
#include "wine_cards.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: make_wine_table COUNT FILE [SEED]\n");
    return 2;
  }
  const auto count = static_cast<size_t>(std::strtoull(argv[1], nullptr, 10));
  const uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
  try {
    ruduv::ReplaceFile(argv[2], talvesco::bench::WineTableStream(seed, count));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
