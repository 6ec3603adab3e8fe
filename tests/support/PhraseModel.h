#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Slow, plain models of the command line's searches, written apart from the engine to check it:
// they try every multiset of words and every line, with no classes, packing or graph.
namespace model {

struct PhraseQuery
{
    std::string text;
    std::size_t maxWords = 0; // 0: any number
    std::size_t minLength = 1;
    std::string contains;
    std::uint64_t limit = 0; // not applied here; checks compare against it
};

// Every phrase of words from list (the lines that begin with "a" to "z", each word once) whose
// letters are the text's, blanks filled; each phrase as its words sorted and joined by one space,
// the phrases sorted. The words of a phrase given "contains" include it.
std::vector<std::string> phrases(const std::vector<std::string>& list, const PhraseQuery& query);

// The words of a line of output sorted and joined by one space: how phrases() gives a phrase.
std::string sortedWords(std::string_view line);

// The lines of text (each ending in LF), each through sortedWords, sorted.
std::vector<std::string> sortedPhrases(std::string_view text);

// The lines of list that letters spell, in Spell Check's order (by first letter "a" to "z",
// each letter's lines in list order); "?" a blank when blanks is true.
std::vector<std::string> spelledWords(const std::vector<std::string>& list, std::string_view letters, bool shorter,
                                      bool blanks);

} // namespace model
