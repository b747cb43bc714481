// The terminal front end in a real pseudo-terminal: the script's text appears on the alternate
// screen in colour, keys typed on the terminal reach the program, and the terminal is given
// back before the error report goes to standard error.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/terminal_front_end.h"

namespace {

namespace fs = std::filesystem;

class PtyRun {
public:
    // Starts roteirix on a new pseudo-terminal of 30 rows and 100 columns.
    PtyRun(const std::string& script, const std::string& home) {
        struct winsize ws{};
        ws.ws_row = 30;
        ws.ws_col = 100;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
            setenv("ORALIX_HOME", home.c_str(), 1);
            std::string bin = std::string(ORALIX_BIN_DIR) + "/roteirix";
            execl(bin.c_str(), bin.c_str(), "--terminal", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PtyRun() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool started() const { return pid_ > 0; }
    // Reads until the output holds `text` or ten seconds pass.
    bool waitFor(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            struct pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) return output.find(text) != std::string::npos;
                output.append(buf, static_cast<size_t>(n));
            }
        }
        return true;
    }
    void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    int exitStatus() {
        int status = 0;
        waitFor("\x01never\x01");  // drain what is left until the child closes the terminal
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output;

private:
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
};

TEST(TerminalFrontEnd, ShowsTheScreenTakesKeysAndGivesTheTerminalBack) {
    std::string tmpl = (fs::temp_directory_path() / "oralix-term-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::string script = tmpl + "/s.txt";
    std::ofstream(script, std::ios::binary) << "escreve \"Ol\xE1, terminal\"\nfim\n";

    PtyRun run(script, tmpl);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("\x1B[?1049h")) << "the alternate screen is taken";
    ASSERT_TRUE(run.waitFor("Olá, terminal")) << run.output;
    EXPECT_NE(run.output.find("\x1B[38;2;255;255;255m"), std::string::npos) << "white text on black";
    // The report as it is shown: the line (its number drawn after the words), the cause, the prompt.
    ASSERT_TRUE(run.waitFor("Erro de execução na linha ")) << run.output;
    ASSERT_TRUE(run.waitFor("\x1B[2;27H\x1B[38;2;255;255;255m\x1B[48;2;0;0;0m2")) << "the failing line's number is shown";
    ASSERT_TRUE(run.waitFor("O comando FIM falhou: falta SE, ENQUANTO ou REPETE depois de FIM")) << run.output;
    ASSERT_TRUE(run.waitFor("Tecle Enter para continuar.")) << "the wait for Enter is shown";
    // The error report waits for Enter: an arrow first, which it ignores.
    run.type("\x1B[A");
    run.type("\r");
    EXPECT_EQ(run.exitStatus(), 1);
    size_t leave = run.output.find("\x1B[?1049l");
    size_t report = run.output.find("Erro de execução na linha 2", leave == std::string::npos ? 0 : leave);
    ASSERT_NE(leave, std::string::npos) << "the terminal is given back";
    ASSERT_NE(report, std::string::npos) << run.output;
    EXPECT_LT(leave, report) << "the report is written after the terminal is given back";
    // The last screen stays readable in the terminal: its rows printed after it is given back.
    size_t kept = run.output.find("Olá, terminal\r\n", leave);
    EXPECT_NE(kept, std::string::npos) << run.output.substr(leave);
    EXPECT_LT(kept, report);
    fs::remove_all(tmpl);
}

TEST(TerminalFrontEnd, KeptScreenIsTheVisibleTextRowByRow) {
    using oralix::TerminalFrontEnd;
    static TerminalFrontEnd::Grid cells;
    auto put = [](int row, int column, std::string_view text, oralix::Rgb fg = {255, 255, 255}) {
        for (size_t i = 0; i < text.size(); ++i) cells[row][column + static_cast<int>(i)] = {text[i], fg, {0, 0, 0}};
    };
    EXPECT_EQ(TerminalFrontEnd::keptScreen(cells), "") << "a blank screen leaves nothing";
    put(1, 2, "Op\xE7\xE3o   ");
    put(3, 0, "Senha: ");
    put(3, 7, "segredo", {0, 0, 0});  // drawn black on black: hidden input
    put(3, 20, "\x01");               // a control byte shows as nothing
    put(4, 79, "x");
    EXPECT_EQ(TerminalFrontEnd::keptScreen(cells), "\n  Opção\n\nSenha:\n" + std::string(79, ' ') + "x\n");
}

TEST(TerminalFrontEnd, RefusedWithoutATerminal) {
    std::string cmd = std::string("'") + ORALIX_BIN_DIR + "/roteirix' --terminal /dev/null </dev/null >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2);
}

}  // namespace
