#include "engine/Engine.h"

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
    // The input box holds ten characters; the position marks have room for 64.
    chars_ = piecesOf(Word, 64);
    used_ = 0;
    // The words are not stored: the found list makes them again from what the search starts from.
    strFound.beginArrangements(Build, Word, blnShort);
    build_ = Build;
    build_.resize(Build.size() + 4 * chars_.size());
    buildLength_ = Build.size();
    quiet_ = recordsQuietly();
    yieldsToSkip_ = 0;
    statsNoted_ = false;
    shuffleFrom(0);
    showStats();
}

// Counts the word at the start of build_ and records it. While nothing but counting is left to
// FoundWord, the counting is done here.
inline void Engine::recordArrangement(std::size_t length)
{
    ++lngCounter;
    if (quiet_) {
        ++lngFound;
        strFound.addArrangements(1);
    } else {
        FoundWord(std::string_view(build_.data(), length));
        quiet_ = recordsQuietly();
    }
}

// A call of the search with one character left. Only a one-character input gets here; deeper
// searches make their last levels in shuffleTwo or shuffleThree.
void Engine::shuffleOne()
{
    if (!blnRunning)
        return;
    if (buildLength_ != 0 && blnShort)
        recordArrangement(buildLength_);
    const int i = std::countr_one(used_);
    std::memcpy(build_.data() + buildLength_, chars_[i].bytes, 4);
    recordArrangement(buildLength_ + chars_[i].length);
    yieldAfterWord();
    refreshStats();
}

// The word of build_'s first mark bytes followed by the pieces given (up to three, the rest
// null), recorded by FoundWord: the last levels build their words only when FoundWord needs
// them.
void Engine::recordTail(std::size_t mark, const Piece* a, const Piece* b, const Piece* c)
{
    char* const start = build_.data();
    char* at = start + mark;
    for (const Piece* p : {a, b, c}) {
        if (p == nullptr)
            break;
        std::memcpy(at, p->bytes, 4);
        at += p->length;
    }
    FoundWord(std::string_view(start, static_cast<std::size_t>(at - start)));
    quiet_ = recordsQuietly();
}

// A call of the search with three characters left, making its calls with two and one left in
// place, with the same counts, records, yields and refreshes: nearly every word comes from here.
// While FoundWord would only count, the words are counted and never built.
void Engine::shuffleThree()
{
    if (!blnRunning)
        return;
    const std::size_t mark = buildLength_;
    const std::uint64_t all = allPositions(chars_.size());
    std::uint64_t free = all & ~used_;
    Piece c[3];
    for (Piece& piece : c) {
        piece = chars_[std::countr_zero(free)];
        free &= free - 1;
    }
    // Words counted here and not yet added to the counters; the counters are brought up to date
    // before anything else can read them: a yield, FoundWord, a refresh (each follows a yield).
    std::int32_t pending = 0;
    const auto settle = [this, &pending] {
        lngCounter += pending;
        lngFound += pending;
        strFound.addArrangements(pending);
        pending = 0;
    };
    const auto record = [this, mark, &pending, &settle](const Piece* a, const Piece* b, const Piece* d) {
        if (quiet_) {
            ++pending;
        } else {
            settle();
            ++lngCounter;
            recordTail(mark, a, b, d);
        }
    };
    if (mark != 0 && blnShort)
        record(nullptr, nullptr, nullptr);
    // The other two of the three, in their order.
    static constexpr int kRest[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        // After a stop every call returns at once and the refreshes are skipped, so leaving
        // the loops changes nothing.
        if (!blnRunning)
            break;
        const Piece* const first = &c[i];
        if (blnShort)
            record(first, nullptr, nullptr);
        for (int round = 0; round < 2; ++round) {
            if (!blnRunning)
                break;
            const Piece* const second = &c[kRest[i][round]];
            const Piece* const third = &c[kRest[i][1 - round]];
            if (blnShort)
                record(first, second, nullptr);
            record(first, second, third);
            settle();
            yieldAfterWord();
            refreshStats();
        }
        refreshStats();
    }
    refreshStats();
}

// A call of the search with two characters left, with both of its calls for the last character
// made in place. Only a two-character input gets here; deeper searches end in shuffleThree.
void Engine::shuffleTwo()
{
    if (!blnRunning)
        return;
    const std::size_t mark = buildLength_;
    if (mark != 0 && blnShort)
        recordArrangement(mark);
    const std::uint64_t all = allPositions(chars_.size());
    const std::uint64_t free = all & ~used_;
    const Piece low = chars_[std::countr_zero(free)];
    const Piece high = chars_[std::countr_zero(free & (free - 1))];
    char* const end = build_.data() + mark;
    for (int round = 0; round < 2; ++round) {
        // After a stop every call returns at once and the refreshes below are skipped, so
        // leaving the loop changes nothing.
        if (!blnRunning)
            break;
        const Piece& first = round == 0 ? low : high;
        const Piece& second = round == 0 ? high : low;
        std::memcpy(end, first.bytes, 4);
        const std::size_t one = mark + first.length;
        if (blnShort)
            recordArrangement(one);
        std::memcpy(end + first.length, second.bytes, 4);
        recordArrangement(one + second.length);
        yieldAfterWord();
        refreshStats();
    }
    refreshStats();
}

void Engine::shuffleFrom(int placed)
{
    const int remaining = static_cast<int>(chars_.size()) - placed;
    if (remaining == 1) {
        shuffleOne();
        return;
    }
    if (remaining == 2) {
        shuffleTwo();
        return;
    }
    if (remaining == 3) {
        shuffleThree();
        return;
    }
    if (!blnRunning)
        return;
    if (buildLength_ != 0 && blnShort)
        recordArrangement(buildLength_);
    char* const end = build_.data() + buildLength_;
    const std::size_t mark = buildLength_;
    const std::uint64_t all = allPositions(chars_.size());
    for (std::uint64_t free = all & ~used_; free != 0; free &= free - 1) {
        const int i = std::countr_zero(free);
        std::memcpy(end, chars_[i].bytes, 4);
        buildLength_ = mark + chars_[i].length;
        used_ |= std::uint64_t{1} << i;
        if (remaining == 4)
            shuffleThree();
        else
            shuffleFrom(placed + 1);
        used_ &= ~(std::uint64_t{1} << i);
    }
    buildLength_ = mark;
    refreshStats();
}

} // namespace quilbex
