/*
 * Decodes UTF-8 one character at a time, and counts, skips or splits strings by character. A bad
 * lead byte, a truncated, overlong or surrogate sequence, or a value past 0x10FFFF is taken as a
 * single byte. It decodes to 0x110000 plus that byte, above every code point, so callers can tell
 * it apart while every byte still falls into some character.
 */
#include "engine/Utf8.h"

namespace quilbex::utf8 {

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

char32_t decode(std::string_view s, std::size_t i, std::size_t* len)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    const char32_t invalid = 0x110000 + b0;
    *len = 1;
    if (b0 < 0x80)
        return b0;
    std::size_t n;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return invalid;
    }
    // A sequence cut off by the end of the string is one invalid byte.
    if (i + n > s.size())
        return invalid;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b))
            return invalid;
        // For C3 A9 the lead gives 0x03, and (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms fail here: C0 80 decodes to 0, below the two-byte minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return invalid;
    *len = n;
    return cp;
}

std::size_t charLength(std::string_view s, std::size_t i)
{
    // ASCII is taken without a full decode.
    if (static_cast<unsigned char>(s[i]) < 0x80)
        return 1;
    std::size_t len;
    decode(s, i, &len);
    return len;
}

std::size_t count(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += charLength(s, i))
        ++n;
    return n;
}

std::size_t prefixBytes(std::string_view s, std::size_t n)
{
    std::size_t i = 0;
    // Stops at the end of s when it holds fewer than n characters, returning s.size().
    for (; n > 0 && i < s.size(); --n)
        i += charLength(s, i);
    return i;
}

std::vector<std::string> split(std::string_view s)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = charLength(s, i);
        out.emplace_back(s.substr(i, len));
        i += len;
    }
    return out;
}

} // namespace quilbex::utf8
