// Download throughput: a file of random bytes (200 MB) served on loopback by a server in this
// process (sendfile, so it is never the slow side), fetched by the real program (`roteirix
// --headless` running TRAZDAREDE with clicks off, so each 4096-byte block is written and followed
// by the console's key test) and by `curl -s -o FILE` of the same URL. Each fetch is a child
// process timed from its start to its end (wait4); the figure of each is the best and the median
// of --reps runs. The files fetched are compared with the one served, byte for byte. The peak
// resident memory of our download for a small (20 MB) and the large file shows whether it grows
// with the size of the download.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/http_download.h"
#include "platform/process.h"
#include "platform/process_starter.h"
#include "platform/program_folder.h"
#include "platform/unique_fd.h"

namespace {

using namespace oralix;
namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int64_t kMiB = 1 << 20;

// Writes `bytes` random bytes (a fixed seed: every run serves the same file).
bool writeRandomFile(const fs::path& path, int64_t bytes) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(18);
    std::vector<uint64_t> chunk(kMiB / sizeof(uint64_t));
    for (int64_t left = bytes; left > 0 && out;) {
        for (uint64_t& word : chunk) word = random();
        const auto size = static_cast<std::streamsize>(std::min<int64_t>(left, kMiB));
        out.write(reinterpret_cast<const char*>(chunk.data()), size);
        left -= size;
    }
    return static_cast<bool>(out);
}

// True when the two files hold the same bytes.
bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(kMiB), bb(kMiB);
    while (fa && fb) {
        fa.read(ba.data(), kMiB);
        fb.read(bb.data(), kMiB);
        if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(fa.gcount())) != 0)
            return false;
    }
    return fa.eof() && fb.eof();
}

// An HTTP/1.1 server on 127.0.0.1 answering GET of the paths it was given with the whole file
// (Content-Length, then sendfile from the page cache), anything else with 404. One connection at
// a time, in a thread of its own.
class FileServer {
public:
    explicit FileServer(std::map<std::string, fs::path> files) : files_(std::move(files)) {
        listener_.reset(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (!listener_.valid() || ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_.get(), 8) != 0 ||
            ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FileServer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    bool listening() const { return port_ != 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        while (!stopping_) {
            pollfd waiting{listener_.get(), POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            UniqueFd client(::accept(listener_.get(), nullptr, nullptr));
            if (client.valid()) answer(client.get());
        }
    }

    // Reads the request's head (a few seconds at most), then sends the answer.
    void answer(int client) {
        std::string request;
        char buffer[4096];
        const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && SteadyClock::now() < deadline) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
        }
        const size_t pathStart = request.find(' ');
        const size_t pathEnd = pathStart == std::string::npos ? std::string::npos : request.find(' ', pathStart + 1);
        const std::string path = pathEnd == std::string::npos ? "" : request.substr(pathStart + 1, pathEnd - pathStart - 1);
        const auto file = files_.find(path);
        UniqueFd body(file == files_.end() ? -1 : ::open(file->second.c_str(), O_RDONLY | O_CLOEXEC));
        if (!body.valid()) {
            writeAll(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        std::error_code error;
        const auto length = static_cast<int64_t>(fs::file_size(file->second, error));
        if (!writeAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  std::to_string(length) + "\r\nConnection: close\r\n\r\n"))
            return;
        off_t offset = 0;
        while (offset < length && !stopping_) {
            const ssize_t sent = ::sendfile(client, body.get(), &offset, static_cast<size_t>(length - offset));
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return;
        }
        ::shutdown(client, SHUT_WR);
    }

    std::map<std::string, fs::path> files_;
    UniqueFd listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// One child process, run to its end: its status, its wall time and its peak resident memory.
struct ChildRun {
    int status = -1;  // exit status, 128 + the signal, or -1 when it could not run
    double seconds = 0;
    double cpuSeconds = 0;  // user and system
    long maxRssKiB = 0;
    std::string error;
};

ChildRun runChild(const std::vector<std::string>& argv, const std::string& workingDir,
                  const std::vector<std::string>& environment, int outFd) {
    ProcessRequest request;
    request.program = argv.at(0);
    request.argv = argv;
    request.workingDir = workingDir;
    request.environment = environment;
    request.in = ChildStream::null();
    request.out = outFd >= 0 ? ChildStream::descriptor(outFd) : ChildStream::null();
    ChildRun run;
    const auto start = SteadyClock::now();
    const StartedProcess started = startProcess(request);
    if (started.pid < 0) {
        run.error = started.error;
        return run;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(started.pid, &status, 0, &usage) < 0)
        if (errno != EINTR) {
            run.error = std::strerror(errno);
            return run;
        }
    run.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.maxRssKiB = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The programs that fetch a file: `roteirix --headless` with TRAZDAREDE, download() alone, and curl.
class Programs {
public:
    Programs(fs::path work, std::string roteirix, std::string curl)
        : work_(std::move(work)), roteirix_(std::move(roteirix)), curl_(std::move(curl)),
          self_(programFolder() + "/download_throughput_bench") {
        environment_ = childEnvironment();
        environment_.push_back("ORALIX_HOME=" + (work_ / "home").string());
        fs::create_directories(work_ / "home");
    }

    bool haveCurl() const { return !curl_.empty(); }
    // Where our download lands (the script names it on drive C: of the scratch settings folder).
    fs::path oursFile() const { return work_ / "home" / "drive_c" / "baixado.bin"; }
    fs::path curlFile() const { return work_ / "curl.bin"; }
    fs::path aloneFile() const { return work_ / "alone.bin"; }

    // TRAZDAREDE with clicks off ("0"); the script then writes the result variable.
    ChildRun ours(const std::string& url) {
        std::error_code error;
        fs::remove(oursFile(), error);  // an existing file would be resumed
        const fs::path script = work_ / "baixa.txt";
        std::ofstream(script, std::ios::binary)
            << "trazdarede \"" << url << "\" \"C:\\baixado.bin\" \"0\" \"bench\" \"\" v\r\nescreve \"resultado \" v\r\n";
        const fs::path output = work_ / "saida.txt";
        UniqueFd out(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        ChildRun run = runChild({roteirix_, "--headless", "--audio", "none", script.string()}, work_.string(),
                                environment_, out.get());
        const std::string said = slurp(output);
        if (run.status == 0 && said.find("resultado 0") == std::string::npos) {
            run.status = -1;
            run.error = "the download failed: " + said;
        }
        return run;
    }

    // This benchmark as `--fetch URL FILE`, into aloneFile().
    ChildRun alone(const std::string& url) {
        std::error_code error;
        fs::remove(aloneFile(), error);
        return runChild({self_, "--fetch", url, aloneFile().string()}, work_.string(), environment_, -1);
    }

    // curl -s -o FILE URL, into curlFile().
    ChildRun curl(const std::string& url) {
        std::error_code error;
        fs::remove(curlFile(), error);
        return runChild({curl_, "-s", "-o", curlFile().string(), url}, work_.string(), environment_, -1);
    }
    // curl -s -o /dev/null URL: what the server gives a client that stores nothing.
    ChildRun curlDiscarding(const std::string& url) {
        return runChild({curl_, "-s", "-o", "/dev/null", url}, work_.string(), environment_, -1);
    }

private:
    fs::path work_;
    std::string roteirix_, curl_, self_;
    std::vector<std::string> environment_;
};

// The runs of one fetcher on one file.
struct Figures {
    std::vector<double> seconds, cpuSeconds;  // wall and processor time (user and system), one per run
    long maxRssKiB = 0;                       // the largest of the runs
    bool failed = false;

    void add(const ChildRun& run) {
        if (run.status != 0) {
            failed = true;
            return;
        }
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        maxRssKiB = std::max(maxRssKiB, run.maxRssKiB);
    }
    static double least(const std::vector<double>& values) {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    static double median(std::vector<double> values) {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    double rssMiB() const { return static_cast<double>(maxRssKiB) / 1024; }
};

// One program that fetches a URL: how to run it, and where the file it fetches lands (empty when
// it keeps nothing).
struct Fetcher {
    Fetcher(std::string name, std::function<ChildRun(const std::string& url)> fetch, fs::path stored)
        : name(std::move(name)), fetch(std::move(fetch)), stored(std::move(stored)) {}

    std::string name;
    std::function<ChildRun(const std::string& url)> fetch;
    fs::path stored;
    Figures large, small, tiny;
    double startUp = 0;  // the least time of fetching the tiny file: start-up, connection, script

    // MB per second, with and without the start-up.
    double rate(int64_t bytes, double seconds) const { return seconds > 0 ? static_cast<double>(bytes) / kMiB / seconds : 0; }
    double best(int64_t bytes) const { return rate(bytes, Figures::least(large.seconds)); }
    double median(int64_t bytes) const { return rate(bytes, Figures::median(large.seconds)); }
    double bestNet(int64_t bytes) const { return rate(bytes, Figures::least(large.seconds) - startUp); }
};

// Runs the fetcher on the URL, records the run, and compares what it stored with the file served
// (then removes it, so that no written-back data of one run slows the next).
bool fetchInto(Fetcher& fetcher, const std::string& url, Figures& figures, const fs::path& served) {
    const ChildRun run = fetcher.fetch(url);
    figures.add(run);
    if (run.status != 0) {
        std::printf("%s failed (status %d): %s\n", fetcher.name.c_str(), run.status, run.error.c_str());
        return false;
    }
    if (fetcher.stored.empty()) return true;
    const bool same = sameBytes(fetcher.stored, served);
    if (!same) std::printf("%s: the file fetched differs from the one served\n", fetcher.name.c_str());
    std::error_code error;
    fs::remove(fetcher.stored, error);
    return same;
}

// The benchmark run as `--fetch URL FILE`: download() of net/http_download.h alone, with no
// console (no key ever waits and testing for one costs nothing). The exit status is 0 when the
// download succeeded.
int fetchAlone(const std::string& url, const std::string& file) {
    DownloadRequest request;
    request.url = url;
    request.file = file;
    request.agent = "bench";
    DownloadHooks hooks;
    hooks.sayLine = [](const std::string& line) { std::fprintf(stderr, "download(): %s\n", line.c_str()); };
    hooks.nextKey = []() -> std::optional<int> { return std::nullopt; };
    return download(request, hooks).ok ? 0 : 1;
}

void usage() {
    std::fprintf(stderr,
                 "usage: download_throughput_bench [--reps N] [--size MB] [--small MB] [--roteirix PATH] [--curl PATH]\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--fetch") return fetchAlone(argv[2], argv[3]);
    int reps = 5;
    int64_t largeMiB = 200, smallMiB = 20;
    std::string roteirix = programFolder() + "/roteirix";
    std::string curl = ProcessLauncher().findOnPath("curl");
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        if (option == "--reps") reps = std::max(1, std::atoi(argv[++i]));
        else if (option == "--size") largeMiB = std::max(1, std::atoi(argv[++i]));
        else if (option == "--small") smallMiB = std::max(1, std::atoi(argv[++i]));
        else if (option == "--roteirix") roteirix = argv[++i];
        else if (option == "--curl") curl = argv[++i];
        else {
            usage();
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the server
    if (::access(roteirix.c_str(), X_OK) != 0) {
        std::printf("roteirix not found at %s (build it, or give --roteirix)\n", roteirix.c_str());
        return 1;
    }

    std::string folder = (fs::temp_directory_path() / "oralix-download-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = folder;
    const int64_t largeBytes = largeMiB * kMiB, smallBytes = smallMiB * kMiB;
    if (!writeRandomFile(work / "large.bin", largeBytes) || !writeRandomFile(work / "small.bin", smallBytes) ||
        !writeRandomFile(work / "tiny.bin", 4096)) {
        std::printf("cannot write the files to serve in %s\n", folder.c_str());
        fs::remove_all(work);
        return 1;
    }
    FileServer server({{"/large", work / "large.bin"}, {"/small", work / "small.bin"}, {"/tiny", work / "tiny.bin"}});
    if (!server.listening()) {
        std::printf("the loopback server cannot listen\n");
        fs::remove_all(work);
        return 1;
    }
    const std::string largeUrl = server.url("/large"), smallUrl = server.url("/small"), tinyUrl = server.url("/tiny");
    Programs programs(work, roteirix, curl);
    std::vector<Fetcher> fetchers;
    fetchers.emplace_back("ours: roteirix --headless, trazdarede", [&](const std::string& url) { return programs.ours(url); },
                          programs.oursFile());
    fetchers.emplace_back("ours: download() alone, no console", [&](const std::string& url) { return programs.alone(url); },
                          programs.aloneFile());
    if (programs.haveCurl()) {
        fetchers.emplace_back("curl -s -o FILE", [&](const std::string& url) { return programs.curl(url); }, programs.curlFile());
        fetchers.emplace_back("curl -s -o /dev/null (the server's pace)",
                              [&](const std::string& url) { return programs.curlDiscarding(url); }, fs::path());
    } else {
        std::printf("curl: not found (scripts/setup --bench installs it)\n");
    }

    std::printf("%lld MB of random bytes from a server on loopback, %d runs each (MB = 2^20 bytes)\n\n",
                static_cast<long long>(largeMiB), reps);
    bool fetchedWhole = true;
    // Warm-up: the page cache holds the served files, the programs are loaded once.
    for (Fetcher& fetcher : fetchers) {
        Figures unused;
        fetchInto(fetcher, largeUrl, unused, work / "large.bin");
    }
    // The fetchers take turns, so that a change of the machine's load touches them alike.
    for (int i = 0; i < reps; ++i) {
        for (Fetcher& fetcher : fetchers) {
            fetchedWhole = fetchInto(fetcher, largeUrl, fetcher.large, work / "large.bin") && fetchedWhole;
            fetchedWhole = fetchInto(fetcher, smallUrl, fetcher.small, work / "small.bin") && fetchedWhole;
            fetchedWhole = fetchInto(fetcher, tinyUrl, fetcher.tiny, work / "tiny.bin") && fetchedWhole;
        }
    }

    std::printf("%-42s %10s %10s %9s %10s %8s %8s\n", "", "best MB/s", "median", "start-up", "net MB/s", "CPU s", "peak RSS");
    for (Fetcher& fetcher : fetchers) {
        fetcher.startUp = Figures::least(fetcher.tiny.seconds);
        if (fetcher.large.seconds.empty()) {
            std::printf("%-42s no successful run\n", fetcher.name.c_str());
            continue;
        }
        std::printf("%-42s %10.1f %10.1f %8.3fs %10.1f %8.3f %6.1f MB\n", fetcher.name.c_str(), fetcher.best(largeBytes),
                    fetcher.median(largeBytes), fetcher.startUp, fetcher.bestNet(largeBytes),
                    Figures::least(fetcher.large.cpuSeconds), fetcher.large.rssMiB());
    }
    std::printf("\nevery fetch ended well with the bytes served: %s\n", fetchedWhole ? "yes" : "NO");

    const Fetcher& ours = fetchers[0];
    const Fetcher* peer = programs.haveCurl() ? &fetchers[2] : nullptr;  // curl -o FILE
    bool met = fetchedWhole && !ours.large.failed;
    if (peer && !peer->large.seconds.empty() && !ours.large.seconds.empty()) {
        const double ratio = ours.best(largeBytes) / peer->best(largeBytes);
        std::printf("throughput, ours/curl: %.2f best, %.2f median, %.2f net of start-up (target >= 0.8: %s)\n", ratio,
                    ours.median(largeBytes) / peer->median(largeBytes),
                    ours.bestNet(largeBytes) / peer->bestNet(largeBytes), ratio >= 0.8 ? "met" : "MISSED");
        met = met && ratio >= 0.8;
    }
    const double growth = ours.large.rssMiB() - ours.small.rssMiB();
    std::printf("peak RSS of our download: %.1f MB for %lld MB, %.1f MB for %lld MB: %+.1f MB (target < 8: %s)\n",
                ours.small.rssMiB(), static_cast<long long>(smallMiB), ours.large.rssMiB(), static_cast<long long>(largeMiB),
                growth, growth < 8 ? "met" : "MISSED");
    if (peer)
        std::printf("peak RSS of curl, for scale: %.1f MB for %lld MB, %.1f MB for %lld MB\n", peer->small.rssMiB(),
                    static_cast<long long>(smallMiB), peer->large.rssMiB(), static_cast<long long>(largeMiB));
    met = met && growth < 8;
    std::printf("All targets met: %s\n", met ? "yes" : "no");
    fs::remove_all(work);
    return fetchedWhole && !ours.large.failed ? 0 : 1;
}
