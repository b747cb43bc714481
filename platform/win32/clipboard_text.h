// Text on the Windows clipboard (CF_UNICODETEXT), Windows-1252 on this side: the one way the
// console's window and the desktop clipboard of a run without it put and read clipboard text.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace oralix {

// Puts the text (up to its first zero byte) on the clipboard, as the window `owner`'s; the empty
// text when done, else why not (Portuguese, Windows-1252). Another program holding the clipboard
// is waited for a moment.
std::string putClipboardTextOf(HWND owner, std::string_view text);

// The clipboard's text; nothing when it holds none, or when it could not be opened, and then
// `failure` says why (it is left empty otherwise).
std::optional<std::string> readClipboardText(std::string& failure);

}  // namespace oralix
