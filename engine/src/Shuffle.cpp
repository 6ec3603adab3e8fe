#include "engine/Engine.h"

#include "engine/Utf8.h"

#include <bit>
#include <cstring>

namespace quilbex {

// Every arrangement of Word's characters after Build, depth first, taking the characters still
// to place left to right at every depth. Taking a character out of Word keeps the others in
// order, so "the characters still in Word" is the same as "the positions not used yet"; the
// recursion therefore marks positions instead of copying strings, with the same words, order,
// counts, yields and statistics refreshes. Word and Build come back as they went in.
void Engine::Shuffle(std::string& Word, std::string& Build)
{
    const auto pieces = utf8::split(Word);
    chars_.clear();
    // The input box holds ten characters; the position marks have room for 64.
    for (const auto& p : pieces) {
        if (chars_.size() == 64)
            break;
        Piece piece{};
        std::memcpy(piece.bytes, p.data(), p.size());
        piece.length = static_cast<unsigned char>(p.size());
        chars_.push_back(piece);
    }
    used_ = 0;
    // The words are not stored: the found list makes them again from what the search starts from.
    strFound.beginArrangements(Build, Word, blnShort);
    build_ = Build;
    build_.resize(Build.size() + 4 * chars_.size());
    buildLength_ = Build.size();
    shuffleFrom(0);
}

// A call of the search with one character left: the last character is placed, the word
// recorded, and the window gets its turn.
inline void Engine::shuffleLast()
{
    if (!blnRunning)
        return;
    if (buildLength_ != 0 && blnShort) {
        ++lngCounter;
        FoundWord(std::string_view(build_.data(), buildLength_));
    }
    const std::size_t mark = buildLength_;
    const int i = std::countr_one(used_);
    std::memcpy(build_.data() + mark, chars_[i].bytes, 4);
    buildLength_ = mark + chars_[i].length;
    ++lngCounter;
    FoundWord(std::string_view(build_.data(), buildLength_));
    buildLength_ = mark;
    host_.yield();
    if (blnStats && lngCounter % 10 == 0 && blnRunning)
        StatsUpdate();
}

void Engine::shuffleFrom(int placed)
{
    const int remaining = static_cast<int>(chars_.size()) - placed;
    if (remaining == 1) {
        shuffleLast();
        return;
    }
    if (!blnRunning)
        return;
    if (buildLength_ != 0 && blnShort) {
        ++lngCounter;
        FoundWord(std::string_view(build_.data(), buildLength_));
    }
    char* const end = build_.data() + buildLength_;
    const std::size_t mark = buildLength_;
    const std::uint64_t all = chars_.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << chars_.size()) - 1;
    for (std::uint64_t free = all & ~used_; free != 0; free &= free - 1) {
        const int i = std::countr_zero(free);
        std::memcpy(end, chars_[i].bytes, 4);
        buildLength_ = mark + chars_[i].length;
        used_ |= std::uint64_t{1} << i;
        // The last level is made here rather than by a call of its own: most calls are of that level.
        if (remaining == 2)
            shuffleLast();
        else
            shuffleFrom(placed + 1);
        used_ &= ~(std::uint64_t{1} << i);
    }
    buildLength_ = mark;
    if (blnStats && lngCounter % 10 == 0 && blnRunning)
        StatsUpdate();
}

} // namespace quilbex
