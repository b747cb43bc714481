// The input synthesiser of a program built or started without one: nothing can be sent, and
// missing() says so.
#pragma once

#include "platform/input_synth.h"

namespace oralix {

class UnavailableInput : public InputSynth {
public:
    bool available() override { return false; }
    std::string missing() const override { return "n\xE3o h\xE1 como gerar teclas e cliques para outros programas"; }
    void keyDown(int) override {}
    void keyUp(int) override {}
    std::optional<int> keyCodeFor(unsigned char) override { return std::nullopt; }
    std::optional<int> deadKeyCodeFor(unsigned char) override { return std::nullopt; }
    bool typeUnmapped(unsigned char) override { return false; }
    void mouseMove(ScreenPoint) override {}
    void mouseButton(bool) override {}
    std::optional<ScreenPoint> pointer() override { return std::nullopt; }
    void sleepMs(int) override {}
};

}  // namespace oralix
