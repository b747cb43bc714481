// The ppdev port cannot be had where there is no parallel-port device: the reason names the
// device and what the system said.
#include "platform/parallel_port.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

TEST(ParallelPort, WhatIsNotAPortDeviceCannotBeOpened) {
    TempHome home;
    const std::string missing = (home.dir() / "parport0").string();
    std::string why;
    EXPECT_EQ(openParallelPort(missing, why), nullptr);
    EXPECT_EQ(why, missing + ": não existe");
    // A file that is not a port refuses to be claimed.
    const std::string plain = (home.dir() / "arquivo").string();
    TempHome::write(plain, "x");
    why.clear();
    EXPECT_EQ(openParallelPort(plain, why), nullptr);
    EXPECT_EQ(why.rfind(plain + ": ", 0), 0u) << why;
}

}  // namespace
}  // namespace oralix::testing
