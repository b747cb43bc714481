// What the file and binary-buffer commands keep between commands: the byte buffer and its
// binary output file, the folder search, and the decimal separator of readable file sizes.
#pragma once

#include <memory>
#include <string>

#include "engine/byte_buffer.h"
#include "engine/directory_search.h"
#include "platform/file_system.h"

namespace oralix {

struct FileCommandState {
    ByteBuffer bytes;
    std::unique_ptr<HostFile> binaryFile;  // open between CRIABIN and FECHABIN
    DirectorySearch search;
    // The decimal separator of HTAMARQ (Windows-1252); empty until first needed, when the
    // user's locale gives it. Tests set it.
    std::string decimalSeparator;
};

}  // namespace oralix
