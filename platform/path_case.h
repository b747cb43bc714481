// Host paths found the way Windows finds names: without regard to the case of their letters.
#pragma once

#include <string>

namespace oralix {

// The existing path that equals `hostPath` when the case of ASCII letters is ignored (the exact
// path first, then each missing part looked up in its folder); empty when there is none.
std::string findPathIgnoringCase(const std::string& hostPath);

}  // namespace oralix
