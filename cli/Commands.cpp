/*
 * Builds the list of subcommands and holds two helpers they share. One fetches a command's single
 * operand; the other turns the end of an output job into an exit status.
 */
#include "Commands.h"

namespace quilbex::cli {

std::vector<std::unique_ptr<Command>> makeCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    // This order is the order programHelp lists the commands in.
    commands.push_back(makeArrange());
    commands.push_back(makeWords());
    commands.push_back(makePhrases());
    return commands;
}

const std::string& singleOperand(const Arguments& args, std::string_view name)
{
    // Zero operands and two or more are both usage errors; the second operand is quoted.
    if (args.positional().empty())
        throw UsageError(std::string(name) + " is missing");
    if (args.positional().size() > 1)
        throw UsageError("one " + std::string(name) + " only; \"" + args.positional()[1] +
                         "\" is one too many (quote letters that hold spaces)");
    return args.positional().front();
}

int finishJob(StandardOutput& out)
{
    out.finish();
    return out.interrupted() ? kInterrupted : kSuccess;
}

} // namespace quilbex::cli
