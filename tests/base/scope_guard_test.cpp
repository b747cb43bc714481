// The scope guard runs its clean-up once on every way out of a scope, unless dismissed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/scope_guard.h"

namespace oralix::testing {
namespace {

TEST(ScopeGuard, RunsOnReturnAndOnExceptionButNotWhenDismissed) {
    int runs = 0;
    { ScopeGuard g([&] { ++runs; }); }
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(
        {
            ScopeGuard g([&] { ++runs; });
            throw std::runtime_error("x");
        },
        std::runtime_error);
    EXPECT_EQ(runs, 2);
    {
        ScopeGuard g([&] { ++runs; });
        g.dismiss();
    }
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace oralix::testing
