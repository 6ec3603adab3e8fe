#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quilbex {

// One character of an arrangement, kept as its UTF-8 bytes so a word is built by copying four
// bytes at a time whatever the character's length.
struct Piece
{
    char bytes[4];
    std::uint8_t length;
};

// The characters of s as pieces, at most most of them (the walks mark positions in 64 bits).
std::vector<Piece> piecesOf(std::string_view s, std::size_t most = 64);

// A mask with one bit for each of the first n positions (n at most 64).
constexpr std::uint64_t allPositions(std::size_t n)
{
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

} // namespace quilbex
