// Console output to the process's standard output, converted to UTF-8.
#include "base/cp1252.h"
#include "platform/console_io.h"
#include "platform/unique_fd.h"

namespace oralix {

namespace {
class StdoutOutput : public ConsoleOutput {
public:
    void write(std::string_view text) override {
        for (char c : text) appendCp1252AsUtf8(pending_, static_cast<unsigned char>(c));
        if (pending_.size() > 4096) flush();
    }
    void flush() override {
        // Output closed: what cannot be written is dropped.
        (void)writeAll(1, pending_);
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
