/*
 * Writes each dictionary word that the given letters spell into a sink, one line per word.
 * forEachLetterRange picks the index ranges to scan; each word Spelling accepts is copied into the
 * sink's block, which is handed over whole once the next word would not fit. It is handed over
 * part-full at the end, or at once when the sink stops the job.
 */
#include "engine/DictionaryWords.h"

#include "Spelling.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quilbex {

JobResult writeDictionaryWords(const Dictionary& dict, const std::array<std::int32_t, 27>& index,
                               std::string_view letters, bool shorter, bool blanks, TextSink& sink)
{
    std::string known(letters);
    std::size_t blankCount = 0;
    if (blanks) {
        blankCount = static_cast<std::size_t>(std::count(known.begin(), known.end(), '?'));
        std::erase(known, '?');
    }
    Spelling spelling(known, blankCount);
    JobResult result;
    std::span<char> block = sink.block();
    std::size_t used = 0;
    std::int64_t lines = 0;
    // Each take is followed by a fresh block() call, since the sink may give a different block
    // each time.
    const auto flush = [&] {
        const bool more = sink.take(used, lines);
        used = 0;
        lines = 0;
        block = sink.block();
        return more;
    };
    forEachLetterRange(index, dict.size(), known, blankCount > 0, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t i = first; i < last; ++i) {
            const std::string_view word = dict[static_cast<std::size_t>(i)];
            if (!spelling.spells(word, shorter))
                continue;
            // A block holds whole lines; only a word longer than a block goes out in pieces.
            if (block.size() - used < word.size() + 1 && used > 0 && !flush()) {
                result.stopped = true;
                return false;
            }
            for (std::size_t at = 0; at <= word.size();) {
                if (block.size() - used < 2 && !flush()) {
                    result.stopped = true;
                    return false;
                }
                // One byte is always kept back for the line's LF: with a 4096-byte block, a
                // 5000-byte word goes out as 4095 bytes, then 905 bytes and the LF.
                const std::size_t n = std::min(word.size() - at, block.size() - used - 1);
                std::memcpy(block.data() + used, word.data() + at, n);
                used += n;
                at += n;
                if (at == word.size()) {
                    block[used++] = '\n';
                    break;
                }
            }
            ++lines;
            ++result.lines;
        }
        return true;
    });
    // A stopped job hands over nothing more; otherwise the last, part-full block goes out here.
    if (!result.stopped && used > 0 && !sink.take(used, lines))
        result.stopped = true;
    return result;
}

} // namespace quilbex
