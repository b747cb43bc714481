// Files read at offsets on Windows: ReadFile with the offset in an OVERLAPPED, so that readers
// share no file position.
#include "platform/random_access_file.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

class WindowsRandomAccessFile : public RandomAccessFile {
public:
    WindowsRandomAccessFile(HANDLE file, uint64_t size) : file_(file), size_(size) {}
    ~WindowsRandomAccessFile() override { CloseHandle(file_); }
    WindowsRandomAccessFile(const WindowsRandomAccessFile&) = delete;
    WindowsRandomAccessFile& operator=(const WindowsRandomAccessFile&) = delete;
    uint64_t size() const override { return size_; }
    long readAt(uint64_t offset, char* buffer, size_t n) override {
        size_t done = 0;
        while (done < n) {
            const uint64_t at = offset + done;
            OVERLAPPED where{};
            where.Offset = static_cast<DWORD>(at);
            where.OffsetHigh = static_cast<DWORD>(at >> 32);
            const DWORD ask = n - done > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n - done);
            DWORD got = 0;
            if (!ReadFile(file_, buffer + done, ask, &got, &where)) {
                if (GetLastError() == ERROR_HANDLE_EOF) break;
                return done > 0 ? static_cast<long>(done) : -1;
            }
            if (got == 0) break;
            done += got;
        }
        return static_cast<long>(done);
    }

private:
    HANDLE file_;
    uint64_t size_;
};

}  // namespace

std::unique_ptr<RandomAccessFile> openRandomAccess(const std::string& path) {
    if (path.empty()) return nullptr;
    HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        CloseHandle(file);
        return nullptr;
    }
    return std::make_unique<WindowsRandomAccessFile>(file, static_cast<uint64_t>(size.QuadPart));
}

}  // namespace oralix
