#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quilbex::utf8 {

// A "character" is one Unicode code point. Bytes that do not form valid UTF-8 count as one
// character each, so nothing ever splits or crashes on them; they just never match real letters.

// Length in bytes of the character that starts at s[i] (1 for an invalid byte).
std::size_t charLength(std::string_view s, std::size_t i);

// The code point at s[i], with its byte length in *len. An invalid byte decodes to
// 0x110000 + byte, a value no valid character has.
char32_t decode(std::string_view s, std::size_t i, std::size_t* len);

// Number of characters in s.
std::size_t count(std::string_view s);

// Byte length of the first n characters of s (all of s when it holds fewer).
std::size_t prefixBytes(std::string_view s, std::size_t n);

// s split into its characters, each a short byte string.
std::vector<std::string> split(std::string_view s);

} // namespace quilbex::utf8
