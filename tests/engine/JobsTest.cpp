/*
 * Checks the jobs that write results to a text sink against the engine's own window runs:
 * writeArrangements against what Save Output writes for Find Anagrams, and writeDictionaryWords
 * against the Spell Check list and, with blanks, against the phrase model. Each case builds a
 * fresh TestHost and Engine, sets the window's fields, calls Start and compares the sink's text
 * once CR LF is turned into LF. The line counts the jobs return and the sinks record must equal
 * the engine's found-list size.
 */
#include "PhraseModel.h"
#include "TestHost.h"

#include "engine/Arrangements.h"
#include "engine/DictionaryWords.h"
#include "engine/Engine.h"
#include "engine/FoundText.h"
#include "engine/Utf8.h"

#include <gtest/gtest.h>

using quilbex::CheckState;
using quilbex::Engine;
using quilbex::StringSink;

namespace {

// Turns each CR LF pair into one LF and ends a non-empty result with LF, so "a\r\nb" becomes
// "a\nb\n" and "" stays empty; a lone CR is kept.
std::string withLf(std::string crlf)
{
    std::string out;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        if (crlf.compare(i, 2, "\r\n") == 0) {
            out += '\n';
            // Skips the LF of the pair just matched.
            ++i;
        } else {
            out += crlf[i];
        }
    }
    return out.empty() ? out : out + "\n";
}

} // namespace

// The window's run of Find Anagrams, as Save Output writes it, with LF for CR LF.
TEST(ArrangementsJob, WritesWhatTheWindowSaves)
{
    // The two UTF-8 bytes of é, so one input holds a character of two bytes.
    const std::string e = "\xC3\xA9";
    for (const std::string& input :
         std::vector<std::string>{"a", "ab", "aab", "abcd", "t" + e + "a", "?b c", "abcdefg"}) {
        for (bool shorter : {false, true}) {
            SCOPED_TRACE(input + (shorter ? " shorter" : ""));
            TestHost host;
            Engine engine(host);
            engine.chkStats.Value = CheckState::Unchecked;
            engine.chkTextOutput.Value = CheckState::Unchecked;
            engine.chkShort.Value = shorter ? CheckState::Checked : CheckState::Unchecked;
            engine.txtInput.Text = input;
            engine.Start();
            const std::string saved = quilbex::FoundTextReader::wholeText(engine.strFound.snapshot());
            StringSink sink;
            const auto result = quilbex::writeArrangements(input, shorter, sink);
            EXPECT_EQ(sink.text, withLf(saved));
            EXPECT_EQ(static_cast<std::int64_t>(result.lines), engine.strFound.size());
            EXPECT_EQ(sink.lines, engine.strFound.size());
            // arrangementCount takes characters, not bytes: "t" + e + "a" counts 3 though it is 4
            // bytes.
            EXPECT_EQ(quilbex::arrangementCount(quilbex::utf8::count(input), shorter), engine.strFound.size());
        }
    }
}

TEST(ArrangementsJob, NothingForNoCharacters)
{
    StringSink sink;
    EXPECT_EQ(quilbex::writeArrangements("", true, sink).lines, 0u);
    EXPECT_EQ(sink.text, "");
}

TEST(DictionaryWordsJob, FindsWhatSpellCheckFindsWithLf)
{
    const std::string e = "\xC3\xA9";
    // The list mixes duplicates, a capital, a two-byte letter, a "?", an apostrophe and words
    // longer than the letters given.
    const std::vector<std::string> lines{"tea",   "zed",  "eat", "ate", "at",   "Tea", "t" + e, "a?",
                                         "ta",    "teas", "e",   "eta", "tee",  "ab",  "ba",    "b",
                                         e + "t", "t",    "tae", "tea", "ttea", "a",   "eat's", "x"};
    struct Row
    {
        std::string letters;
        bool shorter;
    };
    for (const Row& row : {Row{"tea", false}, Row{"tea", true}, Row{"ta?", false}, Row{"t" + e, true}, Row{"bat", true},
                           Row{"", true}, Row{"a?", false}}) {
        SCOPED_TRACE(row.letters + (row.shorter ? " shorter" : ""));
        TestHost host;
        Engine engine(host);
        for (const auto& line : lines)
            engine.strDictionary.addLine(line);
        // Both Start and writeDictionaryWords read the letter index, so the grouping must succeed
        // first.
        ASSERT_TRUE(engine.strDictionary.groupByFirstLetter(engine.lngLetterIndex));
        engine.lngDictWords = static_cast<std::int32_t>(engine.strDictionary.size());
        // Spell Check, where "?" is a letter like any other.
        engine.chkSpell.Value = CheckState::Checked;
        engine.chkShort.Value = row.shorter ? CheckState::Checked : CheckState::Unchecked;
        engine.txtInput.Text = row.letters;
        engine.Start();
        StringSink asCharacter;
        // With false as the fifth argument the job is held to the engine's own Spell Check list.
        quilbex::writeDictionaryWords(engine.strDictionary, engine.lngLetterIndex, row.letters, row.shorter, false,
                                      asCharacter);
        EXPECT_EQ(asCharacter.text, withLf(engine.strFound.text()));

        // With blanks, against the model.
        StringSink withBlanks;
        // With true it is held instead to model::spelledWords, each word followed by LF.
        const auto result = quilbex::writeDictionaryWords(engine.strDictionary, engine.lngLetterIndex, row.letters,
                                                          row.shorter, true, withBlanks);
        std::string expected;
        for (const auto& w : model::spelledWords(lines, row.letters, row.shorter, true))
            expected += w + "\n";
        EXPECT_EQ(withBlanks.text, expected);
        EXPECT_EQ(static_cast<std::int64_t>(result.lines), withBlanks.lines);
    }
}
