// RunOnTwoThreads: both pieces of work run, and whatever either throws reaches
// the caller once both have ended.
#include "store/two_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace ruduv {
namespace {

TEST(TwoThreads, RunsBothPieces) {
  std::atomic<int> here = 0;
  std::atomic<int> there = 0;
  RunOnTwoThreads([&] { here = 1; }, [&] { there = 2; });
  EXPECT_EQ(here, 1);
  EXPECT_EQ(there, 2);
}

TEST(TwoThreads, TheHelpersExceptionReachesTheCaller) {
  std::atomic<bool> hereDone = false;
  try {
    RunOnTwoThreads([&] { hereDone = true; }, [] { throw std::runtime_error("helper"); });
    FAIL() << "nothing was raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "helper");
  }
  EXPECT_TRUE(hereDone);
}

TEST(TwoThreads, TheCallersExceptionWaitsForTheHelper) {
  std::atomic<bool> helperDone = false;
  try {
    RunOnTwoThreads([] { throw std::logic_error("caller"); },
                    [&] {
                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
                      helperDone = true;
                      throw std::runtime_error("helper");
                    });
    FAIL() << "nothing was raised";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "caller");
    EXPECT_TRUE(helperDone);  // joined before the caller's error went on
  }
}

}  // namespace
}  // namespace ruduv
