/*
 * Entry point of the program: it picks a subcommand by the first argument, runs it with the rest,
 * and maps the exceptions it throws to exit statuses. --help, -h and --version are answered only
 * as the first argument; after a command name they go to that command's own parser.
 */
#include "Command.h"
#include "Output.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#ifndef QUILBEX_VERSION
// Used when the build does not define QUILBEX_VERSION.
#define QUILBEX_VERSION "unknown"
#endif

using namespace quilbex::cli;

namespace {

void say(const std::string& message)
{
    std::fprintf(stderr, "quilbex-cli: %s\n", message.c_str());
}

std::string programHelp(const std::vector<std::unique_ptr<Command>>& commands)
{
    std::string text = "Usage: quilbex-cli COMMAND [OPTION]... ARGUMENTS\n"
                       "Anagrams on the command line: Quilbex's searches, and phrases of several words.\n\n"
                       "Commands:\n";
    for (const auto& command : commands) {
        std::string left = "  " + std::string(command->name());
        left.resize(12, ' ');
        text += left + std::string(command->summary()) + "\n";
    }
    text += "\nOptions:\n"
            "  --help      show this help and exit (after a command: that command's help)\n"
            "  --version   show the version and exit\n\n"
            "Exit status: 0 when the work is done (also when nothing is found); 1 on a\n"
            "failure; 2 on a wrong command line; 130 when stopped with Ctrl+C.\n";
    return text;
}

int print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    // A failed flush gives status 1.
    return std::fflush(stdout) == 0 ? kSuccess : kFailure;
}

} // namespace

int main(int argc, char** argv)
{
    // argv[0] is dropped; with argc 0 the list is simply empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto commands = makeCommands();
    const std::string usageHint = "Try 'quilbex-cli --help'.";
    if (args.empty()) {
        say("a command is missing (arrange, words or phrases)");
        std::fprintf(stderr, "%s\n", usageHint.c_str());
        return kUsageError;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h")
        return print(programHelp(commands));
    if (first == "--version")
        return print("quilbex-cli " QUILBEX_VERSION "\n");
    Command* command = nullptr;
    for (const auto& c : commands)
        if (c->name() == first)
            command = c.get();
    if (command == nullptr) {
        say("unknown command \"" + first + "\" (arrange, words or phrases)");
        std::fprintf(stderr, "%s\n", usageHint.c_str());
        return kUsageError;
    }
    // Signals are set only once a command is known, so the help and the errors above run with the
    // default handling.
    installSignalHandlers();
    try {
        // A UsageError gives status 2 and a hint naming the command; a Failure or running out of
        // memory gives 1. Any other exception leaves main uncaught.
        return command->run(std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const UsageError& e) {
        say(std::string(command->name()) + ": " + e.what());
        std::fprintf(stderr, "Try 'quilbex-cli %s --help'.\n", std::string(command->name()).c_str());
        return kUsageError;
    } catch (const Failure& e) {
        say(e.what());
        return kFailure;
    } catch (const std::bad_alloc&) {
        say("out of memory");
        return kFailure;
    }
}
