// A small program the Windows process tests start: it shows what a child receives and does what
// its first word asks.
//   words       prints each word after this one as [word] on a line (UTF-8)
//   exit N      ends with exit code N
//   echo [TEXT] copies its input to its output, then writes TEXT on its error stream
//   wait        waits until its input ends (or is closed), then ends with 7
//   opened PATH as the program a document is opened with: waits 300 ms, then writes [PATH]
//               (UTF-8) to PATH + ".aberto", so that whoever waited for it can tell
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    if (argc < 2) return 100;
    const std::wstring what = argv[1];
    if (what == L"words") {
        for (int i = 2; i < argc; ++i) std::printf("[%s]\n", utf8(argv[i]).c_str());
        return 0;
    }
    if (what == L"opened" && argc > 2) {
        Sleep(300);
        FILE* out = _wfopen((std::wstring(argv[2]) + L".aberto").c_str(), L"wb");
        if (!out) return 102;
        std::fprintf(out, "[%s]\n", utf8(argv[2]).c_str());
        std::fclose(out);
        return 0;
    }
    if (what == L"exit" && argc > 2) return std::wcstol(argv[2], nullptr, 10);
    if (what == L"echo" || what == L"wait") {
        char buffer[4096];
        int n;
        while ((n = _read(0, buffer, sizeof buffer)) > 0)
            if (what == L"echo") {
                std::fwrite(buffer, 1, static_cast<size_t>(n), stdout);
                std::fflush(stdout);
            }
        if (what == L"wait") return 7;
        if (argc > 2) std::fputs(utf8(argv[2]).c_str(), stderr);
        return 0;
    }
    return 101;
}
