/*
 * Runs the built command-line program as a child process and checks each command against another
 * source of the same answer. The arrange command is checked against what the engine's window would
 * save, and the words and phrases commands against the model's answers for the same list and
 * query. Each test writes its word lists into a Scratch folder that is removed when the test ends,
 * starts the program through runCli, runCliInto or startCli, and compares standard output,
 * standard error and exit status. In these tests status 2 marks a usage error, 1 a failure and 130
 * an interrupt. The last three tests read a running child through a pipe or a terminal, so they
 * can close its output, interrupt it or watch its progress line.
 */
#include "PhraseModel.h"
#include "RunCli.h"
#include "TestHost.h"

#include "engine/FoundText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using quilbex::CheckState;

namespace {

// A scratch folder for one test's files.
class Scratch
{
public:
    // mkdtemp replaces the trailing XXXXXX inside pattern's own buffer, so pattern names the
    // created folder afterwards. A failure is recorded against the test without ending it.
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quilbex-cli-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a scratch folder";
        path_ = pattern;
    }
    // The error_code form of remove_all reports a failure through ignored instead of throwing, so
    // tearing the folder down never throws out of the destructor.
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Binary mode writes the bytes exactly as given, so the CR, CR LF, NUL and non-UTF-8 bytes the
    // tests use arrive unchanged. The full path is returned for use as an argument.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = (path_ / name).string();
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // Every line, the last one included, is followed by lineEnd. Each call takes a new name
    // (list-1.txt, list-2.txt, ...) from the counter, so paths returned earlier still hold their
    // own lists.
    std::string list(const std::vector<std::string>& lines, const std::string& lineEnd = "\n") const
    {
        std::string text;
        for (const auto& l : lines)
            text += l + lineEnd;
        return write("list-" + std::to_string(++lists_) + ".txt", text);
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
    // Mutable so that the const list() can number the files it writes.
    mutable int lists_ = 0;
};

// Builds a command's expected output: each line followed by LF, including the last, and an empty
// string for no lines.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

// What Save Output writes after Find Anagrams in the window, with LF for CR LF and after the last.
std::string windowSavedText(const std::string& input, bool shorter)
{
    // Statistics is off and only Shorter Words follows the flag. The found text is read as soon as
    // Start returns.
    TestHost host;
    quilbex::Engine engine(host);
    engine.chkStats.Value = CheckState::Unchecked;
    engine.chkShort.Value = shorter ? CheckState::Checked : CheckState::Unchecked;
    engine.txtInput.Text = input;
    engine.Start();
    std::string saved = quilbex::FoundTextReader::wholeText(engine.strFound.snapshot());
    std::string out;
    // CR LF and a lone CR both become one LF, because on "\r\n" the index steps past the CR and
    // only the LF is copied. For example "ab\r\nba" gives "ab\nba", and the line break added below
    // makes it "ab\nba\n".
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved.compare(i, 2, "\r\n") == 0)
            ++i;
        out += saved[i] == '\r' ? '\n' : saved[i];
    }
    // An empty result stays empty, so a run that found nothing expects no output at all.
    return out.empty() ? out : out + "\n";
}

// Two bytes but one character, used to check that the commands count characters, not bytes.
const std::string e = "\xC3\xA9"; // é

// Words over a to h, one and two letters: their phrases of 24 letters never end in a test's time.
std::vector<std::string> endlessList()
{
    // Eight one-letter and 64 two-letter words, 72 in all. With three of each letter a to h there
    // are far too many phrases for a run to finish, so the program keeps going until it is
    // stopped.
    std::vector<std::string> words;
    for (char a = 'a'; a <= 'h'; ++a) {
        words.push_back(std::string(1, a));
        for (char b = 'a'; b <= 'h'; ++b)
            words.push_back(std::string{a, b});
    }
    return words;
}
const std::string kEndlessText = "abcdefghabcdefghabcdefgh";

// Reads until at least atLeast bytes have arrived or read reports end of file or an error; one
// read may overshoot by up to the buffer's size. Passing std::string::npos reads to end of file.
std::string readSome(int fd, std::size_t atLeast)
{
    std::string got;
    char buffer[65536];
    while (got.size() < atLeast) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// Spaces are removed, then both sides are sorted and compared, so the line must hold the same
// bytes the same number of times: "ba ab" against "aabb" gives "aabb" on both sides.
bool isPhraseOf(const std::string& line, const std::string& text)
{
    std::string a;
    for (char c : line)
        if (c != ' ')
            a += c;
    std::string b = text;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

TEST(CliArrange, WritesWhatTheWindowSaves)
{
    // The inputs cover one character, a repeated letter, é taking two bytes, a ? and seven
    // letters, and each one is run both with and without --shorter.
    for (const std::string& letters : std::vector<std::string>{"a", "ab", "aab", "stop", "t" + e + "a?", "abcdefg"}) {
        for (bool shorter : {false, true}) {
            SCOPED_TRACE(letters + (shorter ? " --shorter" : ""));
            std::vector<std::string> args{"arrange"};
            if (shorter)
                args.push_back("--shorter");
            args.push_back(letters);
            const CliRun run = runCli(args);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            const std::string expected = windowSavedText(letters, shorter);
            EXPECT_EQ(run.out, expected);
            // --count goes right after the command and must print the number of lines the full run
            // printed.
            args.insert(args.begin() + 1, "--count");
            EXPECT_EQ(runCli(args).out, std::to_string(std::count(expected.begin(), expected.end(), '\n')) + "\n");
        }
    }
}

TEST(CliArrange, TenCharactersAtMost)
{
    // Nine ASCII letters and é are ten characters in eleven bytes, and 10! = 3628800. An eleventh
    // character is a usage error that names it and writes nothing to standard output.
    const CliRun ten = runCli({"arrange", "--count", "abcdefghi" + e});
    EXPECT_EQ(ten.status, 0);
    EXPECT_EQ(ten.out, "3628800\n");
    const CliRun eleven = runCli({"arrange", "abcdefghi" + e + "k"});
    EXPECT_EQ(eleven.status, 2);
    EXPECT_EQ(eleven.out, "");
    EXPECT_NE(eleven.err.find("the 11th is \"k\""), std::string::npos) << eleven.err;
}

TEST(CliWords, FindTheModelsWords)
{
    Scratch scratch;
    const std::vector<std::string> lines{"tea",  "Tea", "eat", "ate", "at",   "ta",  "t" + e, e + "t", "tee",
                                         "teas", "zed", "a",   "e",   "ttea", "eta", "b",     "x?",    "caf" + e};
    struct Row
    {
        std::string letters;
        bool shorter;
    };
    // The same list is written with LF, CR LF and CR endings, each to its own file, and every
    // query must give the model's words whatever the line end. The list mixes a capital, é at the
    // start, middle and end, a ? and words with letters the inputs lack.
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        const std::string list = scratch.list(lines, lineEnd);
        for (const Row& row : {Row{"tea", false}, Row{"tea", true}, Row{"t?a", false}, Row{"??", true},
                               Row{"t" + e, true}, Row{"fac" + e, false}}) {
            SCOPED_TRACE(row.letters + (row.shorter ? " --shorter" : "") + " line end " +
                         std::to_string(lineEnd.size()));
            std::vector<std::string> args{"words", "--dictionary", list};
            if (row.shorter)
                args.push_back("--shorter");
            args.push_back(row.letters);
            const CliRun run = runCli(args);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            const std::string expected = joined(model::spelledWords(lines, row.letters, row.shorter, true));
            EXPECT_EQ(run.out, expected);
            args.insert(args.begin() + 1, "--count");
            EXPECT_EQ(runCli(args).out, std::to_string(std::count(expected.begin(), expected.end(), '\n')) + "\n");
        }
    }
}

TEST(CliWords, ReadsTheListFromStandardInput)
{
    // The dictionary "-" takes the list from standard input, given here with CR LF endings. zoo is
    // left out because tea has no o, and the rest come out by first letter (at, eat, tea) rather
    // than in the order they were given.
    const CliRun run = runCli({"words", "--dictionary", "-", "--shorter", "tea"}, "tea\r\neat\r\nzoo\r\nat\r\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "at\neat\ntea\n");
}

TEST(CliPhrases, FindTheModelsPhrases)
{
    Scratch scratch;
    struct Row
    {
        const char* name;
        std::vector<std::string> list;
        std::vector<std::string> args; // options, then TEXT
        model::PhraseQuery query;
        std::string lineEnd = "\n";
    };
    // Builds the model's query; the defaults are those of rows that pass no such option.
    const auto q = [](std::string text, std::size_t maxWords = 0, std::size_t minLength = 1,
                      std::string contains = {}) {
        model::PhraseQuery query;
        query.text = std::move(text);
        query.maxWords = maxWords;
        query.minLength = minLength;
        query.contains = std::move(contains);
        return query;
    };
    const std::vector<std::string> paul{"paul", "martin", "tarpaulin", "m",   "mart", "in", "lap",
                                        "ut",   "a",      "trim",      "ant", "rum",  "pa", "tin"};
    // The expected queries show how the arguments become the text: several arguments are joined
    // ("Paul", "Martin" give "paulmartin"), capitals are lowered, a hyphen is dropped and é is
    // kept.
    const Row rows[] = {
        {"repeated letters", {"a", "aa", "b", "ab", "ba", "aab", "bb"}, {"aab"}, q("aab")},
        {"text in several arguments", paul, {"Paul", "Martin"}, q("paulmartin")},
        {"blanks", {"tea", "eat", "at", "ta", "e", "t", "a", "ten", "zoo"}, {"t?", "a"}, q("t?a")},
        {"contains", paul, {"--contains", "paul", "paul martin"}, q("paul martin", 0, 1, "paul")},
        {"min length", paul, {"--min-length=3", "paul martin"}, q("paul martin", 0, 3)},
        {"max words", paul, {"--max-words", "2", "paul martin"}, q("paul martin", 2)},
        {"multi-byte", {"caf" + e, "t" + e, "ca", "f", "fe", "c", "a"}, {"T" + e + "-fac"}, q("t" + e + "fac")},
        {"CR LF list", paul, {"paul martin"}, q("paul martin"), "\r\n"},
        {"nothing found", paul, {"zzz"}, q("zzz")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"phrases", "--dictionary", scratch.list(row.list, row.lineEnd)};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        const auto expected = model::phrases(row.list, row.query);
        // Phrases may come in any order, so the output goes through sortedPhrases before the
        // comparison.
        EXPECT_EQ(model::sortedPhrases(run.out), expected);
        args.insert(args.begin() + 1, "--count");
        EXPECT_EQ(runCli(args).out, std::to_string(expected.size()) + "\n");
        // With --limit 3 ahead of --count, the count is capped: a query with 10 phrases prints 3,
        // and one with 2 prints 2.
        args.insert(args.begin() + 1, {"--limit", "3"});
        const CliRun limited = runCli(args);
        EXPECT_EQ(limited.out, std::to_string(std::min<std::size_t>(3, expected.size())) + "\n");
        // After the two inserts the arguments read phrases, --limit, 3, --count, so index 3 is
        // --count. std::includes needs both ranges sorted, and the first comparison has already
        // made expected equal a sortedPhrases result.
        args.erase(args.begin() + 3); // --count
        const auto some = model::sortedPhrases(runCli(args).out);
        EXPECT_EQ(some.size(), std::min<std::size_t>(3, expected.size()));
        EXPECT_TRUE(std::includes(expected.begin(), expected.end(), some.begin(), some.end()));
    }
}

TEST(CliErrors, SayWhatIsWrongAndWriteNothing)
{
    Scratch scratch;
    const std::string list = scratch.list({"tea", "eat"});
    // The length 9 is given so the string keeps the NUL byte and the line after it; built from the
    // literal alone it would end at the NUL.
    const std::string nul = scratch.write("nul.txt", std::string("tea\n\0eat\n", 9));
    // Only blank lines, one ending in LF and one in CR LF, so the file holds no word.
    const std::string empty = scratch.write("empty.txt", "\n\r\n");
    struct Row
    {
        std::vector<std::string> args;
        int status;
        std::string message;
        std::string input = {};
    };
    // Rows with status 2 are mistakes in the arguments; rows with status 1 are well formed but
    // fail on the list or the text. The last row leaves standard input empty, so a list read from
    // it has no words.
    const Row rows[] = {
        {{}, 2, "a command is missing"},
        {{"anagram", "tea"}, 2, "unknown command \"anagram\""},
        {{"words", "--bogus", "tea"}, 2, "unknown option --bogus"},
        {{"words", "-x", "tea"}, 2, "unknown option -x"},
        {{"phrases", "tea", "--limit"}, 2, "--limit needs N"},
        {{"phrases", "--limit", "0", "tea"}, 2, "--limit needs a whole number of at least 1, not \"0\""},
        {{"phrases", "--max-words", "two", "tea"}, 2, "--max-words needs a whole number of at least 1, not \"two\""},
        {{"phrases", "--min-length=-1", "tea"}, 2, "--min-length needs a whole number"},
        {{"arrange", "--shorter=yes", "tea"}, 2, "--shorter takes no value"},
        {{"phrases", "--dictionary", list}, 2, "TEXT is missing"},
        {{"phrases", "--dictionary", list, "--", "-!-"}, 2, "TEXT \"-!-\" holds no letters"},
        {{"phrases", "--dictionary", list, "--contains", "!", "tea"}, 2, "--contains needs a word of letters"},
        {{"words", "--dictionary", list}, 2, "LETTERS is missing"},
        {{"words", "--dictionary", list, "te", "a"}, 2, "\"a\" is one too many"},
        {{"arrange"}, 2, "LETTERS is missing"},
        {{"phrases", "--dictionary", list, "--contains", "zed", "tea"},
         1,
         "the text \"tea\" does not hold the letters of \"zed\""},
        {{"words", "--dictionary", "/nonexistent/list.txt", "tea"},
         1,
         "Cannot open the word list /nonexistent/list.txt: No such file or directory."},
        {{"words", "--dictionary", scratch.path(), "tea"},
         1,
         "Cannot open the word list " + scratch.path() + ": Is a directory."},
        {{"phrases", "--dictionary", "/dev/null", "tea"},
         1,
         "Cannot open the word list /dev/null: It is not a regular file."},
        {{"words", "--dictionary", nul, "tea"},
         1,
         "Cannot load the word list " + nul + ": It is not a text file: it holds NUL bytes."},
        {{"phrases", "--dictionary", empty, "tea"},
         1,
         "Cannot load the word list " + empty + ": It holds no words: it is empty or has only blank lines."},
        {{"phrases", "--dictionary", "-", "tea"},
         1,
         "Cannot load the word list on standard input: It holds no words: it is empty or has only blank lines."},
    };
    for (const Row& row : rows) {
        std::string shown;
        for (const auto& a : row.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const CliRun run = runCli(row.args, row.input);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.out, "");
        // rfind from position 0 can only match at the start, so every message must begin with the
        // program's name.
        EXPECT_EQ(run.err.rfind("quilbex-cli: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        // One line saying what is wrong, and for a usage error one more pointing at the help.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), row.status == 2 ? 2 : 1) << run.err;
    }
}

// Output that cannot be written is a failure, named with the system's reason, whichever job writes.
TEST(CliErrors, OutputThatCannotBeWritten)
{
    Scratch scratch;
    const std::string list = scratch.list(endlessList());
    for (const auto& args : std::vector<std::vector<std::string>>{{"arrange", "--shorter", "abcdefgh"},
                                                                  {"phrases", "--dictionary", list, kEndlessText},
                                                                  {"words", "--count", "--dictionary", list, "ab"}}) {
        SCOPED_TRACE(args.front());
        // Every write to /dev/full fails for lack of space. The phrase search would never end on
        // its own, so here it must end at the failed write; the words job with --count shows that
        // even a short count that cannot be written is a failure.
        const CliRun run = runCliInto(args, "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quilbex-cli: cannot write the output: No space left on device\n");
    }
}

TEST(CliHelp, ListsTheCommandsAndTheirOptions)
{
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"arrange", "words", "phrases"})
        EXPECT_NE(help.out.find(std::string("  ") + command), std::string::npos) << command;
    // The overview fits a terminal: no command's line is cut to fit, nor runs past 80 columns.
    std::istringstream lines(help.out);
    // getline drops the LF, so size is the width the line takes on screen.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_FALSE(line.ends_with(',')) << line;
    }
    const CliRun phrases = runCli({"phrases", "--help"});
    EXPECT_EQ(phrases.status, 0);
    for (const char* option :
         {"--dictionary FILE", "--max-words N", "--min-length N", "--contains WORD", "--limit N", "--count", "--help"})
        EXPECT_NE(phrases.out.find(option), std::string::npos) << option;
    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version is joined to the name by string literal concatenation, so QUILBEX_VERSION must
    // expand to a string literal.
    EXPECT_EQ(version.out, "quilbex-cli " QUILBEX_VERSION "\n");
}

// As "| head": the reader goes away, and the program ends by the signal without a word.
TEST(CliPipe, ClosedOutputEndsQuietly)
{
    Scratch scratch;
    int errPipe[2];
    // O_CLOEXEC keeps the pipe's own descriptors out of the child, which holds only the copy
    // placed on its descriptor 2.
    ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
    int out = -1;
    const pid_t pid =
        startCli({"phrases", "--dictionary", scratch.list(endlessList()), kEndlessText}, &out, errPipe[1]);
    ASSERT_GT(pid, 0);
    // Once the parent's write end is closed, the child's copy is the only one left, so reading
    // errPipe[0] sees end of file when the child is gone.
    close(errPipe[1]);
    // At least 100 bytes show that the search is writing before the read end is closed. Its next
    // write then raises SIGPIPE, which ends it because the spawn restored default signal handling.
    EXPECT_FALSE(readSome(out, 100).empty());
    close(out);
    int signal = 0;
    const int status = waitCli(pid, &signal);
    // -1 means there is no exit status, because the signal ended the program.
    EXPECT_EQ(status, -1);
    EXPECT_EQ(signal, SIGPIPE);
    EXPECT_EQ(readSome(errPipe[0], 1), "");
    close(errPipe[0]);
}

// Ctrl+C: the search ends at once, what it found so far written out in whole lines, status 130.
// Standard error is no terminal, so no progress line appears there.
TEST(CliInterrupt, EndsWithWholeLinesWritten)
{
    Scratch scratch;
    int errPipe[2];
    ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
    int out = -1;
    const pid_t pid =
        startCli({"phrases", "--dictionary", scratch.list(endlessList()), kEndlessText}, &out, errPipe[1]);
    ASSERT_GT(pid, 0);
    close(errPipe[1]);
    // Waiting for one byte makes sure the search has begun before the pause and the interrupt.
    std::string got = readSome(out, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // long enough for a progress line
    kill(pid, SIGINT);
    got += readSome(out, std::string::npos);
    close(out);
    int signal = 0;
    // 130 is the status for an interrupt: 128 plus SIGINT's number, 2.
    EXPECT_EQ(waitCli(pid, &signal), 130);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), '\n');
    // Every line must be a whole phrase of the text. Because got ends in LF, find always succeeds,
    // and no cut-off line can be left at the end.
    std::size_t start = 0;
    while (start < got.size()) {
        const std::size_t end = got.find('\n', start);
        ASSERT_TRUE(isPhraseOf(got.substr(start, end - start), kEndlessText)) << got.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(readSome(errPipe[0], 1), "");
    close(errPipe[0]);
}

// On a terminal, a search that runs past a second shows one line of progress there, cleared at the end.
TEST(CliProgress, ShownOnATerminalAndCleared)
{
    Scratch scratch;
    int master = -1;
    int slave = -1;
    // The terminal side becomes the child's standard error, so the child sees a terminal and shows
    // progress there; the test reads what appeared from the master side.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int out = -1;
    const pid_t pid = startCli({"phrases", "--dictionary", scratch.list(endlessList()), kEndlessText}, &out, slave);
    ASSERT_GT(pid, 0);
    // With the parent's copy of the terminal side closed, reading the master ends once the child
    // has exited.
    close(slave);
    // Reading slowly keeps the search going well past a second.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1600))
        readSome(out, 65536);
    kill(pid, SIGINT);
    readSome(out, std::string::npos);
    close(out);
    int signal = 0;
    EXPECT_EQ(waitCli(pid, &signal), 130);
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(n));
    close(master);
    // The progress line carries a count and the time taken, and it has no line break because it is
    // redrawn in place. At the end, CR followed by the ANSI erase-to-end-of-line sequence clears
    // it.
    EXPECT_NE(shown.find(" phrases found, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" a second, 0:00:0"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K");
}
