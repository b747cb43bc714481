// Small voices made up for the engine's tests: each phone is a silence, a harmonic tone at the
// voice's default pitch with a pitch mark on every period's peak, or a noise with a mark every
// 80 samples, so that what the engine does to pitch, durations and noise can be measured
// against exactly known sources.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "psola/voice_file.h"

namespace oralix {

enum class MadeUpKind { Silence, Tone, BrightTone, Noise };

struct MadeUpPhone {
    MadeUpKind kind = MadeUpKind::Silence;
    uint32_t samples = 800;  // its half of a diphone
};

// The diphone "first-second" of two made-up phones; the tone's period is 16000 / pitchHz.
inline DiphoneRecord madeUpDiphone(const std::string& first, const MadeUpPhone& a, const std::string& second,
                                   const MadeUpPhone& b, uint32_t pitchHz, double level = 3000) {
    DiphoneRecord d;
    d.name = first + "-" + second;
    d.middle = a.samples;
    uint32_t period = 16000 / pitchHz;
    std::mt19937 noise(static_cast<uint32_t>(std::hash<std::string>()(d.name) & 0xFFFFFFFF));
    for (int part = 0; part < 2; ++part) {
        const MadeUpPhone& p = part == 0 ? a : b;
        uint32_t from = part == 0 ? 0 : a.samples;
        uint32_t to = from + p.samples;
        bool voiced = p.kind == MadeUpKind::Tone || p.kind == MadeUpKind::BrightTone;
        // Voiced marks on the peaks, counted from the diphone's start; others every 80 samples.
        uint32_t mark = voiced ? (from + period - 1) / period * period : from;
        for (; mark < to; mark += voiced ? period : kUnvoicedMarkStep)
            if (d.marks.empty() || mark > d.marks.back().position) d.marks.push_back({mark, voiced});
        for (uint32_t n = from; n < to; ++n) {
            double v = 0;
            if (voiced)
                for (int h = 1; h <= 8; ++h) {
                    double weight = p.kind == MadeUpKind::Tone ? 1.0 / h : (h % 2 ? 0.3 : 1.0) / std::sqrt(h);
                    v += weight * std::cos(2 * std::numbers::pi * h * n / period);
                }
            else if (p.kind == MadeUpKind::Noise)
                v = std::uniform_real_distribution<double>(-1, 1)(noise);
            d.samples.push_back(static_cast<int16_t>(std::lround(level * v)));
        }
    }
    return d;
}

// Every diphone between the given phones, written to a voice file's bytes.
inline std::string madeUpVoiceBytes(const std::map<std::string, MadeUpPhone>& phones, uint32_t pitchHz = 100,
                                    const std::vector<std::string>& leaveOut = {}, double level = 3000) {
    std::vector<DiphoneRecord> records;
    for (const auto& [a, pa] : phones)
        for (const auto& [b, pb] : phones) {
            if (std::find(leaveOut.begin(), leaveOut.end(), a + "-" + b) != leaveOut.end()) continue;
            records.push_back(madeUpDiphone(a, pa, b, pb, pitchHz, level));
        }
    std::string bytes, reason;
    if (!writeVoiceFile(16000, pitchHz, std::move(records), bytes, reason)) return {};
    return bytes;
}

// The phones of most tests: a silence, two vowels of different colour, a nasal, a fricative.
inline std::map<std::string, MadeUpPhone> madeUpPhones() {
    return {{"_", {MadeUpKind::Silence, 800}},
            {"a", {MadeUpKind::Tone, 1200}},
            {"i", {MadeUpKind::BrightTone, 1000}},
            {"m", {MadeUpKind::Tone, 600}},
            {"s", {MadeUpKind::Noise, 700}}};
}

}  // namespace oralix
