// Braille translation speed: a generated Portuguese text of --lines lines (default 10,000:
// words with accents, capitalised and all-capital words, numbers, decimals, ordinals, brackets
// and punctuation) translated line by line by translateToBraille, next to liblouis'
// `lou_translate --forward pt-pt-g1.utb` on the same text (as UTF-8, which it reads) in the same
// run. Ours is timed in-process (best of --reps passes over all lines); lou_translate as a
// child process over the whole file (best of --reps), and again on an empty input, so its
// start-up (loading and compiling the table) can be taken out: both figures are printed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1252.h"
#include "console/braille_translation.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// Windows-1252 words.
const char* const kWords[] = {
    "casa",  "janela", "cora\xE7\xE3o", "p\xE3o",   "\xE1gua",  "m\xE3" "e",  "av\xF3",   "caf\xE9",
    "a\xE7\xFA" "car", "ma\xE7\xE3", "escola", "crian\xE7" "a", "l\xE1pis", "\xF4nibus", "guarda-chuva",
    "de",    "o",      "a",         "que",      "em",       "para",    "com",      "n\xE3o",
    "uma",   "os",     "se",        "mais",     "como",     "foi",     "j\xE1",    "tamb\xE9m",
    "informa\xE7\xE3o", "p\xFA" "blico", "m\xFAsica", "rel\xF3gio", "sa\xFA" "de", "ci\xEAncia",
};
const char* const kCapitalised[] = {"Lisboa", "Porto", "Bras\xEDlia", "\xC9vora", "Jo\xE3o", "Maria", "\xC1" "frica"};
const char* const kAllCapitals[] = {"ONU", "CPLP", "UE", "RTP", "SNS", "AVISO", "ATEN\xC7\xC3O"};
const char* const kNumbers[] = {"123", "1.000", "12,5", "3.14", "2026", "1\xBA", "2\xAA", "3os.", "(12)", "45%", "7"};
const char* const kPunctuation[] = {",", ".", ";", ":", "!", "?", " -", " (sic)", " \"cita\xE7\xE3o\""};

std::vector<std::string> makeText(int lines) {
    std::mt19937 random(21);
    auto pick = [&random](const auto& list) {
        return std::string(list[random() % (sizeof(list) / sizeof(list[0]))]);
    };
    std::vector<std::string> text;
    text.reserve(static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        std::string line = pick(kCapitalised);
        while (line.size() < 70) {
            const unsigned kind = random() % 20;
            line += ' ';
            if (kind < 13) line += pick(kWords);
            else if (kind < 15) line += pick(kNumbers);
            else if (kind < 17) line += pick(kCapitalised);
            else if (kind < 18) line += pick(kAllCapitals);
            else line += pick(kWords) + pick(kPunctuation);
        }
        text.push_back(line + ".");
    }
    return text;
}

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Best wall time of `reps` runs of a shell command; negative when it fails.
double timeCommand(const std::string& command, int reps) {
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        const auto start = SteadyClock::now();
        if (std::system(command.c_str()) != 0) return -1;
        best = std::min(best, secondsSince(start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int lines = 10000;
    int reps = 5;
    std::string table = "pt-pt-g1.utb";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--lines") lines = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--reps") reps = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--table") table = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s (--lines N, --reps N, --table NAME)\n", argv[i]);
            return 2;
        }
    }

    const std::vector<std::string> text = makeText(lines);
    double ours = 1e30;
    size_t cells = 0;
    for (int r = 0; r < reps; ++r) {
        cells = 0;
        const auto start = SteadyClock::now();
        for (const std::string& line : text) cells += oralix::translateToBraille(line).size();
        ours = std::min(ours, secondsSince(start));
    }
    std::printf("text: %d lines, %zu braille cells\n", lines, cells);
    std::printf("translateToBraille:   %10.0f lines/s  (%.4f s)\n", lines / ours, ours);

    const fs::path folder = fs::temp_directory_path() / ("braille-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path input = folder / "texto.txt";
    const fs::path empty = folder / "vazio.txt";
    {
        std::ofstream out(input, std::ios::binary);
        for (const std::string& line : text) out << oralix::cp1252ToUtf8(line) << '\n';
        std::ofstream{empty, std::ios::binary};
    }
    const std::string louis = "lou_translate --forward " + table + " < ";
    const double full = timeCommand(louis + input.string() + " > /dev/null", reps);
    const double startup = timeCommand(louis + empty.string() + " > /dev/null", reps);
    fs::remove_all(folder);
    if (full < 0 || startup < 0) {
        std::printf("lou_translate (%s): failed or not found (scripts/setup --bench installs liblouis)\n", table.c_str());
        return 1;
    }
    const double net = std::max(full - startup, 1e-9);
    std::printf("lou_translate %s: %10.0f lines/s  (%.4f s with start-up)\n", table.c_str(), lines / full, full);
    std::printf("lou_translate %s: %10.0f lines/s  (%.4f s without its %.4f s start-up)\n", table.c_str(), lines / net,
                net, startup);
    std::printf("ratio (ours / liblouis, lines/s): %.1fx with start-up, %.1fx without\n", full / ours, net / ours);
    return 0;
}
