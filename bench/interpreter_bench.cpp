// Speed of the interpreter on loop-heavy scripts, side by side with the same work written for
// dash, for tclsh and for Lua 5.4, and a check that a warmed-up run makes no heap allocation per line.
//
// Our interpreter runs in-process with headless stand-ins (output discarded, no speech log);
// dash, tclsh and lua5.4 run as child processes on script files written to a temporary folder. Every
// tool is timed with a steady clock on a run of N passes minus a run of the same script with
// N = 0, which takes away process start-up and parsing. N grows until the difference lasts at
// least --min-time seconds; then the best of --reps runs counts.
//
// Lines per second: each workload has a fixed number of lines that our interpreter executes
// per pass of its loop. The same number is used for every tool, so the figures compare the
// same work and the ratios equal the ratios of passes per second.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/settings.h"
#include "engine/system.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "speech/speech.h"
#include "speech/speech_log.h"
#include "speech/wave_queue.h"
#include "platform/audio_output.h"

// ---------------------------------------------------------------------------------------------
// Counting heap allocations: every form of global operator new goes through here.

namespace {
std::atomic<uint64_t> gAllocations{0};

// Counts the request, then takes memory from malloc; a zero-byte request is raised to one byte so
// that a distinct non-null pointer comes back, and a failed malloc throws std::bad_alloc as
// operator new must.
void* countedAlloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Counted like the plain path; the size is rounded up to a multiple of the alignment because
// aligned_alloc requires it, e.g. size 40 with alignment 32 gives (40 + 31) / 32 * 32 = 64, and
// size 0 asks for one alignment's worth.
void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    auto a = static_cast<std::size_t>(align);
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every throwing form of new below goes through the counted helpers, so allocations made by the
// standard library and by the interpreter alike are counted.
void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
// The nothrow forms reuse the counted path and turn its bad_alloc into nullptr, so they are
// counted too.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, a); }
// Each new form above takes memory from malloc or aligned_alloc, both released by std::free, so
// every delete form frees the same way and ignores the size and alignment it is given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace oralix;
using Seconds = double;

// ---------------------------------------------------------------------------------------------
// The workloads, each written four times.

std::string num(long n) { return std::to_string(n); }

// Produces count comment lines numbered from 1, each starting with the target language's comment
// marker; workload 3 uses 200 of them to put distance between the loop and the routine it calls.
std::string comments(std::string_view prefix, int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) {
        s += prefix;
        s += " linha de comentario " + std::to_string(i) + " entre o laco e a rotina\n";
    }
    return s;
}

// One benchmark as four script generators that take the pass count n; linesPerPass is applied to
// every tool, so lines per second stay comparable across them.
struct Workload {
    const char* title;
    int linesPerPass;                      // lines our interpreter executes per pass
    // values() reads each of these by the letter slot of its first character only.
    std::vector<std::string> resultVars;   // our variables that hold the result, in order
    // Each returns the whole script for n passes; the peer versions print their result values on
    // one line, separated by single spaces and in the order of resultVars, so their output can be
    // compared with values().
    std::function<std::string(long)> ours, dash, tcl, lua;
};

// The order here is the workload numbering: main counts them from 1 and --profile picks one by
// that number.
std::vector<Workload> workloads() {
    std::vector<Workload> w;

    // 1. Counted loop of arithmetic. Per pass: two SEJA and the FIM REPETE (which runs the
    //    next pass of the REPETE line).
    w.push_back({"REPETE loop of arithmetic", 3, {"x", "y"},
                 [](long n) {
                     // x never becomes negative, since it is half of a sum of non-negative terms,
                     // so the peers' truncating division (dash) and flooring division (Tcl's
                     // integer /, Lua's //) give the same quotients; e.g. at i = 1: x = (0 + 3) /
                     // 2 = 1, y = 1 / 7 - 1 = -1.
                     return "seja x 0\nseja y 0\nrepete i " + num(n) +
                            "\n"
                            "seja x ((x+i*3)/2)\n"
                            "seja y (x/7-i)\n"
                            "fim repete\n";
                 },
                 [](long n) {
                     // POSIX sh has no counted loop, so the dash version keeps i by hand; the work
                     // sits in a function so every version runs its loop the same way.
                     return "main() {\n"
                            "  x=0; y=0; i=1\n"
                            "  while [ $i -le " + num(n) + " ]; do\n"
                            "    x=$(((x+i*3)/2))\n"
                            "    y=$((x/7-i))\n"
                            "    i=$((i+1))\n"
                            "  done\n"
                            "  echo \"$x $y\"\n"
                            "}\n"
                            "main\n";
                 },
                 [](long n) {
                     return "proc main {n} {\n"
                            "    set x 0; set y 0\n"
                            "    for {set i 1} {$i <= $n} {incr i} {\n"
                            "        set x [expr {($x+$i*3)/2}]\n"
                            "        set y [expr {$x/7-$i}]\n"
                            "    }\n"
                            "    puts \"$x $y\"\n"
                            "}\n"
                            "main " + num(n) + "\n";
                 },
                 [](long n) {
                     // // keeps the Lua values integers, so print shows them without a decimal
                     // part, matching the other versions' output.
                     return "local function main(n)\n"
                            "    local x, y = 0, 0\n"
                            "    for i = 1, n do\n"
                            "        x = (x + i * 3) // 2\n"
                            "        y = x // 7 - i\n"
                            "    end\n"
                            "    print(x .. \" \" .. y)\n"
                            "end\n"
                            "main(" + num(n) + ")\n";
                 }});

    // 2. ENQUANTO loop with string work. Per pass: ENQUANTO, five SEJA and FIM ENQUANTO.
    //    dash has no built-in upper-casing, so its version upper-cases one character at a time
    //    with case, the only way that stays inside the shell process.
    w.push_back({"ENQUANTO loop with string work", 7, {"t", "p", "w", "n"},
                 [](long n) {
                     // For the peers the final values are t = "ABC XDEF GHI", p = 5 (the 1-based
                     // position of X), w = "Xdef" and n = 12, printed as "ABC XDEF GHI 5 Xdef 12".
                     return "seja s \"abc Xdef ghi\"\n"
                            "seja c 0\n"
                            "enquanto c < " + num(n) + "\n"
                            "seja c (c+1)\n"
                            "seja t maiusc s\n"
                            "seja p pos \"X\" t\n"
                            "seja w palavra 2 s\n"
                            "seja n tamanho t\n"
                            "fim enquanto\n";
                 },
                 [](long n) {
                     // Builds 26 case arms mapping each lower-case letter to its upper-case form
                     // 32 places lower in ASCII; any other character matches no arm and keeps its
                     // value.
                     std::string cases;
                     for (char c = 'a'; c <= 'z'; ++c) {
                         cases += "      ";
                         cases += c;
                         cases += ") ch=";
                         cases += static_cast<char>(c - 32);
                         cases += ";;\n";
                     }
                     // upper peels off one character per step: ${r#?} drops the first character
                     // and ${r%"$f"} removes the rest, leaving it; the result lands in the global
                     // t. p is the length of the text before the first X plus 1, or 0 without an
                     // X.
                     return "upper() {\n"
                            "  t=; r=$1\n"
                            "  while [ -n \"$r\" ]; do\n"
                            "    f=${r#?}; ch=${r%\"$f\"}; r=$f\n"
                            "    case $ch in\n" + cases +
                            "    esac\n"
                            "    t=$t$ch\n"
                            "  done\n"
                            "}\n"
                            "main() {\n"
                            "  s=\"abc Xdef ghi\"; c=0\n"
                            "  while [ \"$c\" -lt " + num(n) + " ]; do\n"
                            "    c=$((c+1))\n"
                            "    upper \"$s\"\n"
                            "    case $t in *X*) h=${t%%X*}; p=$((${#h}+1));; *) p=0;; esac\n"
                            "    w=${s#* }; w=${w%% *}\n"
                            "    n=${#t}\n"
                            "  done\n"
                            "  echo \"$t $p $w $n\"\n"
                            "}\n"
                            "main\n";
                 },
                 [](long n) {
                     // string first gives a 0-based index or -1, so adding 1 yields the 1-based
                     // position or 0 when absent, as the dash version does; the length goes to len
                     // because n holds the pass count.
                     return "proc main {n} {\n"
                            "    set s \"abc Xdef ghi\"; set c 0\n"
                            "    set t {}; set p 0; set w {}; set len 0\n"
                            "    while {$c < $n} {\n"
                            "        set c [expr {$c+1}]\n"
                            "        set t [string toupper $s]\n"
                            "        set p [expr {[string first X $t]+1}]\n"
                            "        set w [lindex [split $s { }] 1]\n"
                            "        set len [string length $t]\n"
                            "    }\n"
                            "    puts \"$t $p $w $len\"\n"
                            "}\n"
                            "main " + num(n) + "\n";
                 },
                 [](long n) {
                     // string.find with plain = true searches without patterns and returns the
                     // 1-based start or nil, which "or 0" turns into 0; the match captures the
                     // second space-separated word.
                     return "local function main(n)\n"
                            "    local s = \"abc Xdef ghi\"\n"
                            "    local c, t, p, w, len = 0, \"\", 0, \"\", 0\n"
                            "    while c < n do\n"
                            "        c = c + 1\n"
                            "        t = string.upper(s)\n"
                            "        p = string.find(t, \"X\", 1, true) or 0\n"
                            "        w = string.match(s, \"^[^ ]* +([^ ]*)\")\n"
                            "        len = #t\n"
                            "    end\n"
                            "    print(t .. \" \" .. p .. \" \" .. w .. \" \" .. len)\n"
                            "end\n"
                            "main(" + num(n) + ")\n";
                 }});

    // 3. A loop that calls a routine 200 lines further down. Per pass: CHAMA, two SEJA,
    //    RETORNA and FIM REPETE. The label line and the comments are never executed.
    w.push_back({"CHAMA into a routine 200 lines down", 5, {"x", "y"},
                 [](long n) {
                     // termina ends the script after the loop so execution never falls into the
                     // comments or the routine; each pass runs chama, two seja, retorna and fim
                     // repete, the 5 lines counted.
                     return "seja x 0\nseja y 0\nrepete i " + num(n) +
                            "\n"
                            "chama @rotina\n"
                            "fim repete\n"
                            "termina\n" +
                            comments("*", 200) +
                            "@rotina\n"
                            "seja x ((x+i*3)/2)\n"
                            "seja y (x/7-i)\n"
                            "retorna\n";
                 },
                 [](long n) {
                     // rotina is defined before main is invoked on the last line, so the call
                     // resolves; it works on the shell's global x, y and i.
                     return "main() {\n"
                            "  x=0; y=0; i=1\n"
                            "  while [ $i -le " + num(n) + " ]; do\n"
                            "    rotina\n"
                            "    i=$((i+1))\n"
                            "  done\n"
                            "  echo \"$x $y\"\n"
                            "}\n" +
                            comments("#", 200) +
                            "rotina() {\n"
                            "  x=$(((x+i*3)/2))\n"
                            "  y=$((x/7-i))\n"
                            "}\n"
                            "main\n";
                 },
                 [](long n) {
                     // upvar 1 binds the routine's x, y and i to main's locals, so the routine
                     // updates the caller's variables like the shared variables of the other
                     // versions.
                     return "proc main {n} {\n"
                            "    set x 0; set y 0\n"
                            "    for {set i 1} {$i <= $n} {incr i} {\n"
                            "        rotina\n"
                            "    }\n"
                            "    puts \"$x $y\"\n"
                            "}\n" +
                            comments("#", 200) +
                            "proc rotina {} {\n"
                            "    upvar 1 x x y y i i\n"
                            "    set x [expr {($x+$i*3)/2}]\n"
                            "    set y [expr {$x/7-$i}]\n"
                            "}\n"
                            "main " + num(n) + "\n";
                 },
                 [](long n) {
                     // rotina is declared local before main so main captures it as an upvalue,
                     // then assigned after the comments; i is copied from k each pass because the
                     // for variable is local to the loop.
                     return "local x, y, i = 0, 0, 0\n"
                            "local rotina\n"
                            "local function main(n)\n"
                            "    for k = 1, n do\n"
                            "        i = k\n"
                            "        rotina()\n"
                            "    end\n"
                            "    print(x .. \" \" .. y)\n"
                            "end\n" +
                            comments("--", 200) +
                            "rotina = function()\n"
                            "    x = (x + i * 3) // 2\n"
                            "    y = x // 7 - i\n"
                            "end\n"
                            "main(" + num(n) + ")\n";
                 }});
    return w;
}

// ---------------------------------------------------------------------------------------------
// Our interpreter with headless stand-ins.

class DiscardedOutput : public ConsoleOutput {
public:
    // Script output is dropped, so writing to the console costs nothing beyond the interpreter's
    // own work.
    void write(std::string_view) override {}
    void flush() override {}
};

class Headless {
public:
    Headless()
        : files_(makeSystemFiles()), keys_(clock_, {}), console_(output_, keys_, clock_), audio_(makeSilentOutput()),
          waves_(*audio_, console_, *files_), speech_(console_, log_, waves_, *files_, settings_),
          sys_(clock_, *files_, console_, speech_, settings_) {}

    struct Run {
        Seconds seconds = 0;
        bool ok = false;
        uint64_t allocations = 0;  // during the run itself
    };

    Run run(std::string_view script) {
        Interpreter& in = sys_.interp;
        in.resetInterpreter();
        int n = 0;
        for (;;) {
            size_t end = script.find('\n');
            if (end == std::string_view::npos) {
                if (!script.empty()) in.storeLine(script, ++n);
                break;
            }
            in.storeLine(script.substr(0, end), ++n);
            script.remove_prefix(end + 1);
        }
        // The allocation count is sampled right around runScript, so allocations made while
        // storing the lines are excluded.
        uint64_t allocsBefore = gAllocations.load(std::memory_order_relaxed);
        auto t0 = std::chrono::steady_clock::now();
        RunResult r = in.runScript();
        auto t1 = std::chrono::steady_clock::now();
        Run result;
        result.allocations = gAllocations.load(std::memory_order_relaxed) - allocsBefore;
        result.seconds = std::chrono::duration<double>(t1 - t0).count();
        // Any outcome other than a normal end makes the callers treat the run as failed.
        result.ok = r.outcome == Outcome::NormalEnd;
        return result;
    }

    // Joins the variables' texts with single spaces, the layout the peer scripts print, so the
    // strings can be compared directly.
    std::string values(const std::vector<std::string>& letters) {
        std::string s;
        for (const auto& v : letters) {
            if (!s.empty()) s += ' ';
            s += sys_.interp.vars.text(Variables::letterSlot(v[0]));
        }
        return s;
    }

private:
    ManualClock clock_;
    std::unique_ptr<Files> files_;
    DiscardedOutput output_;
    ScriptedKeyInput keys_;
    Console console_;
    SpeechLog log_;  // no sink: nothing is recorded
    std::unique_ptr<AudioOutput> audio_;  // silent
    WaveQueue waves_;
    Speech speech_;
    Settings settings_;
    System sys_;
};

// ---------------------------------------------------------------------------------------------
// dash, tclsh and lua5.4 as child processes.

std::optional<std::string> findProgram(const char* name) {
    // Looks through PATH in order and returns the first executable match, using "/usr/bin:/bin"
    // when PATH is unset; empty entries are skipped rather than taken as the current folder.
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        // With no colon left this was the last entry, so dirs becomes empty and the loop ends
        // after it.
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        std::string full = dir + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return std::nullopt;
}

struct ChildRun {
    Seconds seconds = 0;
    bool ok = false;
    std::string output;  // standard output, last line break removed
};

// The time spans fork to waitpid, so it includes process start-up and exit; measure removes that
// by subtracting the zero-pass run. Only standard output is captured; standard error stays on the
// terminal.
ChildRun runChild(const std::string& program, const std::string& scriptFile) {
    ChildRun r;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return r;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return r;
    }
    // In the child, standard output goes to the pipe's write end before exec.
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(program.c_str(), program.c_str(), scriptFile.c_str(), static_cast<char*>(nullptr));
        // _exit skips the atexit handlers and stdio buffers copied from the parent; status 127
        // makes the parent report the run as failed.
        _exit(127);
    }
    // The parent closes its write end so that read returns 0 once the child has exited and closed
    // its copy.
    close(pipeFds[1]);
    char buf[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    auto t1 = std::chrono::steady_clock::now();
    r.seconds = std::chrono::duration<double>(t1 - t0).count();
    // Success needs a normal exit with status 0; a child killed by a signal counts as failed.
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r')) r.output.pop_back();
    return r;
}

// ---------------------------------------------------------------------------------------------
// Measuring.

struct BenchOptions {
    Seconds minTime = 0.5;
    int reps = 3;
};

struct Measurement {
    bool ok = false;
    long passes = 0;
    Seconds seconds = 0;  // best net time for `passes`
    double linesPerSecond = 0;
    std::string result;  // the tool's result values on a short check run
};

// One tool: runs(n) executes the workload with n passes and returns its time, or nothing on failure.
using Runner = std::function<std::optional<Seconds>(long passes)>;

// Three phases: the start-up cost is the fastest of reps zero-pass runs; n grows from 1000 until
// the net time reaches minTime; then the best net time of reps runs at that n counts. Any failed
// run returns a Measurement with ok false.
Measurement measure(const Runner& run, int linesPerPass, const BenchOptions& s) {
    Measurement m;
    Seconds startup = 1e9;
    for (int i = 0; i < s.reps; ++i) {
        auto t = run(0);
        if (!t) return m;
        startup = std::min(startup, *t);
    }
    long n = 1000;
    for (;;) {
        auto t = run(n);
        if (!t) return m;
        Seconds net = *t - startup;
        if (net >= s.minTime) break;
        // Aims 20% past minTime in one step, e.g. minTime 0.5 and net 0.05 give 1.2 * 0.5 / 0.05 =
        // 12, so n goes from 1000 to 12000; the floor of 1.5 keeps n growing when nearly there,
        // and the cap of 20 and the 1 ms case keep a noisy tiny time from causing a huge leap.
        double factor = net > 0.001 ? std::clamp(1.2 * s.minTime / net, 1.5, 20.0) : 20.0;
        n = static_cast<long>(static_cast<double>(n) * factor);
    }
    Seconds best = 1e9;
    for (int i = 0; i < s.reps; ++i) {
        auto t = run(n);
        if (!t) return m;
        best = std::min(best, *t - startup);
    }
    // A best net time of zero or less, from runs no slower than the start-up estimate, marks the
    // measurement as failed.
    m.ok = best > 0;
    m.passes = n;
    m.seconds = best;
    // E.g. 3 lines per pass, n = 12000 and best = 0.6 s give 3 * 12000 / 0.6 = 60000 lines per
    // second.
    m.linesPerSecond = static_cast<double>(linesPerPass) * static_cast<double>(n) / best;
    return m;
}

// Millions with two decimals from 1e6 up, thousands with one decimal below; the 8-wide number
// keeps the columns aligned, e.g. 2500000 prints as "    2.50 M lines/s".
std::string human(double linesPerSecond) {
    char buf[64];
    if (linesPerSecond >= 1e6) std::snprintf(buf, sizeof buf, "%8.2f M lines/s", linesPerSecond / 1e6);
    else std::snprintf(buf, sizeof buf, "%8.1f k lines/s", linesPerSecond / 1e3);
    return buf;
}

// Binary mode writes the text byte for byte; the result is the stream's state after writing, false
// if opening or writing failed.
bool writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

void usage() {
    std::printf(
        "usage: interpreter_bench [--min-time SECONDS] [--reps N]\n"
        "       interpreter_bench --profile WORKLOAD PASSES   (our interpreter only, for a profiler)\n");
}

}  // namespace

// --profile runs one workload once with our interpreter only and returns at once, before any peer
// is searched for or any folder is made; an unknown argument prints usage and exits 0 for --help
// or -h and 2 otherwise.
int main(int argc, char** argv) {
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--min-time" && i + 1 < argc) options.minTime = std::atof(argv[++i]);
        else if (a == "--reps" && i + 1 < argc) options.reps = std::max(1, std::atoi(argv[++i]));
        else if (a == "--profile" && i + 2 < argc) {
            auto all = workloads();
            // Workloads are numbered from 1; a non-numeric argument gives 0 and a negative one
            // wraps to a huge size_t, and the bounds check below rejects both.
            size_t k = static_cast<size_t>(std::atoi(argv[i + 1]));
            long passes = std::atol(argv[i + 2]);
            if (k < 1 || k > all.size() || passes < 0) {
                usage();
                return 2;
            }
            Headless ours;
            auto r = ours.run(all[k - 1].ours(passes));
            std::printf("%s: %.3f s, %s\n", all[k - 1].title, r.seconds, r.ok ? "ok" : "failed");
            return r.ok ? 0 : 1;
        } else {
            usage();
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }

    // A tool that is not found is reported and skipped for each workload instead of stopping the
    // benchmark.
    auto dash = findProgram("dash");
    auto tclsh = findProgram("tclsh");
    auto lua = findProgram("lua5.4");

    // mkdtemp replaces the XXXXXX in place, so the array then holds the created folder's path.
    char folderTemplate[] = "/tmp/oralix-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::filesystem::path folder = folderTemplate;

    std::printf("Interpreter speed on loop-heavy scripts, against dash, tclsh and Lua 5.4\n");
    std::printf("(net time: a run of N passes minus a run of N = 0; best of %d runs of at least %.2f s)\n",
                options.reps, options.minTime);
    std::printf("dash:   %s\ntclsh:  %s\nlua5.4: %s\n", dash ? dash->c_str() : "not found",
                tclsh ? tclsh->c_str() : "not found", lua ? lua->c_str() : "not found");

    // One interpreter serves every run; run() resets it each time, and reusing it is what lets the
    // later allocation count see warmed-up buffers.
    Headless ours;
    bool allMet = true;
    bool allAgree = true;
    int index = 0;
    for (const Workload& w : workloads()) {
        ++index;
        std::printf("\n%d. %s (%d lines per pass)\n", index, w.title, w.linesPerPass);

        // The three versions must compute the same values: compare them on a short run.
        constexpr long kCheckPasses = 1000;
        // Our values after 1000 passes become the reference each peer's output is compared with.
        std::string expected;
        {
            auto r = ours.run(w.ours(kCheckPasses));
            if (!r.ok) {
                std::printf("   our script failed to run\n");
                allMet = false;
                continue;
            }
            expected = ours.values(w.resultVars);
        }

        // Captures ours and w by reference, which stay alive while measure runs inside this
        // iteration.
        Runner oursRunner = [&](long n) -> std::optional<Seconds> {
            auto r = ours.run(w.ours(n));
            if (!r.ok) return std::nullopt;
            return r.seconds;
        };
        Measurement mine = measure(oursRunner, w.linesPerPass, options);
        if (!mine.ok) {
            std::printf("   our script failed to run\n");
            allMet = false;
            continue;
        }
        std::printf("   %-6s %s   (N = %ld, %.3f s)\n", "ours", human(mine.linesPerSecond).c_str(), mine.passes,
                    mine.seconds);

        // Steady state: the measurement runs have warmed the buffers up; one more run of the same
        // script counts the heap allocations made while it runs.
        {
            // Only the allocation count of this run is used; its time is ignored. E.g. 0
            // allocations over 3 * 12000 lines prints 0.0000000 per line.
            auto r = ours.run(w.ours(mine.passes));
            double lines = static_cast<double>(w.linesPerPass) * static_cast<double>(mine.passes);
            std::printf("   heap allocations in a warm run: %llu for %.0f lines = %.7f per line\n",
                        static_cast<unsigned long long>(r.allocations), lines,
                        static_cast<double>(r.allocations) / lines);
        }

        // A target is met or missed; an aim (Lua's speed, for the long term) is only reported.
        struct Peer {
            const char* name;
            // References into the optionals found above and into w; the peers array lives only
            // within this iteration, so they stay valid.
            const std::optional<std::string>& program;
            const std::function<std::string(long)>& script;
            const char* extension;
            double target;
            bool isTarget;
        };
        Peer peers[] = {{"tclsh", tclsh, w.tcl, ".tcl", 1.0, true},
                        {"dash", dash, w.dash, ".sh", 10.0, true},
                        {"lua5.4", lua, w.lua, ".lua", 1.0, false}};
        for (const Peer& p : peers) {
            if (!p.program) {
                std::printf("   %-6s not found\n", p.name);
                continue;
            }
            // One file per workload and tool, e.g. workload2.sh, rewritten for every pass count.
            auto file = folder / (std::string("workload") + std::to_string(index) + p.extension);
            // The comma operator writes the check script, discards the write's result and runs it;
            // only the child's exit decides whether the check passed.
            auto check = (writeFile(file, p.script(kCheckPasses)), runChild(*p.program, file.string()));
            if (!check.ok) {
                std::printf("   %-6s script failed\n", p.name);
                continue;
            }
            // A mismatch is reported and recorded, yet the tool is still timed.
            if (check.output != expected) {
                std::printf("   %-6s computes \"%s\" where ours computes \"%s\"\n", p.name, check.output.c_str(),
                            expected.c_str());
                allAgree = false;
            }
            Runner runner = [&](long n) -> std::optional<Seconds> {
                if (!writeFile(file, p.script(n))) return std::nullopt;
                auto r = runChild(*p.program, file.string());
                if (!r.ok) return std::nullopt;
                return r.seconds;
            };
            Measurement theirs = measure(runner, w.linesPerPass, options);
            if (!theirs.ok) {
                std::printf("   %-6s script failed\n", p.name);
                continue;
            }
            double ratio = mine.linesPerSecond / theirs.linesPerSecond;
            bool met = ratio >= p.target;
            // Only targets feed allMet, along with failures of our own script; a missed aim prints
            // "not yet" and a failed peer script changes nothing.
            if (p.isTarget) allMet = allMet && met;
            std::printf("   %-6s %s   (N = %ld, %.3f s)   ours/%s = %6.2f  (%s %.0f: %s)\n", p.name,
                        human(theirs.linesPerSecond).c_str(), theirs.passes, theirs.seconds, p.name, ratio,
                        p.isTarget ? "target" : "aim", p.target, met ? "met" : p.isTarget ? "MISSED" : "not yet");
        }
    }

    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    std::filesystem::remove_all(folder, ec);
    std::printf("\n%s\n", allMet ? "All targets met." : "Some targets missed.");
    if (!allAgree) std::printf("Warning: the versions of a workload disagree on their results.\n");
    // The exit status is 0 even when targets are missed or results disagree; those outcomes are
    // only printed.
    return 0;
}
