// The natural voice's front end as a reader of single words for voice_agreement.
#pragma once

#include "synth/voice_agreement.h"

namespace oralix {

// Reads portug.nrl and portug.exc from the folder; each word is then read as a token of its
// own through the exceptions, the stress and the letter rules (the phoneme list of the token).
bool openFrontEndWords(Files& files, const std::string& folder, CommonReader& reader, std::string& failure);

}  // namespace oralix
