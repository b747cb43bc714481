// The stress scan: the ending table, accents, the silent u and the edges.
#include <gtest/gtest.h>

#include "frontend/word_stress.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::wordStress;

struct StressCase {
    const char* word;  // UTF-8
    int place;
};

TEST(FrontEndWordStress, EndingsAccentsAndSilentU) {
    const StressCase cases[] = {
        // the examples of the scan's own description
        {"casa", 2}, {"café", 4}, {"aqui", 4}, {"rua", 2}, {"homem", 2}, {"jardim", 5}, {"papai", 4},
        // the last accented vowel wins whatever the ending; any case
        {"lâmpada", 2}, {"SOFÁ", 4}, {"ÁRVORE", 1}, {"órfão", 4}, {"três", 3},
        // final consonant, final u and i, diphthongs before a final vowel
        {"mar", 2}, {"luz", 2}, {"papel", 4}, {"tatu", 4}, {"mau", 2}, {"sai", 2}, {"pneu", 3},
        {"saudade", 5}, {"ruim", 3},
        // final s passed over; final -am, -em
        {"casas", 2}, {"falam", 2}, {"bem", 2}, {"bom", 2},
        // the silent u of gue gui que qui, and the u read as a vowel
        {"dengue", 2}, {"aquilo", 4}, {"guerra", 3}, {"quem", 3}, {"saques", 2}, {"seguir", 5}, {"qui", 3},
        {"água", 1},
        // "-ns" read as the "-m" it is the plural of
        {"homens", 2}, {"jardins", 5}, {"bens", 2}, {"viagens", 3}, {"atuns", 3},
        // an i between two vowels is a glide; only the vowel just before a final i joins it
        {"ideia", 3}, {"praia", 3}, {"apoio", 3}, {"cuia", 2}, {"passeiem", 5}, {"seguia", 5},
        {"passeei", 6}, {"rodeais", 5}, {"papai", 4},
        // a u before a final ai, ei, oi is a glide; before the final i alone it is stressed
        {"situei", 5}, {"espirituais", 9}, {"Uruguai", 6}, {"possui", 5},
        // an i or u after a vowel and closed by l m n r z is a syllable of its own; not so
        // before another consonant or a vowel
        {"rainha", 3}, {"moinho", 3}, {"Canoinhas", 5}, {"ainda", 2}, {"caindo", 3}, {"concluindo", 7},
        {"contribuinte", 9}, {"Coimbra", 3}, {"muito", 2}, {"gratuito", 5}, {"madeira", 4}, {"seguindo", 5},
        // no vowel at all; only letters the scan takes for vowels after the accents
        {"", 0}, {"brr", 0}, {"s", 0}, {"xyz", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(wordStress(feText(c.word)), c.place) << c.word;
}

}  // namespace
}  // namespace oralix::testing
