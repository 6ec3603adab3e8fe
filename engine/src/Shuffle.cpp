#include "engine/Engine.h"

#include "engine/Utf8.h"

namespace quilbex {

// Every arrangement of Word's characters after Build, depth first, taking the characters still
// to place left to right at every depth. Taking a character out of Word keeps the others in
// order, so "the characters still in Word" is the same as "the positions not used yet"; the
// recursion therefore marks positions instead of copying strings, with the same words, order,
// counts, yields and statistics refreshes.
void Engine::Shuffle(std::string& Word, std::string& Build)
{
    chars_ = utf8::split(Word);
    used_.assign(chars_.size(), false);
    build_ = Build;
    shuffleFrom(0);
}

void Engine::shuffleFrom(int placed)
{
    if (!blnRunning)
        return;
    const int remaining = static_cast<int>(chars_.size()) - placed;
    if (!build_.empty() && blnShort) {
        ++lngCounter;
        FoundWord(build_);
    }
    if (remaining == 1) {
        std::size_t i = 0;
        while (used_[i])
            ++i;
        const std::size_t mark = build_.size();
        build_ += chars_[i];
        ++lngCounter;
        FoundWord(build_);
        build_.resize(mark);
        host_.yield();
    } else {
        const std::size_t mark = build_.size();
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            if (used_[i])
                continue;
            build_ += chars_[i];
            used_[i] = true;
            shuffleFrom(placed + 1);
            used_[i] = false;
            build_.resize(mark);
        }
    }
    if (blnStats && lngCounter % 10 == 0 && blnRunning)
        StatsUpdate();
}

} // namespace quilbex
