/*
 * The phrases subcommand joins its operands into one text and checks the options against it. It
 * then loads the word list and counts or streams the phrases through StandardOutput. Checks that
 * need no word list come first, so a bad TEXT or --contains fails before any file is read.
 */
#include "Commands.h"

#include "WordList.h"

#include "engine/Phrases.h"

#include <limits>

namespace quilbex::cli {

namespace {

class Phrases : public Command
{
public:
    std::string_view name() const override { return "phrases"; }
    std::string_view summary() const override { return "phrases of words whose letters are exactly those of TEXT"; }
    std::string_view description() const override
    {
        return "Print every phrase of words from the word list whose letters are exactly the letters of TEXT, once "
               "each.\nSpaces, punctuation and case are ignored; each ? in TEXT is a blank, any one letter a to z.";
    }
    std::string_view operands() const override { return "TEXT..."; }
    std::vector<Option> options() const override
    {
        return {{"dictionary", "FILE", "the word list (default /usr/share/dict/words; - for standard input)"},
                {"max-words", "N", "phrases of at most N words"},
                {"min-length", "N", "use only words of at least N letters"},
                {"contains", "WORD", "only phrases with WORD, whose letters are taken from TEXT"},
                {"limit", "N", "stop after N phrases"}};
    }

protected:
    int execute(const Arguments& args) override
    {
        if (args.positional().empty())
            throw UsageError("TEXT is missing");
        std::string text;
        // Operands are joined with single spaces, so `phrases a b` and `phrases "a b"` give the
        // same text.
        for (const std::string& part : args.positional())
            text += (text.empty() ? "" : " ") + part;
        if (!hasPhraseLetters(text))
            throw UsageError("TEXT \"" + text + "\" holds no letters");
        PhraseOptions options;
        // Word counts and lengths are capped at one below the largest 32-bit value, so --max-words
        // 99999999999 becomes 4294967294; --limit keeps its full 64 bits.
        constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max() - 1;
        if (args.has("max-words"))
            options.maxWords = static_cast<std::size_t>(std::min(args.count("max-words"), most));
        if (args.has("min-length"))
            options.minLength = static_cast<std::size_t>(std::min(args.count("min-length"), most));
        if (args.has("limit"))
            options.limit = args.count("limit");
        if (args.has("contains")) {
            options.contains = args.value("contains");
            // --contains must hold letters and no blank; whether TEXT has room for its letters is
            // a separate check, and failing it is a Failure (status 1), not a usage error.
            if (!hasPhraseLetters(options.contains) || options.contains.find('?') != std::string::npos)
                throw UsageError("--contains needs a word of letters, not \"" + options.contains + "\"");
            if (!phraseTextHolds(text, options.contains))
                throw Failure("the text \"" + text + "\" does not hold the letters of \"" + options.contains + "\"");
        }
        WordList list;
        // An empty path, given when --dictionary is absent, selects the default list.
        loadWordList(args.has("dictionary") ? args.value("dictionary") : std::string(), list);
        StandardOutput out("phrases");
        if (args.has("count")) {
            const JobResult found = countPhrases(list.dictionary, list.letterLines(), text, options, out);
            // When the job reports it stopped, no partial number is printed and finishJob gives
            // the status, 130 after Ctrl+C.
            if (found.stopped)
                return finishJob(out);
            out.write(std::to_string(found.lines) + "\n");
            return kSuccess;
        }
        writePhrases(list.dictionary, list.letterLines(), text, options, out);
        return finishJob(out);
    }
};

} // namespace

std::unique_ptr<Command> makePhrases()
{
    return std::make_unique<Phrases>();
}

} // namespace quilbex::cli
