// Runs a clean-up when the scope ends, however it ends (a return, an exception): the one way
// to undo a temporary change instead of catching, cleaning and rethrowing.
#pragma once

#include <utility>

namespace oralix {

template <class Cleanup>
class ScopeGuard {
public:
    explicit ScopeGuard(Cleanup cleanup) : cleanup_(std::move(cleanup)) {}
    ~ScopeGuard() {
        if (active_) cleanup_();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    // The clean-up will not run.
    void dismiss() { active_ = false; }

private:
    Cleanup cleanup_;
    bool active_ = true;
};

}  // namespace oralix
