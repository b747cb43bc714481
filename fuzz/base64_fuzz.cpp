// The Base64 decoder: any bytes decode to at most three bytes for every four characters of the
// alphabet, the same whole and piece by piece; the bytes coded again, in lines or not, decode
// to the same bytes.
#include <algorithm>

#include "base/base64.h"
#include "fuzz/fuzz_check.h"

using namespace oralix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::asText(data, size);
    std::string whole = base64Decode(text);
    fuzz::check(whole.size() <= text.size() * 3 / 4, "no more bytes than the characters hold");

    // Pieces of lengths taken from the input itself.
    Base64Decoder decoder;
    std::string pieces;
    for (size_t at = 0, step = 1; at < text.size(); at += step, step = step % 7 + 1) decoder.add(text.substr(at, step), pieces);
    fuzz::check(pieces == whole, "pieces decode as the whole");
    fuzz::check(decoder.ended() == (text.find('=') != std::string_view::npos), "the fill ends the decoding");

    fuzz::check(base64Decode(base64Encode(whole)) == whole, "coded and decoded again");
    Base64Encoder lines(64);
    std::string coded;
    lines.add(whole, coded);
    lines.finish(coded);
    fuzz::check(base64Decode(coded) == whole, "coded in lines and decoded again");
    return 0;
}
