// The decimal separator comes from the user's locale settings, even when that locale is not
// installed on the machine.
#include <gtest/gtest.h>

#include <string>

#include "platform/user_locale.h"

namespace oralix {
namespace {

TEST(UserLocale, DecimalSeparatorFollowsTheLocale) {
    struct Case {
        const char* lcAll;
        std::string separator;
    } cases[] = {
        {"", "."},
        {"C", "."},
        {"pt_BR.UTF-8", ","},
        {"de_DE.UTF-8", ","},
        {"en_US.UTF-8", "."},
        {"pt_XX.nonexistent", ","},  // not installed: the language decides
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decimalSeparator(c.lcAll), c.separator) << c.lcAll;
    }
}

}  // namespace
}  // namespace oralix
