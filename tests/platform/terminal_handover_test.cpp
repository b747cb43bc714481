// A program started in view and waited for gets the terminal as it was before the console took
// it (line editing, echo), reads what is typed, and the console comes back and redraws after.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that does not exist gives an empty string, so the checks
// below fail with a readable difference.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TerminalHandover, TheWaitedForProgramHasTheTerminalMeanwhile) {
    std::string dir = (fs::temp_directory_path() / "oralix-handover-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // The settings file is placed in the folder that the child gets below as ORALIX_HOME.
    std::ofstream(dir + "/Oralix.ini") << "[ORALIX]\nTEMPOESPERAPROGVOLTAR=0\n";
    std::string child = dir + "/filho.sh";
    // The child records its terminal settings before it reads, prints PRONTO to show it is waiting
    // for input, then writes the line it read to linha.txt.
    std::ofstream(child) << "#!/bin/sh\nstty -a > '" << dir << "/stty.txt'\necho PRONTO\nread linha\necho \"$linha\" > '" << dir
                         << "/linha.txt'\n";
    chmod(child.c_str(), 0755);
    std::string script = dir + "/s.txt";
    std::ofstream(script, std::ios::binary) << "escreve \"antes\"\nexecuta \"" << child << "\"\nescreve \"depois\"\nle mudo x &\n";

    int master = -1;
    struct winsize ws{};
    ws.ws_row = 30;
    ws.ws_col = 100;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("ORALIX_HOME", dir.c_str(), 1);
        std::string bin = std::string(ORALIX_BIN_DIR) + "/roteirix";
        execl(bin.c_str(), bin.c_str(), "--terminal", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    std::string output;
    // from lets a search start after an earlier marker. Reads come in slices of 100 ms polls until
    // a 10 s deadline. A read of zero or less means the terminal has closed, and only what has
    // already arrived then counts.
    auto waitFor = [&](const std::string& text, size_t from = 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            struct pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) return output.find(text, from) != std::string::npos;
                output.append(buf, static_cast<size_t>(n));
            }
        }
        return true;
    };
    EXPECT_TRUE(waitFor("antes"));
    EXPECT_TRUE(waitFor("PRONTO")) << output;
    size_t leave = output.find("\x1B[?1049l");
    // If the alternate screen is never left, leave is npos, and this check fails.
    EXPECT_LT(leave, output.find("PRONTO")) << "the console's screen is left first";
    // On the terminal settings handed over, the "\r" typed is turned into a newline, so the
    // child's read gets "ola mundo".
    std::string typed = "ola mundo\r";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // The search for "depois" starts at PRONTO, so it only finds output drawn after the child ran.
    EXPECT_TRUE(waitFor("depois", output.find("PRONTO"))) << output;
    EXPECT_NE(output.find("\x1B[?1049h", output.find("PRONTO")), std::string::npos) << "the console takes the screen back";
    EXPECT_EQ(readAll(dir + "/linha.txt"), "ola mundo\n") << "what was typed went to the program";
    std::string stty = readAll(dir + "/stty.txt");
    // The leading blank keeps "-icanon" and "-echo" (turned off) from matching, and the trailing
    // blank after echo rules out echoe, echok and the like.
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
    // The run is killed rather than waited for, then the pseudo-terminal is closed and the folder
    // removed.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
    fs::remove_all(dir);
}

}  // namespace
