#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quilbex::cli {

// The program's exit statuses.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
constexpr int kInterrupted = 130; // 128 + SIGINT, as a shell reports a Ctrl+C

// A wrong command line: said on one line, then a pointer to --help; exit status 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Something that stopped the work (a word list that cannot be read, output that cannot be
// written): said on one line; exit status 1.
class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Option
{
    std::string_view name; // without the leading "--"
    std::string_view value; // what the value is called in the help, empty for a switch
    std::string_view help;
};

// The command line after the command's name, sorted out.
class Arguments
{
public:
    bool has(std::string_view option) const { return values_.count(std::string(option)) != 0; }
    const std::string& value(std::string_view option) const { return values_.at(std::string(option)); }
    // A whole number of at least 1 given to option.
    std::uint64_t count(std::string_view option) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    friend class Command;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::string> positional_;
};

// One subcommand: its name, what it does, its options and operands, and the work. The help and
// the manual list the commands from the table in Commands.cpp.
class Command
{
public:
    virtual ~Command() = default;

    virtual std::string_view name() const = 0;
    virtual std::string_view summary() const = 0; // one short line for the program's help
    virtual std::string_view description() const = 0;
    virtual std::string_view operands() const = 0; // as the usage line shows them
    virtual std::vector<Option> options() const = 0; // besides --count and --help

    // Runs with the command line after the command's name; the exit status.
    int run(const std::vector<std::string>& args);

    std::string help() const;

protected:
    virtual int execute(const Arguments& args) = 0;

private:
    Arguments parse(const std::vector<std::string>& args) const;
    std::vector<Option> allOptions() const;
};

// Every command, in the order the help lists them.
std::vector<std::unique_ptr<Command>> makeCommands();

} // namespace quilbex::cli
