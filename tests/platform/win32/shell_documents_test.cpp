// EXECUTA of documents on Windows, through the real interpreter: the shell's "open" starts the
// program the registry names for the document's kind, with the document's path; the waited form
// waits for that program; a kind no program opens is the command's failure, heard as the run's
// error.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/program_folder.h"
#include "platform/win32/wide_text.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

// The document kind ".oxdoc", opened by the test child ("opened"), for as long as the test
// lasts: in the current user's classes, where a user without an administrator's rights keeps
// them, and also straight in HKEY_CLASSES_ROOT where the shell does not see the user's (Wine
// keeps it apart from them: there it is the temporary prefix's machine classes).
class Win32DocumentKind {
public:
    Win32DocumentKind() {
        const std::wstring child = wideFromUtf8(programFolder() + "\\oralix_test_child.exe");
        const std::wstring command = L"\"" + child + L"\" opened \"%1\"";
        registered_ = setDefault(HKEY_CURRENT_USER, L"Software\\Classes\\.oxdoc", kClass) &&
                      setDefault(HKEY_CURRENT_USER, L"Software\\Classes\\oralix.teste.oxdoc\\shell\\open\\command", command);
        HKEY seen = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".oxdoc", 0, KEY_READ, &seen) == ERROR_SUCCESS) {
            RegCloseKey(seen);
            return;
        }
        inRoot_ = true;
        registered_ = registered_ && setDefault(HKEY_CLASSES_ROOT, L".oxdoc", kClass) &&
                      setDefault(HKEY_CLASSES_ROOT, L"oralix.teste.oxdoc\\shell\\open\\command", command);
    }
    ~Win32DocumentKind() {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.oxdoc");
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\oralix.teste.oxdoc");
        if (inRoot_) {
            RegDeleteTreeW(HKEY_CLASSES_ROOT, L".oxdoc");
            RegDeleteTreeW(HKEY_CLASSES_ROOT, L"oralix.teste.oxdoc");
        }
    }
    Win32DocumentKind(const Win32DocumentKind&) = delete;
    Win32DocumentKind& operator=(const Win32DocumentKind&) = delete;
    bool registered() const { return registered_; }

private:
    static constexpr const wchar_t* kClass = L"oralix.teste.oxdoc";
    static bool setDefault(HKEY root, const wchar_t* key, const std::wstring& value) {
        HKEY k = nullptr;
        if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS) return false;
        const LONG r = RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
        return r == ERROR_SUCCESS;
    }
    bool registered_ = false;
    bool inRoot_ = false;
};

class Win32Documents : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kind_.registered()); }
    // A run in the temporary folder, which holds the document `name` (UTF-8).
    ScriptRun& start(const std::string& name) {
        TempHome::write(home_.dir() / std::filesystem::u8path(name), "texto\r\n");
        run_ = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "[ORALIX]\nTEMPOESPERAPROGVOLTAR=0\n",
                                           home_.environment());
        EXPECT_TRUE(run_->sys().drives.changeDir(home_.dir().string()));
        return *run_;
    }
    // What the opening program wrote beside the document, when it has.
    std::string opened(const std::string& name) const {
        return TempHome::read(home_.dir() / std::filesystem::u8path(name + ".aberto"));
    }
    // Waits (up to 10 s) for the program the shell started.
    static bool eventually(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    Win32DocumentKind kind_;
    TempHome home_;
    std::unique_ptr<ScriptRun> run_;
};

TEST_F(Win32Documents, TheShellOpensTheDocumentWithItsProgramInEachForm) {
    struct Case {
        const char* name;    // the document (UTF-8)
        const char* script;  // Windows-1252
        bool waited;         // the program has written its file when the command returns
    } cases[] = {
        {"relat\xC3\xB3rio final.oxdoc", "executa \"\"\"relat\xF3rio final.oxdoc\"\"\"", true},  // quoted for its blank
        {"um.oxdoc", "executa \"um.oxdoc\" &", false},
        {"dois.oxdoc", "executa \"dois.oxdoc\" &&", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRun& r = start(c.name);
        ScriptResult res = r.run(c.script);
        ASSERT_EQ(res.outcome, Outcome::NormalEnd) << res.cause;
        if (c.waited) EXPECT_NE(opened(c.name), "") << "the command returned before the program ended";
        else EXPECT_EQ(opened(c.name), "") << "the command waited for the program";
        ASSERT_TRUE(eventually([&] { return !opened(c.name).empty(); }));
        // It wrote beside the path it was given: the document's own.
        const std::string got = opened(c.name);
        ASSERT_GE(got.size(), 3u);
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(got.substr(1, got.size() - 3)), home_.dir() / std::filesystem::u8path(c.name)))
            << got;
    }
}

TEST_F(Win32Documents, ADocumentNoProgramOpensFailsAloud) {
    for (const char* script : {"executa \"sem.oxninguem\"", "executa \"sem.oxninguem\" &", "executa \"sem.oxninguem\" &&",
                               "executa \"sem.oxdoc\" &&&"}) {
        SCOPED_TRACE(script);
        ScriptRun& r = start("sem.oxninguem");
        TempHome::write(home_.dir() / "sem.oxdoc", "x");
        r.setKeys("{Enter}");
        ScriptResult res = r.runAndReport(script);
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, 1);
        const std::vector<std::string> heard = r.spoken();
        ASSERT_GE(heard.size(), 2u);
        EXPECT_EQ(heard[0], "Erro de execu\xC3\xA7\xC3\xA3o na linha ");
        EXPECT_EQ(heard[1], "1");
    }
    EXPECT_EQ(opened("sem.oxdoc"), "") << "a process start runs programs only";
}

}  // namespace
}  // namespace oralix::testing
