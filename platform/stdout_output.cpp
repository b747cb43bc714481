// Console output to the process's standard output, converted to UTF-8.
#include <cerrno>
#include <unistd.h>

#include "base/cp1252.h"
#include "platform/console_io.h"

namespace oralix {

namespace {
class StdoutOutput : public ConsoleOutput {
public:
    void write(std::string_view text) override {
        for (char c : text) appendCp1252AsUtf8(pending_, static_cast<unsigned char>(c));
        if (pending_.size() > 4096) flush();
    }
    void flush() override {
        std::string_view rest = pending_;
        while (!rest.empty()) {
            ssize_t n = ::write(1, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // output closed: drop what cannot be written
            rest.remove_prefix(static_cast<size_t>(n));
        }
        pending_.clear();
    }
    ~StdoutOutput() override { flush(); }

private:
    std::string pending_;
};
class NullOutput : public ConsoleOutput {
public:
    void write(std::string_view) override {}
    void flush() override {}
};
}  // namespace

std::unique_ptr<ConsoleOutput> makeStdoutOutput() { return std::make_unique<StdoutOutput>(); }
std::unique_ptr<ConsoleOutput> makeNullOutput() { return std::make_unique<NullOutput>(); }

}  // namespace oralix
