// timbrix as a user installs it: the Debian package (made by the suite's Package.Make step)
// unpacked without root rights into a temporary root, or, when no package was made (the test
// program run by hand), the build installed there by `cmake --install`. timbrix and reg run from
// ROOT/usr/bin with ORALIX_DATA unset, so the data can only be found beside the program.
#include "tests/app/timbrix_fixture.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace timbrix_testing;

// The package Package.Make made, when it is not older than the build's timbrix.
std::optional<fs::path> builtPackage() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ORALIX_PACKAGE_DIR, error)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".deb" || p.filename().string().rfind("oralix_", 0) != 0) continue;
        std::error_code timeError;
        auto made = fs::last_write_time(p, timeError);
        auto program = fs::last_write_time(fs::path(ORALIX_BIN_DIR) / "timbrix", timeError);
        if (!timeError && made >= program) return p;
    }
    return std::nullopt;
}

class InstalledPackage : public Timbrix {
protected:
    void SetUp() override {
        Timbrix::SetUp();
        if (const char* data = std::getenv("ORALIX_DATA")) savedData_ = data;
        unsetenv("ORALIX_DATA");
        std::string tmpl = (fs::temp_directory_path() / "oralix-installed-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        package_ = builtPackage();
        std::string cmd = package_ ? "dpkg-deb -x " + quoted(*package_) + " " + quoted(root_)
                                   : std::string("'") + ORALIX_CMAKE_COMMAND + "' --install '" + ORALIX_BUILD_DIR +
                                         "' --prefix " + quoted(root_ / "usr");
        ASSERT_EQ(std::system((cmd + " >" + quoted(root_ / "install.txt") + " 2>&1").c_str()), 0)
            << cmd << "\n" << slurp(root_ / "install.txt");
        fs::remove(root_ / "install.txt");
        programs_ = root_ / "usr" / "bin";
    }
    void TearDown() override {
        if (savedData_) setenv("ORALIX_DATA", savedData_->c_str(), 1);
        std::error_code error;
        fs::remove_all(root_, error);
        Timbrix::TearDown();
    }
    // What `dpkg-deb` says about the package with the option (-I, -c).
    std::string dpkgDeb(const std::string& option) {
        std::string cmd = "dpkg-deb " + option + " " + quoted(*package_) + " >" + quoted(home_ / "deb.txt") + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return slurp(home_ / "deb.txt");
    }
    fs::path installedData() const { return root_ / "usr" / "share" / "oralix"; }

    fs::path root_;
    std::optional<fs::path> package_;
    std::optional<std::string> savedData_;
};

TEST_F(InstalledPackage, TimbrixRunsFromTheInstallationWithTheDataBesideIt) {
    writeSound("ding.wav");
    TimbrixOutcome r = timbrix(kToExclamation + "{Enter}C:\\sons\\ding.wav{Enter}t" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out << slurp(home_ / "err.txt");
    EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
    EXPECT_TRUE(r.said(kSuccess)) << r.speech;
    std::string pattern;
    for (int i = 0; i < 64; ++i) pattern += static_cast<char>(i % 2 ? 200 : 60);
    EXPECT_NE(slurp(home_ / "som.wav").find(pattern), std::string::npos) << "the assigned sound was not played";
    // The installed reg reads back what the installed timbrix wrote.
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\sons\\ding.wav");
    // C:\oxhome\som and C:\oxhome\aureatts are the installation's own data.
    for (const char* folder : {"som", "aureatts"}) {
        std::error_code error;
        EXPECT_TRUE(fs::equivalent(home_ / "drive_c" / "oxhome" / folder, installedData() / "oxhome" / folder, error))
            << folder << ": " << error.message();
    }
}

// The voice is read from the installation, not from the source tree the program was built
// from: a voice file missing there stops timbrix aloud.
TEST_F(InstalledPackage, AVoiceFileMissingFromTheInstallationIsReportedAloud) {
    const fs::path index = fs::path("oxhome") / "som" / "difones" / "DIFONES2.IND";
    ASSERT_TRUE(fs::is_regular_file(fs::path(ORALIX_TEST_SOURCE_DIR).parent_path() / "data" / index));
    ASSERT_TRUE(fs::remove(installedData() / index));
    TimbrixOutcome r = timbrix("{Enter}" + kLeave);
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_TRUE(r.said("Banco de dados de voz: DIFONES2")) << r.speech;
}

TEST_F(InstalledPackage, ThePackageDeclaresItsDependenciesAndHoldsTheProgramsAndData) {
    if (!package_) GTEST_SKIP() << "no package made: run the suite through ctest (Package.Make) or scripts/build --package";
    std::string info = dpkgDeb("-I");
    for (const char* field : {"Package: oralix\n", "Section: misc\n", "Maintainer: ", "Architecture: ", "Version: "})
        EXPECT_NE(info.find(field), std::string::npos) << field << "\n" << info;
    size_t depends = info.find("Depends: ");
    ASSERT_NE(depends, std::string::npos) << info;
    std::string declared = info.substr(depends, info.find('\n', depends) - depends);
    // Found by dpkg-shlibdeps from what the programs link, and the font the window opens.
    for (const char* package : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libespeak-ng1", "libfluidsynth", "libcurl4",
                                "libssl3", "libbrlapi", "fonts-dejavu-core"})
        EXPECT_NE(declared.find(package), std::string::npos) << package << "\n" << declared;
    EXPECT_NE(info.find("Recommends: timgm6mb-soundfont"), std::string::npos) << info;
    // Portuguese and English descriptions.
    EXPECT_NE(info.find("Executor de roteiros em portugu\xC3\xAAs"), std::string::npos) << info;
    EXPECT_NE(info.find("A Portuguese script runner"), std::string::npos) << info;

    std::string contents = dpkgDeb("-c");
    for (const char* file : {"./usr/bin/roteirix\n", "./usr/bin/timbrix\n", "./usr/bin/reg\n", "./usr/bin/cmd\n",
                             "./usr/share/oralix/oxhome/som/difones/DIFONES2.IND\n",
                             "./usr/share/oralix/oxhome/aureatts/portug.abr\n"})
        EXPECT_NE(contents.find(file), std::string::npos) << file;
    for (const char* absent : {"oralix_tests", "_bench", "replay_", "voice_joins", ".md\n", "/lib/"})
        EXPECT_EQ(contents.find(absent), std::string::npos) << absent;
}

}  // namespace
