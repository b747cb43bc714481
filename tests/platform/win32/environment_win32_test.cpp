// The environment as the Windows build reads it: the settings folder (ORALIX_HOME, else
// %APPDATA%\Oralix), values with letters beyond ASCII handed out in UTF-8, and the
// installation's etc\ folder beside the program's.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace {

// Sets a variable (or removes it, for an empty value) for one test and restores it afterwards.
class Win32EnvironmentVariable {
public:
    Win32EnvironmentVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        if (const wchar_t* old = _wgetenv(name)) {
            saved_ = old;
            hadValue_ = true;
        }
        _wputenv_s(name, value);
    }
    ~Win32EnvironmentVariable() { _wputenv_s(name_.c_str(), hadValue_ ? saved_.c_str() : L""); }
    Win32EnvironmentVariable(const Win32EnvironmentVariable&) = delete;
    Win32EnvironmentVariable& operator=(const Win32EnvironmentVariable&) = delete;

private:
    std::wstring name_;
    std::wstring saved_;
    bool hadValue_ = false;
};

struct Win32SettingsFolderCase {
    const char* what;
    const wchar_t* oralixHome;
    const wchar_t* appData;
    std::string settingsFolder;
};

}  // namespace

TEST(Win32Environment, SettingsFolderComesFromOralixHomeElseAppData) {
    const Win32SettingsFolderCase cases[] = {
        {"ORALIX_HOME wins, accents in UTF-8", L"C:\\Usu\u00e1rios\\Jo\u00e3o\\oralix", L"C:\\AppData",
         "C:\\Usu\xc3\xa1rios\\Jo\xc3\xa3o\\oralix"},
        {"without ORALIX_HOME, the folder Oralix in APPDATA", L"", L"C:\\Users\\Ana\\AppData\\Roaming",
         "C:\\Users\\Ana\\AppData\\Roaming\\Oralix"},
        {"without either, the current folder", L"", L"", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Win32EnvironmentVariable home(L"ORALIX_HOME", c.oralixHome);
        Win32EnvironmentVariable appData(L"APPDATA", c.appData);
        EXPECT_EQ(oralix::readEnvironment().settingsFolder, c.settingsFolder);
    }
}

TEST(Win32Environment, DataFolderComesFromOralixDataWhenSet) {
    Win32EnvironmentVariable data(L"ORALIX_DATA", L"D:\\Dados\\Or\u00e1lix");
    EXPECT_EQ(oralix::readEnvironment().dataFolder, "D:\\Dados\\Or\xc3\xa1lix");
}

TEST(Win32Environment, LegacySettingsAreInEtcBesideTheProgramsFolder) {
    oralix::Environment e;
    e.programFolder = "C:\\Programas\\Oralix\\bin";
    EXPECT_EQ(e.legacySettingsFile(), "C:\\Programas\\Oralix\\etc\\Oralix.ini");
    e.programFolder = "C:\\";
    EXPECT_EQ(e.legacySettingsFile(), "C:\\etc\\Oralix.ini");
}
