// The letters of the Portuguese front end's texts: A-Z, a-z and the accented letters
// À Á Â Ã Ç É Ê Ì Í Ñ Ó Ô Õ Ù Ú Ü with their lower-case forms (Windows-1252).
#pragma once

namespace oralix::frontend {

inline bool isLetter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    switch (static_cast<unsigned char>(c) & ~0x20u) {
        case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC7: case 0xC9: case 0xCA: case 0xCC:
        case 0xCD: case 0xD1: case 0xD3: case 0xD4: case 0xD5: case 0xD9: case 0xDA: case 0xDC:
            return static_cast<unsigned char>(c) >= 0xC0;
        default:
            return false;
    }
}

}  // namespace oralix::frontend
