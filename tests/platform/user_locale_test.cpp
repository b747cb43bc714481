// The decimal separator comes from the user's locale settings, even when that locale is not
// installed on the machine.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/user_locale.h"

namespace oralix {
namespace {

class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const char* lcAll) {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* v = getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
            unsetenv(name);
        }
        if (lcAll) setenv("LC_ALL", lcAll, 1);
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(UserLocale, DecimalSeparatorFollowsTheLocale) {
    struct Case {
        const char* lcAll;
        std::string separator;
    } cases[] = {
        {nullptr, "."},
        {"C", "."},
        {"pt_BR.UTF-8", ","},
        {"de_DE.UTF-8", ","},
        {"en_US.UTF-8", "."},
        {"pt_XX.nonexistent", ","},  // not installed: the language decides
    };
    for (const auto& c : cases) {
        LocaleEnvironment env(c.lcAll);
        EXPECT_EQ(decimalSeparator(), c.separator) << (c.lcAll ? c.lcAll : "(none)");
    }
}

}  // namespace
}  // namespace oralix
