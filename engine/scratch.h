// Reusable text buffers for handlers. A lease takes the next free buffer of a stack and gives it
// back when it ends, so the buffers keep their capacity and a running script stops allocating
// once every buffer has grown to the texts it handles.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace oralix {

class ScratchPool {
public:
    std::string& take() {
        if (used_ == buffers_.size()) grow();
        std::string& s = *buffers_[used_++];
        s.clear();
        return s;
    }
    void give() { --used_; }

private:
    // Kept out of take() so that take() stays small enough to be inlined into every handler.
    [[gnu::noinline]] void grow() { buffers_.push_back(std::make_unique<std::string>()); }

    std::vector<std::unique_ptr<std::string>> buffers_;
    size_t used_ = 0;
};

class ScratchText {
public:
    explicit ScratchText(ScratchPool& pool) : pool_(pool), text_(pool.take()) {}
    ~ScratchText() { pool_.give(); }
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;
    std::string& operator*() { return text_; }
    std::string* operator->() { return &text_; }

private:
    ScratchPool& pool_;
    std::string& text_;
};

}  // namespace oralix
