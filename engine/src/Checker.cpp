#include "engine/DictionaryWords.h"
#include "engine/Engine.h"

#include "LoadSteps.h"
#include "Spelling.h"

namespace quilbex {

void Engine::Checker(const std::string& Word)
{
    Spelling spelling(Word);
    // Words recorded by the last yield: a search that records many words yields on them too, so
    // the window keeps answering, Statistics ticked or not.
    std::size_t recordedAtYield = strFound.storedBytes();
    forEachLetterRange(lngLetterIndex, strDictionary.size(), Word, false, [&](std::int32_t first, std::int32_t last) {
        for (lngCounter = first; lngCounter < last; ++lngCounter) {
            const std::string_view candidate = strDictionary[static_cast<std::size_t>(lngCounter)];
            if (spelling.spells(candidate, blnShort))
                FoundWord(candidate);
            if (!blnRunning)
                return false;
            if (lngCounter % 10 == 0 && blnStats) {
                StatsUpdate();
                host_.yield();
                recordedAtYield = strFound.storedBytes();
                // Reset threw this run away: the candidates after it belong to no run. Ending
                // here also leaves the cleared counter as Reset set it.
                if (runDiscarded_ || closed_)
                    return false;
            } else if (strFound.storedBytes() >= recordedAtYield + kYieldBytes) {
                host_.yield();
                recordedAtYield = strFound.storedBytes();
                if (runDiscarded_ || closed_)
                    return false;
            }
        }
        return true;
    });
}

} // namespace quilbex
