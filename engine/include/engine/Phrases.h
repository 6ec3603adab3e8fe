#pragma once

#include "engine/Dictionary.h"
#include "engine/TextSink.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quilbex {

// What a phrase may be made of.
struct PhraseOptions
{
    std::size_t maxWords = 0; // most words in a phrase; 0 for any number
    std::size_t minLength = 1; // fewest letters a word of the list must have
    std::string contains; // every phrase begins with it, its letters taken from the text
    std::uint64_t limit = 0; // most phrases; 0 for all of them
};

// Multi-word anagrams. The letters of a text are its letters "a" to "z" with "A" to "Z" read as
// those, and every character beyond ASCII as itself; spaces, digits and punctuation are no
// letters, and each "?" is a blank standing for any one of "a" to "z". A phrase is a multiset of
// words from the list (a word may come more than once) whose letters, read the same way, are
// exactly the text's with the blanks filled in. Each phrase is written once, its words separated by
// one space, in the order the search finds them, followed by LF.
//
// The words are the first lines lines of dict (those beginning with "a" to "z", once the list is
// grouped by first letter); a word that two lines hold is one word.
JobResult writePhrases(const Dictionary& dict, std::size_t lines, std::string_view text, const PhraseOptions& options,
                       TextSink& sink);

// How many phrases writePhrases would write, counted without writing them (at most the limit; a
// count too large for 64 bits stays at the largest 64-bit number). The sink is only asked, now
// and then, whether to go on.
JobResult countPhrases(const Dictionary& dict, std::size_t lines, std::string_view text, const PhraseOptions& options,
                       TextSink& sink);

// Whether text has the letters of word, blanks standing in for missing "a" to "z".
bool phraseTextHolds(std::string_view text, std::string_view word);

// Whether text has at least one letter or blank, as phrases read it.
bool hasPhraseLetters(std::string_view text);

} // namespace quilbex
