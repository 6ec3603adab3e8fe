/*
 * The words subcommand loads the word list and finds the words LETTERS spell. It prints them, or
 * with --count only their number. For counting, CountingSink sits between the search and
 * StandardOutput, so the progress line and Ctrl+C still work while nothing is written.
 */
#include "Commands.h"

#include "WordList.h"

#include "engine/DictionaryWords.h"

namespace quilbex::cli {

namespace {

// Lends StandardOutput's block to the search but hands over zero bytes each time, so the block is
// reused and only the line count grows; take's result still carries Ctrl+C back to the search.
class CountingSink : public TextSink
{
public:
    explicit CountingSink(StandardOutput& out)
        : out_(out)
    {
    }
    std::span<char> block() override { return out_.block(); }
    bool take(std::size_t, std::int64_t count) override { return out_.take(0, count); }

private:
    StandardOutput& out_;
};

class Words : public Command
{
public:
    std::string_view name() const override { return "words"; }
    std::string_view summary() const override { return "the words of a word list that LETTERS spell, as Spell Check"; }
    std::string_view description() const override
    {
        return "Print the words of the word list that LETTERS spell, as Spell Check finds them: those with all of the "
               "letters,\nor with --shorter every word the letters make. Each ? in LETTERS is a blank, any one "
               "letter a to z.";
    }
    std::string_view operands() const override { return "LETTERS"; }
    std::vector<Option> options() const override
    {
        return {{"shorter", {}, "also print words that use fewer of the letters"},
                {"dictionary", "FILE", "the word list (default /usr/share/dict/words; - for standard input)"}};
    }

protected:
    int execute(const Arguments& args) override
    {
        const std::string& letters = singleOperand(args, "LETTERS");
        WordList list;
        loadWordList(args.has("dictionary") ? args.value("dictionary") : std::string(), list);
        const bool shorter = args.has("shorter");
        StandardOutput out("words");
        if (args.has("count")) {
            CountingSink counter(out);
            // The same search runs either way; only the sink decides whether its text reaches
            // standard output.
            const JobResult found = writeDictionaryWords(list.dictionary, list.index, letters, shorter, true, counter);
            if (found.stopped)
                return finishJob(out);
            out.write(std::to_string(found.lines) + "\n");
            return kSuccess;
        }
        writeDictionaryWords(list.dictionary, list.index, letters, shorter, true, out);
        return finishJob(out);
    }
};

} // namespace

std::unique_ptr<Command> makeWords()
{
    return std::make_unique<Words>();
}

} // namespace quilbex::cli
