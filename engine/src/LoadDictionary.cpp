#include "engine/Engine.h"

#include "LoadSteps.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace quilbex {

LoadResult Engine::btnLoadDictClick()
{
    if (cdLoadDict.FileName.empty() || inRun_ || loading_ || closed_)
        return {};
    return LoadDictionary();
}

// The new list is built aside and takes the old one's place only once it is read, so a file
// that cannot be opened or read, or is no word list, leaves the old list loaded and searchable.
LoadResult Engine::LoadDictionary()
{
    WordListReader reader;
    const LoadResult opened = reader.open(cdLoadDict.FileName);
    if (!opened.ok())
        return opened;

    btnFind.Enabled = false;
    btnLoadDict.Enabled = false;
    blnRunning = true;
    loading_ = true;

    Dictionary fresh;
    std::int32_t count = 0;
    std::size_t bytesSinceYield = 0;
    // Positions are 32-bit: a list longer than that ends there. Stop and Reset can only change
    // blnRunning inside a yield, so testing it after each one tests it before every line.
    constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();
    while (blnRunning && count < kMaxCount) {
        const auto wanted = static_cast<std::size_t>(std::min(100 - count % 100, kMaxCount - count));
        const WordListReader::Progress got = reader.readLines(fresh, wanted, kYieldBytes - bytesSinceYield);
        count += static_cast<std::int32_t>(got.lines);
        bytesSinceYield += got.bytes;
        if (got.lines > 0 && count % 100 == 0) {
            lblNumDictWords.Caption.setNumber(count);
            host_.yield();
            bytesSinceYield = 0;
        } else if (reader.atEnd()) {
            break;
        } else if (bytesSinceYield >= kYieldBytes) {
            host_.yield();
            bytesSinceYield = 0;
        }
    }
    LoadResult result = reader.result();
    // A file read to its end without a single word is no word list.
    if (result.ok() && reader.atEnd() && count == 0)
        result = {LoadResult::Status::NoWords, 0};
    if (result.ok() && !closed_) {
        lblNumDictWords.Caption.setNumber(count);
        host_.yield();
    }
    reader.finish(fresh);

    std::array<std::int32_t, 27> index{};
    if (result.ok() && !closed_) {
        // Regrouping a long list out of letter order takes a while, so it yields too. Stop or
        // Reset then keeps the lines already regrouped; once the load has been stopped, only
        // closing ends the regrouping.
        const bool stoppable = blnRunning;
        const auto goOn = [&] {
            host_.yield();
            return !closed_ && (!stoppable || blnRunning);
        };
        if (!fresh.groupByFirstLetter(index, goOn))
            result = {LoadResult::Status::CannotRead, ENOMEM};
        count = static_cast<std::int32_t>(fresh.size());
    }
    if (closed_) {
        loading_ = false;
        return result;
    }

    // Giving back the pages of a list of gigabytes takes a while too: a piece at a time. The
    // list dropped is the old one once the new one is in, or else the one that was refused.
    // Nothing searches the old list meanwhile, for Find Anagrams is still disabled.
    Dictionary& dropped = result.ok() ? strDictionary : fresh;
    while (!dropped.releaseSome(kReleaseStepBytes)) {
        host_.yield();
        if (closed_) {
            loading_ = false;
            return result;
        }
    }
    loading_ = false;
    if (result.ok()) {
        strDictionary = std::move(fresh);
        lngDictWords = count;
        lngLetterIndex = index;
    }
    lblNumDictWords.Caption.setNumber(lngDictWords);
    btnFind.Enabled = true;
    btnLoadDict.Enabled = true;
    return result;
}

} // namespace quilbex
