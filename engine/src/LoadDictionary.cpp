#include "engine/Engine.h"

namespace quilbex {

LoadResult Engine::btnLoadDictClick()
{
    if (cdLoadDict.FileName.empty() || inRun_ || loading_ || closed_)
        return {};
    // The old list goes only once the new file is open, so a bad file keeps it.
    return LoadDictionary();
}

LoadResult Engine::LoadDictionary()
{
    return {LoadResult::Status::CannotOpen, 2};
}

} // namespace quilbex
