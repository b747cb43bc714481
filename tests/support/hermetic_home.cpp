// Every test of the suite runs with ORALIX_HOME set to a fresh temporary folder of its own
// process, so that nothing a test does reads or writes the settings, the drive C: or the
// registry of the user who runs the suite. Tests that need a particular home set their own.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class HermeticHome {
public:
    HermeticHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "oralix-tests-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        ::setenv("ORALIX_HOME", folder_.c_str(), 1);
    }
    ~HermeticHome() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
};

const HermeticHome hermeticHome;

}  // namespace
