// The handlers of the channel, file and folder commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oralix {

class System;

// Why a file command failed, followed by the file's name as the script wrote it.
inline constexpr std::string_view kFileUnreadable = "arquivo n\xE3o encontrado ou ileg\xEDvel: ";
inline constexpr std::string_view kFileUnwritable = "o arquivo n\xE3o pode ser criado nem escrito: ";

bool cmdAbre(System& sys, std::string_view rest, int arg);
bool cmdFecha(System& sys, std::string_view rest, int arg);
bool cmdCheca(System& sys, std::string_view rest, int arg);
bool cmdRemove(System& sys, std::string_view rest, int arg);
bool cmdRenomeia(System& sys, std::string_view rest, int arg);
bool cmdReplica(System& sys, std::string_view rest, int arg);
bool cmdDir(System& sys, std::string_view rest, int arg);
bool cmdBusca(System& sys, std::string_view rest, int arg);
bool cmdTamarq(System& sys, std::string_view rest, int arg);
bool cmdHtamarq(System& sys, std::string_view rest, int arg);

// The readable size text of HTAMARQ: "1,50KB", "500,00 B", with the given decimal separator.
std::string readableSize(int64_t bytes, std::string_view decimalSeparator);
// The decimal separator of the user's numbers (Windows-1252), looked up once.
class System;
const std::string& userDecimalSeparator(System& sys);

}  // namespace oralix
