// The Windows build's families that have no Win32 implementation yet answer as a machine without
// the facility does; this is the one wording of why, and the one way to say it on standard error.
#pragma once

#include <string>
#include <string_view>

namespace oralix {

// "WHAT ainda não existe nesta versão para Windows" (Windows-1252), for a facility's missing().
std::string notYetOnWindows(std::string_view what);

// Says notYetOnWindows(what) once per run on standard error (UTF-8), for the families whose
// callers have no other way to tell the user.
void sayNotYetOnWindowsOnce(std::string_view what);

// Says a text (Windows-1252) once per run on standard error (UTF-8, the program's name in
// front): why a facility the program goes on without (the sound device, say) did not start.
void sayOnceOnStandardError(std::string_view text);

}  // namespace oralix
