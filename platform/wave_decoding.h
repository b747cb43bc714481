// RIFF WAVE media files decoded by the program itself, for the systems whose own decoders are
// not asked for WAV: integer PCM of 8, 16, 24 or 32 bits and floating point of 32 or 64 bits,
// in any channel count the program plays, to the 16-bit samples `toca` and `mci` play.
#pragma once

#include <string>
#include <string_view>

#include "platform/sound_file.h"

namespace oralix {

// Whether the bytes begin as a RIFF WAVE file does (the other formats go to other decoders).
bool looksLikeWave(std::string_view head);

// Decodes a whole WAV file's bytes. False with the reason (Windows-1252) when they are no wave
// the program plays or when the data chunk is cut short by the end of the file.
bool decodeWaveBytes(std::string_view bytes, DecodedSound& out, std::string& reason);

}  // namespace oralix
