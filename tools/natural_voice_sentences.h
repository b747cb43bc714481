// The natural voice as a speaker of whole sentences for voice_joins --natural: the front end
// over the data folder's files, and the synthesis engine over its voice file.
#pragma once

#include "synth/voice_joins.h"

namespace oralix {

// Reads br4 and the portug data files from the folder. Each sentence then goes through the
// front end, whose lines the engine speaks; the joins are the centres of the phones and the
// edges of the silences and of the utterance, and the figures are the engine's own measure.
bool openNaturalVoiceSentences(Files& files, const std::string& folder, NaturalSpeaker& speaker, std::string& failure);

}  // namespace oralix
