// Accessibility roles as scripts see them: the role codes of Windows' accessibility interface
// (push button 43, check button 44, ...), their Portuguese texts, and the AT-SPI roles mapped
// onto those codes by AT-SPI's role names, so that a script reads the same codes on any desktop.
#pragma once

#include <string_view>

namespace oralix {

// Role codes with a meaning of their own here.
constexpr int kRoleNone = 0;     // an object without a role: nothing more is read from it
constexpr int kRoleClient = 10;  // the code of a role that has no closer match

// The role code for an AT-SPI role name as atspi_role_get_name gives it ("push button",
// "check box"; a hyphen counts as a blank). "invalid" gives 0; a name not in the table the
// client code 10.
int roleCodeForAtspiRole(std::string_view name);

// The Portuguese text for a role code (Windows-1252); empty for 0 and for unknown codes.
std::string_view roleText(int code);

}  // namespace oralix
