#include "engine/Dictionary.h"

#include "LoadSteps.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quilbex {

namespace {

// The most lines a text of that many bytes can hold: every line but the last has a terminator.
std::size_t maxLinesIn(std::size_t textBytes)
{
    return textBytes / 2 + 1;
}

// Gives memory back a step at a time, calling between() after each step.
void releaseInSteps(ReservedMemory& memory, const std::function<bool()>& between)
{
    while (between && memory.committed() > kReleaseStepBytes) {
        memory.trim(memory.committed() - kReleaseStepBytes);
        between();
    }
    memory.release();
}

} // namespace

Dictionary::Dictionary(Dictionary&& other) noexcept
    : text_(std::move(other.text_))
    , textUsed_(std::exchange(other.textUsed_, 0))
    , lines_(std::move(other.lines_))
    , lineCount_(std::exchange(other.lineCount_, 0))
    , bucketCounts_(std::exchange(other.bucketCounts_, {}))
    , lastLetter_(std::exchange(other.lastLetter_, 0))
    , lettersInOrder_(std::exchange(other.lettersInOrder_, true))
    , firstOther_(std::exchange(other.firstOther_, kNone))
{
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept
{
    if (this != &other) {
        text_ = std::move(other.text_);
        textUsed_ = std::exchange(other.textUsed_, 0);
        lines_ = std::move(other.lines_);
        lineCount_ = std::exchange(other.lineCount_, 0);
        bucketCounts_ = std::exchange(other.bucketCounts_, {});
        lastLetter_ = std::exchange(other.lastLetter_, 0);
        lettersInOrder_ = std::exchange(other.lettersInOrder_, true);
        firstOther_ = std::exchange(other.firstOther_, kNone);
    }
    return *this;
}

void Dictionary::clear()
{
    *this = Dictionary();
}

bool Dictionary::releaseSome(std::size_t bytes)
{
    // The list is empty from the first call on; its pages go back from the end, lines first.
    lineCount_ = 0;
    textUsed_ = 0;
    bucketCounts_ = {};
    for (ReservedMemory* memory : {&lines_, &text_}) {
        // Address space never committed costs nothing to give back.
        if (memory->committed() <= bytes) {
            bytes -= memory->committed();
            memory->release();
        } else {
            memory->trim(memory->committed() - bytes);
            return false;
        }
    }
    clear();
    return true;
}

bool Dictionary::reserveFor(std::size_t textBytes)
{
    // One byte more than the text may hold, so that a read can tell a file too large.
    if (text_.reserve(textBytes + 1) && lines_.reserve(maxLinesIn(textBytes) * sizeof(Line)))
        return true;
    text_.release();
    lines_.release();
    return false;
}

bool Dictionary::addLine(std::string_view line)
{
    if (line.empty())
        return true;
    if (text_.reserved() == 0 && !reserveFor(kMaxTextBytes))
        return false;
    // A line end follows every line, as in a file, so the lines can always be found again in
    // the text alone.
    if (line.size() >= kMaxTextBytes - textUsed_ || line.find_first_of("\r\n") != std::string_view::npos)
        return false;
    const std::size_t textEnd = textUsed_ + line.size() + 1;
    if (!text_.commit(std::min(std::max(textEnd, text_.committed() + kStepBytes), text_.reserved())) ||
        !lines_.commit(
            std::min(std::max((lineCount_ + 1) * sizeof(Line), lines_.committed() + kStepBytes), lines_.reserved())))
        return false;
    std::memcpy(text_.data() + textUsed_, line.data(), line.size());
    text_.data()[textEnd - 1] = '\n';
    lines()[lineCount_++] = {static_cast<std::uint32_t>(textUsed_), static_cast<std::uint32_t>(line.size())};
    textUsed_ = textEnd;
    noteBucket(bucketOf(line));
    return true;
}

void Dictionary::trimToFit()
{
    text_.trim(textUsed_);
    lines_.trim(lineCount_ * sizeof(Line));
}

bool Dictionary::groupByFirstLetter(std::array<std::int32_t, 27>& index, const std::function<bool()>& goOn)
{
    std::array<std::size_t, 27> start{};
    std::size_t pos = 0;
    for (int k = 0; k < 27; ++k) {
        start[k] = pos;
        pos += bucketCounts_[k];
    }
    bool done = true;
    const bool othersAmongLetters = firstOther_ != kNone && firstOther_ < start[26];
    // Other lines among letters in order move aside while the letters close up, where they are
    // few; otherwise the whole list is regrouped from its text, which takes no memory at all.
    if (!lettersInOrder_ || (othersAmongLetters && bucketCounts_[26] * sizeof(Line) > kAsideBytes))
        done = sortLines(start, goOn);
    else if (othersAmongLetters)
        done = moveOthersLast(start, goOn);
    if (!done)
        return false;
    lettersInOrder_ = true;
    lastLetter_ = 0;
    for (int k = 0; k < 26; ++k) {
        if (bucketCounts_[k] > 0)
            lastLetter_ = k;
    }
    firstOther_ = bucketCounts_[26] > 0 ? start[26] : kNone;
    for (int k = 0; k < 27; ++k)
        index[k] = static_cast<std::int32_t>(start[k]);
    return true;
}

// Cut short in file order: the first lines placed are kept and the text past them dropped.
void Dictionary::keepFirst(std::size_t lines, std::uint32_t textEnd)
{
    lineCount_ = lines;
    textUsed_ = textEnd;
    trimToFit();
}

// Letters out of order: a stable counting sort. Every line stands in the text with a line end
// after it, in file order, so the records can be made again from the text straight into their
// grouped places, over the old ones: regrouping needs no memory beyond the list's own.
bool Dictionary::sortLines(std::array<std::size_t, 27>& start, const std::function<bool()>& goOn)
{
    Line* out = lines();
    const char* text = text_.data();
    const std::size_t end = textUsed_;
    std::array<std::size_t, 27> next = start;
    std::size_t placed = 0;
    std::size_t at = 0;
    while (placed < lineCount_) {
        const std::size_t stepEnd = std::min(lineCount_, placed + kGroupStepLines);
        for (; placed < stepEnd; ++placed) {
            while (at < end && (text[at] == '\n' || text[at] == '\r'))
                ++at;
            const std::size_t lineEnd = swar::lineEnd(text, at, end);
            const unsigned k = static_cast<unsigned char>(text[at]) - unsigned{'a'};
            out[next[k < 26 ? k : 26]++] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(lineEnd - at)};
            at = lineEnd;
        }
        if (placed < lineCount_ && goOn && !goOn())
            break;
    }
    if (placed < lineCount_) {
        // Each letter's part moves down to close the gaps left by the lines not placed.
        std::size_t to = 0;
        for (int k = 0; k < 27; ++k) {
            const std::size_t n = next[k] - start[k];
            std::memmove(out + to, out + start[k], n * sizeof(Line));
            bucketCounts_[k] = n;
            start[k] = to;
            to += n;
        }
        keepFirst(placed, static_cast<std::uint32_t>(at));
    }
    return true;
}

// Letters in order, with other lines among them: the letter lines close up in place and the
// others, held aside meanwhile, go after them.
bool Dictionary::moveOthersLast(std::array<std::size_t, 27>& start, const std::function<bool()>& goOn)
{
    ReservedMemory aside;
    const std::size_t others = bucketCounts_[26];
    if (!aside.reserve(others * sizeof(Line)) || !aside.commit(others * sizeof(Line)))
        return false;
    Line* held = reinterpret_cast<Line*>(aside.data());
    Line* all = lines();
    const char* text = text_.data();
    // Lines before the first other one stay where they are.
    std::size_t kept = firstOther_;
    std::size_t heldCount = 0;
    std::size_t read = firstOther_;
    while (read < lineCount_) {
        const std::size_t stepEnd = std::min(lineCount_, read + kGroupStepLines);
        for (; read < stepEnd; ++read) {
            const Line line = all[read];
            if (static_cast<unsigned char>(text[line.begin]) - unsigned{'a'} < 26)
                all[kept++] = line;
            else
                held[heldCount++] = line;
        }
        if (read < lineCount_ && goOn && !goOn())
            break;
    }
    if (read < lineCount_) {
        // The letter lines kept stand in letter order: where each letter begins among them is
        // found by halving.
        const std::uint32_t cutAt = all[read].begin;
        for (int k = 0; k < 27; ++k) {
            start[k] = static_cast<std::size_t>(
                std::partition_point(all, all + kept,
                                     [&](const Line& line) {
                                         return static_cast<int>(std::min(static_cast<unsigned char>(text[line.begin]) -
                                                                              unsigned{'a'},
                                                                          26u)) < k;
                                     }) -
                all);
            if (k > 0)
                bucketCounts_[k - 1] = start[k] - start[k - 1];
        }
        bucketCounts_[25] = kept - start[25];
        bucketCounts_[26] = heldCount;
        std::memcpy(all + kept, held, heldCount * sizeof(Line));
        keepFirst(kept + heldCount, cutAt);
        return true;
    }
    for (std::size_t copied = 0; copied < heldCount; copied += kGroupStepLines) {
        std::memcpy(all + kept + copied, held + copied, std::min(kGroupStepLines, heldCount - copied) * sizeof(Line));
        if (goOn)
            goOn(); // everything is placed: nothing left to cut
    }
    releaseInSteps(aside, goOn);
    return true;
}

} // namespace quilbex
