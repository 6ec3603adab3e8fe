/*
 * Parses a subcommand's argument list into Arguments and dispatches it: run parses, answers --help
 * itself and otherwise calls the subcommand's execute. Every command accepts its own options plus
 * --count and --help, which allOptions appends, so parse and help work from the same list. A wrong
 * line is reported by throwing UsageError, which the caller turns into status 2.
 */
#include "Command.h"

#include <charconv>
#include <cstdio>

namespace quilbex::cli {

std::uint64_t Arguments::count(std::string_view option) const
{
    const std::string& text = value(option);
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Rejects an empty value, anything after the digits, a sign, a number too large for 64 bits,
    // and zero: "", "12x", "-3" and "0" all fail, "12" gives 12.
    if (error != std::errc() || end != text.data() + text.size() || n == 0)
        throw UsageError("--" + std::string(option) + " needs a whole number of at least 1, not \"" + text + "\"");
    return n;
}

std::vector<Option> Command::allOptions() const
{
    std::vector<Option> all = options();
    all.push_back({"count", {}, "print only how many there are"});
    all.push_back({"help", {}, "show this help and exit"});
    return all;
}

Arguments Command::parse(const std::vector<std::string>& args) const
{
    const std::vector<Option> known = allOptions();
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Everything after "--", a lone "-", and any argument not starting with '-' is an operand.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // -h is the only short option, and help returns at once, so mistakes later on the line go
        // unreported.
        if (arg == "-h")
            return parsed.values_.emplace("help", ""), parsed;
        if (arg.compare(0, 2, "--") != 0)
            throw UsageError("unknown option " + arg);
        const std::size_t equals = arg.find('=');
        // For "--limit=5" equals is 7, so the name is the 5 characters from index 2, "limit";
        // without '=' the name runs to the end of the argument.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const Option* option = nullptr;
        for (const Option& o : known)
            if (o.name == name)
                option = &o;
        if (option == nullptr)
            throw UsageError("unknown option --" + name);
        if (name == "help")
            return parsed.values_.emplace("help", ""), parsed;
        // A switch may not take "=value". An option with a value takes it after '=', or else takes
        // the next argument even when that begins with '-'. A repeated option keeps its last
        // value.
        if (option->value.empty()) {
            if (equals != std::string::npos)
                throw UsageError("--" + name + " takes no value");
            parsed.values_[name] = "";
        } else if (equals != std::string::npos) {
            parsed.values_[name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            parsed.values_[name] = args[++i];
        } else {
            throw UsageError("--" + name + " needs " + std::string(option->value));
        }
    }
    return parsed;
}

int Command::run(const std::vector<std::string>& args)
{
    const Arguments parsed = parse(args);
    if (parsed.has("help")) {
        const std::string text = help();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? kSuccess : kFailure;
    }
    return execute(parsed);
}

std::string Command::help() const
{
    std::string text = "Usage: quilbex-cli " + std::string(name()) + " [OPTION]... " + std::string(operands()) + "\n" +
        std::string(description()) + "\n\nOptions:\n";
    for (const Option& o : allOptions()) {
        std::string left = "  --";
        left += o.name;
        if (!o.value.empty()) {
            left += ' ';
            left += o.value;
        }
        // Pads the left column to 26 characters, or to two spaces past a longer entry, so the help
        // texts line up.
        left.resize(std::max<std::size_t>(left.size() + 2, 26), ' ');
        text += left + std::string(o.help) + "\n";
    }
    return text;
}

} // namespace quilbex::cli
