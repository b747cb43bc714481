// The braille display through BrlAPI, the client library of the brltty daemon that drives the
// user's display. The daemon is found as BrlAPI finds it (BRLAPI_HOST, BRLAPI_AUTH, else the
// local socket).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/braille_display.h"

namespace oralix {

// Connects to brltty and takes its display for the whole screen. nullptr when there is none,
// with the reason (UTF-8, for standard error) in `reason`: brltty is not reachable, does not
// answer within `timeoutMs`, has no display, or another client (a screen reader) holds it.
// `noDaemon` is set when no brltty runs where BrlAPI looks by default (BRLAPI_HOST unset) and
// none is installed: a machine with no braille set up, where there is nothing to tell.
std::unique_ptr<BrailleDisplay> brailleOpen(std::string& reason, bool& noDaemon, int timeoutMs = 3000);

// True when BRLAPI_HOST names a daemon: the user has asked for braille there.
bool brailleHostNamed();

// A BrlAPI key code as the console's display key.
BrailleKey brailleKeyFromBrlapi(uint64_t code);

}  // namespace oralix
