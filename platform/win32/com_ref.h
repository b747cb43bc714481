// A COM interface pointer released when it goes, and the wording of a failed COM call.
#pragma once

#include <cstdio>
#include <string>

namespace oralix {

template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // For the call that hands out the interface.
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

// "0x8004...": a call's answer (HRESULT) as Windows' documents write it.
inline std::string resultCode(long result) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(result));
    return hex;
}

// "CALL falhou (0x8004...)": what a failed call answered.
inline std::string failedCall(const char* call, long result) { return std::string(call) + " falhou (" + resultCode(result) + ")"; }

}  // namespace oralix
