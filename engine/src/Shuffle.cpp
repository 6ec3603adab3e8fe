#include "engine/Engine.h"

#include "engine/Utf8.h"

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
    for (const auto& p : pieces) {
        Piece piece{};
        std::memcpy(piece.bytes, p.data(), p.size());
        piece.length = static_cast<unsigned char>(p.size());
        chars_.push_back(piece);
    }
    used_.assign(chars_.size(), false);
    // The word is built right after a CR LF, so recording it is a single copy.
    build_.assign("\r\n");
    build_ += Build;
    build_.resize(2 + Build.size() + 4 * chars_.size());
    buildLength_ = Build.size();
    shuffleFrom(0);
}

void Engine::recordBuild()
{
    if (runDiscarded_ || closed_)
        return;
    const char* word = build_.data() + 2;
    ++lngFound;
    strFound.addAfterLineBreak(word, buildLength_);
    if (blnTextOutput && !txtOutput.Text.isFull()) {
        txtOutput.Text.append(std::string_view(word, buildLength_));
        txtOutput.Text.append("\r\n");
    }
}

void Engine::shuffleFrom(int placed)
{
    if (!blnRunning)
        return;
    const int remaining = static_cast<int>(chars_.size()) - placed;
    if (buildLength_ != 0 && blnShort) {
        ++lngCounter;
        recordBuild();
    }
    char* const end = build_.data() + 2 + buildLength_;
    const std::size_t mark = buildLength_;
    if (remaining == 1) {
        std::size_t i = 0;
        while (used_[i])
            ++i;
        std::memcpy(end, chars_[i].bytes, 4);
        buildLength_ += chars_[i].length;
        ++lngCounter;
        recordBuild();
        buildLength_ = mark;
        host_.yield();
    } else {
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            if (used_[i])
                continue;
            std::memcpy(end, chars_[i].bytes, 4);
            buildLength_ = mark + chars_[i].length;
            used_[i] = true;
            shuffleFrom(placed + 1);
            used_[i] = false;
        }
        buildLength_ = mark;
    }
    if (blnStats && lngCounter % 10 == 0 && blnRunning)
        StatsUpdate();
}

} // namespace quilbex
