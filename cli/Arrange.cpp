/*
 * The arrange subcommand splits LETTERS into characters with utf8::split and refuses more than
 * ten. It then either prints how many arrangements there are or streams the arrangements through a
 * StandardOutput. Command::run has already parsed the line, so execute sees --shorter and the
 * shared --count as plain switches.
 */
#include "Commands.h"

#include "Output.h"

#include "engine/Arrangements.h"
#include "engine/Utf8.h"

namespace quilbex::cli {

namespace {

// The window's input box holds ten characters; the search makes nothing longer.
constexpr std::size_t kMostCharacters = 10;

class Arrange : public Command
{
public:
    std::string_view name() const override { return "arrange"; }
    std::string_view summary() const override { return "every arrangement of LETTERS, as Find Anagrams makes them"; }
    std::string_view description() const override
    {
        return "Print every arrangement of the characters of LETTERS (at most 10), in the order Find Anagrams makes "
               "them.";
    }
    std::string_view operands() const override { return "LETTERS"; }
    std::vector<Option> options() const override
    {
        return {{"shorter", {}, "also print arrangements of fewer of the characters"}};
    }

protected:
    int execute(const Arguments& args) override
    {
        const std::string& letters = singleOperand(args, "LETTERS");
        const std::vector<std::string> characters = utf8::split(letters);
        // The limit is on the pieces utf8::split returns, not on bytes;
        // characters[kMostCharacters] is the first piece past the limit, the 11th of eleven, which
        // the message quotes.
        if (characters.size() > kMostCharacters)
            throw UsageError("LETTERS may hold at most 10 characters; the 11th is \"" + characters[kMostCharacters] +
                             "\"");
        const bool shorter = args.has("shorter");
        StandardOutput out("arrangements");
        // With --count the number alone is written, and StandardOutput::write also clears any
        // progress line on standard error.
        if (args.has("count")) {
            out.write(std::to_string(arrangementCount(characters.size(), shorter)) + "\n");
            return kSuccess;
        }
        // The arrangements go to out a block at a time; finishJob then waits for the last block
        // and turns a Ctrl+C into status 130.
        writeArrangements(letters, shorter, out);
        return finishJob(out);
    }
};

} // namespace

std::unique_ptr<Command> makeArrange()
{
    return std::make_unique<Arrange>();
}

} // namespace quilbex::cli
