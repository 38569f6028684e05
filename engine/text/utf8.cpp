/*
 * Decodes one UTF-8 sequence per call: the lead byte gives the length, the first payload bits and
 * the smallest value that length may encode, and the continuation bytes then add six bits each.
 */
#include "engine/text/utf8.h"

namespace engine {

// The caller keeps index below text.size(): the lead byte is read without a check.
char32_t DecodeUtf8(std::string_view text, size_t& index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    int length = 0;
    char32_t codepoint = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codepoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codepoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codepoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++index;
        return kReplacementCharacter;
    }
    if (index + length > text.size()) {
        ++index;
        return kReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[index + i]);
        if ((next & 0xC0) != 0x80) {
            ++index;
            return kReplacementCharacter;
        }
        // E2 82 AC builds up as 0x2, then 0x82, then 0x20AC, which passes the three-byte minimum
        // of 0x800.
        codepoint = (codepoint << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the Unicode range are not characters.
    if (codepoint < minimum || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
        ++index;
        return kReplacementCharacter;
    }
    index += length;
    return codepoint;
}

}  // namespace engine
