// Host paths found the way Windows finds names: without regard to the case of their letters
// (the folding rule of base/name_match.h over the host's UTF-8 names).
#pragma once

#include <string>
#include <string_view>

namespace oralix {

// The name of the entry of `folder` that equals `name` without regard to case: the exact name
// when it exists, else the first such entry in name order; empty when there is none.
std::string entryIgnoringCase(const std::string& folder, std::string_view name);

// The existing path that equals `hostPath` without regard to case (the exact path first, then
// each missing part looked up in its folder); empty when there is none.
std::string findPathIgnoringCase(const std::string& hostPath);

}  // namespace oralix
