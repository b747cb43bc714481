// The enlarged echo as its users see it: a large copy of a text for low-vision users with one
// character marked, drawn by the line editor and used also by screen review and menus.
#pragma once

#include <string_view>

namespace oralix {

class EnlargedEcho {
public:
    virtual ~EnlargedEcho() = default;
    // Shows the text large, with the character before `cursor` (1-based) marked.
    virtual void draw(std::string_view text, int cursor) = 0;
    // Removes the echo so that the screen under it shows again.
    virtual void remove() = 0;
};

}  // namespace oralix
