#include "engine/Engine.h"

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
// that cannot be opened or read leaves the old list loaded and searchable.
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
    // Positions are 32-bit: a list longer than that ends there.
    while (blnRunning && count < std::numeric_limits<std::int32_t>::max() && reader.readLine(fresh)) {
        ++count;
        if (count % 100 == 0) {
            lblNumDictWords.Caption.setNumber(count);
            host_.yield();
        }
    }
    LoadResult result = reader.result();
    if (result.ok() && !closed_) {
        lblNumDictWords.Caption.setNumber(count);
        host_.yield();
    }
    reader.finish(fresh);
    loading_ = false;
    if (closed_)
        return result;

    std::array<std::int32_t, 27> index{};
    if (result.ok() && !fresh.groupByFirstLetter(index))
        result = {LoadResult::Status::CannotRead, ENOMEM};
    if (result.ok()) {
        strDictionary = std::move(fresh);
        lngDictWords = count;
        lngLetterIndex = index;
    } else {
        lblNumDictWords.Caption.setNumber(lngDictWords);
    }
    btnFind.Enabled = true;
    btnLoadDict.Enabled = true;
    return result;
}

} // namespace quilbex
