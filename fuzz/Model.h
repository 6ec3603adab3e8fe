#pragma once

// A small, deliberately plain model of what loading a word list and the two searches must give,
// written apart from the engine so that the fuzz target can check every result against it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// --- Rules that are about to change: flip these when the loader does ---------------------------

// The loader refuses a file that holds a NUL byte (not text) or no word at all, and keeps the
// list loaded before. Off: such files load like any other (NUL is a byte of a word; a file of
// blank lines gives an empty list).
inline constexpr bool kRefuseNulAndWordless = true;

// The loader yields after every 100th line and once at the end, and nowhere else, so a Stop at
// the n-th yield keeps exactly the first 100 n lines. Off (the loader also yields by bytes read):
// a Stop keeps some prefix of the lines, at least those counted on the label when it was pressed.
inline constexpr bool kLoadYieldsOnlyByLines = false;

// Whether a load of these bytes, run to its end, must be refused.
bool loadRefused(std::string_view bytes, std::size_t lineCount);

// --- Word lists ----------------------------------------------------------------------------------

// The file's lines in file order: a line ends at CR LF, CR or LF; blank lines are not words.
std::vector<std::string> splitLines(std::string_view bytes);

// A loaded list: the lines grouped by first letter ("a" to "z", then every other first byte),
// file order kept within a group, and where each letter's lines begin; index[26] is one past the
// "z" lines.
struct Dictionary
{
    std::vector<std::string> lines;
    std::array<std::int32_t, 27> index{};
};

// The list made of the first count lines of a file.
Dictionary group(const std::vector<std::string>& fileLines, std::size_t count);

// --- Characters ----------------------------------------------------------------------------------

// A character is one well-formed UTF-8 sequence; every byte outside one is a character of its
// own that matches nothing.
struct Char
{
    std::string bytes;
    bool valid;
};
std::vector<Char> chars(std::string_view text);
// The byte length of the character at text[i], and whether it is well-formed.
std::size_t charAt(std::string_view text, std::size_t i, bool* valid);

// --- Searches ------------------------------------------------------------------------------------

// How many words the arrangement search gives for n characters.
std::int32_t potential(std::size_t n, bool shorter);

struct Word
{
    std::string text;
    bool yields; // the search yields right after recording it
};

// Every arrangement of the input's characters (and of every non-empty selection of them when
// shorter), depth first, characters taken by position left to right.
std::vector<Word> arrangements(std::string_view input, bool shorter);

// One dictionary position as the spell check walks it: whether its word is recorded, and
// whether the search yields after it: at every tenth position with Statistics on, and otherwise
// once yieldBytes bytes of words (CR LF between them) have been recorded since the last yield.
struct Visit
{
    std::int32_t position;
    bool recorded;
    bool yields;
};

// The dictionary positions the spell check examines, in order: the ranges of the letters "a" to
// "z" that the input holds. A word is recorded when its characters are a sub-multiset of the
// input's (all of them, and nothing else, when not shorter).
std::vector<Visit> spellCheck(const Dictionary& dict, std::string_view input, bool shorter, bool stats,
                              std::size_t yieldBytes);

// The output box after a run that recorded these words and ended normally: every word and a
// line break, cut to the box's 10000 characters, then the last line break taken off.
std::string outputBox(const std::vector<std::string>& words, bool ended);

} // namespace model
