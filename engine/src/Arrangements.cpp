#include "engine/Arrangements.h"

#include "engine/FoundText.h"
#include "engine/Utf8.h"

#include <algorithm>

namespace quilbex {

std::int64_t arrangementCount(std::size_t n, bool shorter)
{
    std::int64_t choices = 1;
    std::int64_t total = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        choices *= static_cast<std::int64_t>(n - k + 1);
        if (shorter || k == n)
            total += choices;
    }
    return total;
}

JobResult writeArrangements(std::string_view characters, bool shorter, TextSink& sink)
{
    JobResult result;
    const std::int64_t count = arrangementCount(utf8::count(characters), shorter);
    if (count == 0)
        return result;
    // The reader that Save Output uses makes the words; only the line break differs.
    FoundTextReader reader(FoundWords::arrangements({}, characters, shorter, count), FoundTextReader::LineBreak::Lf);
    for (;;) {
        const std::span<char> block = sink.block();
        // One byte is kept for the LF after the last word.
        const std::size_t n = reader.read(block.data(), block.size() - 1);
        std::size_t used = n;
        const bool last = reader.atEnd();
        if (last)
            block[used++] = '\n';
        // The lines are counted as the reader's progress says; exact at the end.
        const auto done = static_cast<std::uint64_t>(count * reader.progress());
        const std::int64_t lines = static_cast<std::int64_t>(done - result.lines);
        result.lines = done;
        if (!sink.take(used, lines)) {
            result.stopped = !last;
            return result;
        }
        if (last)
            return result;
    }
}

} // namespace quilbex
