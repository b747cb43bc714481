// The front end's tokens: the normalised text cut into words and signs, each line written
// "[class]text". A word's class comes from the key table ("XX" when the word is not there); a
// sign's class is the sign doubled ("[,,],"), and a run of two or more dots is the one token
// "[.-].". The list starts with the boundary "[--]", and one follows every token that ends a
// sentence (". ! ?").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/prosody_config.h"

namespace oralix::frontend {

std::vector<std::string> tokenize(std::string_view normalisedText, const ProsodyConfig& config);

}  // namespace oralix::frontend
