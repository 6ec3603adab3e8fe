/*
 * Cuts a string into at most `most` characters, each kept as its UTF-8 bytes and byte length; a
 * byte that begins no valid character becomes a one-byte piece.
 */
#include "engine/Piece.h"

#include "engine/Utf8.h"

#include <cstring>

namespace quilbex {

std::vector<Piece> piecesOf(std::string_view s, std::size_t most)
{
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < s.size() && pieces.size() < most;) {
        const std::size_t len = utf8::charLength(s, i);
        // Value-initialised, so the bytes past length are zero when a caller copies all four.
        Piece piece{};
        std::memcpy(piece.bytes, s.data() + i, len);
        piece.length = static_cast<std::uint8_t>(len);
        pieces.push_back(piece);
        i += len;
    }
    return pieces;
}

} // namespace quilbex
