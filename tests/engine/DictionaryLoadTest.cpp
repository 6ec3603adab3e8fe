/*
 * Checks how Engine loads a word list from a file. A load shows the running line count at a yield
 * every hundred lines, and also as it reads. It splits lines at CR, LF or CR LF and drops empty
 * lines. It groups lines by a lowercase first letter a to z, keeping file order within each group
 * and putting every other line after z. It fills a 27-entry letter index. Each test drives a
 * TestHost whose onYield callback runs at every yield with the yield's number, counting from 1,
 * and can press Stop, Reset or close the window there. Afterwards the test inspects the engine's
 * fields and LoadResult, and compares them with the dictionaryLines and indexOfGroupedList
 * helpers.
 */
#include "TestHost.h"
#include "WordListFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using quilbex::Engine;
using quilbex::LoadResult;

namespace {

// What the window shows at one yield of a load.
struct YieldView
{
    // Caption text of lblNumDictWords at that yield, as a decimal string such as "100".
    std::string count;
    bool loading;
    bool findEnabled;
    bool loadEnabled;
};

// Records the window state at each yield of one load of file and expects the load to succeed.
std::vector<YieldView> loadWatchingYields(Engine& engine, TestHost& host, const std::string& file)
{
    std::vector<YieldView> seen;
    // The callback captures seen by reference, so it must not outlive this call.
    host.onYield = [&](int) {
        seen.push_back({engine.lblNumDictWords.Caption.get(), engine.isLoading(), engine.btnFind.Enabled,
                        engine.btnLoadDict.Enabled});
    };
    EXPECT_TRUE(loadFile(engine, file).ok());
    // Cleared before returning because the callback still refers to the local seen; a later yield
    // on the same host would otherwise write through a dangling reference.
    host.onYield = nullptr;
    return seen;
}

// Puts an empty line before the first word and after every word, e.g. {"a", "b"} becomes {"", "a",
// "", "b", ""}, so blank lines can be shown not to count towards the hundreds.
std::vector<std::string> withBlankLines(const std::vector<std::string>& words)
{
    std::vector<std::string> out{""};
    for (const std::string& w : words) {
        out.push_back(w);
        out.push_back("");
    }
    return out;
}

} // namespace

// The count is shown at each full hundred lines and again at a closing yield. 250 lines show 100,
// 200 and then 250; 200 lines show 200 twice; 99 lines show only the closing 99. During every
// yield the engine reports loading, with Find and Load disabled.
TEST(LoadDictionary, ShowsTheCountEveryHundredLinesAndAtTheEnd)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> shown;
    };
    // The last row doubles the lines to 501 with its blanks, yet shows the same counts as 250
    // words, because empty lines are not counted.
    const Row rows[] = {
        {"250 lines", groupedWords(250), {"100", "200", "250"}},
        {"200 lines", groupedWords(200), {"100", "200", "200"}},
        {"99 lines", groupedWords(99), {"99"}},
        {"250 words with empty lines around each", withBlankLines(groupedWords(250)), {"100", "200", "250"}},
    };
    ScratchDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        const auto seen = loadWatchingYields(engine, host, dir.writeLines("list.txt", row.lines));

        std::vector<std::string> shown;
        for (const YieldView& view : seen) {
            shown.push_back(view.count);
            EXPECT_TRUE(view.loading);
            EXPECT_FALSE(view.findEnabled);
            EXPECT_FALSE(view.loadEnabled);
        }
        EXPECT_EQ(shown, row.shown);
        // After the load, the caption and lngDictWords both equal the last count shown, and both
        // buttons are enabled again.
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), row.shown.back());
        EXPECT_EQ(std::to_string(engine.lngDictWords), row.shown.back());
        EXPECT_FALSE(engine.isLoading());
        EXPECT_TRUE(engine.btnFind.Enabled);
        EXPECT_TRUE(engine.btnLoadDict.Enabled);
    }
}

// A list already in letter order comes back unchanged, with lngLetterIndex[k] the first position
// of letter k and lngLetterIndex[26] the total.
TEST(LoadDictionary, IndexOfAListInLetterOrder)
{
    std::vector<std::string> lines{"ant", "apple", "bat", "cat", "cow"};
    // One word for each letter d through z, 23 in all, so with the five words before and "zoo" the
    // list has 29 lines.
    for (char c = 'd'; c <= 'z'; ++c)
        lines.push_back(std::string(1, c) + "ig");
    lines.push_back("zoo");
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", lines)).ok());

    EXPECT_EQ(dictionaryLines(engine), lines);
    EXPECT_EQ(engine.lngDictWords, static_cast<std::int32_t>(lines.size()));
    // a holds "ant" and "apple", so b starts at 2; b holds only "bat", so c starts at 3.
    EXPECT_EQ(engine.lngLetterIndex[0], 0);
    EXPECT_EQ(engine.lngLetterIndex[1], 2);
    EXPECT_EQ(engine.lngLetterIndex[2], 3);
    EXPECT_EQ(engine.lngLetterIndex[26], engine.lngDictWords);
    EXPECT_EQ(engine.lngLetterIndex, indexOfGroupedList(lines));
}

TEST(LoadDictionary, LinesEndAtCrLfCrOrLf)
{
    const std::string longWord(std::size_t{1} << 20, 'q'); // longer than one read block
    // substr(1) makes a line of 2^20 - 1 bytes, so the CR is byte 1048575 and the LF byte 1048576:
    // the pair straddles the first MiB.
    const std::string pastABlock(std::size_t{1} << 20, 'm');
    struct Row
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> words;
    };
    // Empty lines are dropped whatever ends them, and a lone LF followed by a lone CR counts as
    // two line ends, the empty line between them being dropped. A line starting with a space has
    // no letter and is filtered out below, while inner and trailing spaces stay.
    const Row rows[] = {
        {"LF", "ant\nbat\ncat\n", {"ant", "bat", "cat"}},
        {"CR", "ant\rbat\rcat\r", {"ant", "bat", "cat"}},
        {"CR LF", "ant\r\nbat\r\ncat\r\n", {"ant", "bat", "cat"}},
        {"mixed, last line unterminated", "ant\r\nbat\rcat\ndog", {"ant", "bat", "cat", "dog"}},
        {"LF CR is two line ends", "ant\n\rbat", {"ant", "bat"}},
        {"empty lines of every kind", "\n\r\n\rant\n\n\r\r\nbat\r\n\r\n", {"ant", "bat"}},
        {"spaces stay in the word", " ant\nb t \n", {"b t "}},
        {"CR LF across a block boundary", pastABlock.substr(1) + "\r\nzed\r\n", {pastABlock.substr(1), "zed"}},
        {"a line across a block boundary", "ant\n" + longWord + "\nzoo", {"ant", longWord, "zoo"}},
    };
    ScratchDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, dir.write("list.txt", row.bytes)).ok());
        auto lines = dictionaryLines(engine);
        // Lines that do not begin with a letter go after "z"; the row names the letter lines.
        std::erase_if(lines, [](const std::string& w) { return w[0] < 'a' || w[0] > 'z'; });
        EXPECT_EQ(lines, row.words);
        // Index 26 marks the end of z, which here equals the number of letter lines, since the
        // others sit after it.
        EXPECT_EQ(engine.lngLetterIndex[26], static_cast<std::int32_t>(row.words.size()));
    }
}

// Only the bytes a to z count as letters. Capitals, digits, UTF-8 accented bytes, 0xFF, '`' (just
// before a) and '{' (just after z) all go after z in file order. Within a letter, file order
// stays, as in "ant", "apple", "act".
TEST(LoadDictionary, GroupsLinesByFirstLetterKeepingFileOrder)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> file;
        std::vector<std::string> kept;
        std::int32_t endOfZ;
    };
    // "\xFF" and "ab" are written as two adjacent literals so the hex escape stops after FF
    // instead of swallowing the a and b. endOfZ counts the lines that begin with a to z, 3 in the
    // second row.
    const Row rows[] = {
        {"unsorted",
         {"cat", "ant", "bat", "apple", "cow", "zoo", "bee", "act"},
         {"ant", "apple", "act", "bat", "bee", "cat", "cow", "zoo"},
         8},
        {"capitals, digits, accents and stray bytes after z",
         {"Apple", "ant", "\xC3\xA9t\xC3\xA9", "9lives", "bat", "Zoo",
          "\xFF"
          "ab",
          "{x", "`x", "zed"},
         {"ant", "bat", "zed", "Apple", "\xC3\xA9t\xC3\xA9", "9lives", "Zoo",
          "\xFF"
          "ab",
          "{x", "`x"},
         3},
        {"only lines without a letter", {"Tea", "Ate"}, {"Tea", "Ate"}, 0},
    };
    ScratchDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", row.file)).ok());
        EXPECT_EQ(dictionaryLines(engine), row.kept);
        // lngDictWords and the caption count every line, letter or not: 10 in the second row,
        // against an endOfZ of 3.
        EXPECT_EQ(engine.lngDictWords, static_cast<std::int32_t>(row.file.size()));
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), std::to_string(row.file.size()));
        EXPECT_EQ(engine.lngLetterIndex[26], row.endOfZ);
        // Every letter's range holds exactly the lines of that letter.
        for (int k = 0; k < 26; ++k) {
            for (std::int32_t i = 0; i < engine.lngDictWords; ++i) {
                // Positions at or past lngLetterIndex[26] fall in no range, so their first byte
                // must not be a letter.
                const bool inRange = i >= engine.lngLetterIndex[k] && i < engine.lngLetterIndex[k + 1];
                EXPECT_EQ(inRange, engine.strDictionary[i][0] == 'a' + k)
                    << "letter " << char('a' + k) << " line " << i;
            }
        }
    }
}

// Letters with no lines get an empty range whose start equals the next letter's start.
TEST(LoadDictionary, MissingLettersGetEmptyRanges)
{
    const std::vector<std::string> lines{"bad", "bed", "dab", "dub", "yak"};
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", lines)).ok());
    // b covers 0 to 2, c is empty at 2, d covers 2 to 4, e through x stay at 4, y covers 4 to 5,
    // and z and the end are both 5.
    const std::array<std::int32_t, 27> expected{0, 0, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                                4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5};
    EXPECT_EQ(engine.lngLetterIndex, expected);
    EXPECT_EQ(engine.lngLetterIndex, indexOfGroupedList(lines));
}

// Stop or Reset pressed at the third yield, right after the third hundred, ends the load with
// exactly the first 300 lines, grouped and indexed. Only Reset empties txtOutput.
TEST(LoadDictionary, StopOrResetKeepsTheLinesReadSoFar)
{
    struct Row
    {
        const char* name;
        // A member function pointer, so both buttons run through the same checks.
        void (Engine::*press)();
    };
    const Row rows[] = {{"Stop", &Engine::btnStopClick}, {"Reset", &Engine::btnResetClick}};
    const auto lines = groupedWords(1000);
    ScratchDir dir;
    const std::string file = dir.writeLines("list.txt", lines);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        // Preset text that Reset must clear and Stop must leave.
        engine.txtOutput.Text = "earlier words";
        host.onYield = [&](int n) {
            if (n == 3)
                (engine.*row.press)();
        };
        ASSERT_TRUE(loadFile(engine, file).ok());

        // The first 300 lines of the file, which is what the engine should hold.
        const std::vector<std::string> readSoFar(lines.begin(), lines.begin() + 300);
        EXPECT_EQ(host.yields, 4); // the three hundreds, then the closing one
        EXPECT_EQ(dictionaryLines(engine), readSoFar);
        EXPECT_EQ(engine.lngDictWords, 300);
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "300");
        EXPECT_EQ(engine.lngLetterIndex, indexOfGroupedList(readSoFar));
        EXPECT_TRUE(engine.btnFind.Enabled);
        EXPECT_TRUE(engine.btnLoadDict.Enabled);
        EXPECT_FALSE(engine.isLoading());
        EXPECT_EQ(engine.txtOutput.Text.get(), row.press == &Engine::btnResetClick ? "" : "earlier words");
    }
}

// A second load discards every line and index entry of the first, even when the second file uses
// CR LF.
TEST(LoadDictionary, SecondLoadReplacesTheFirst)
{
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("first.txt", groupedWords(520))).ok());
    const std::vector<std::string> second{"bee", "bed", "moo"};
    // The third argument is the line end used between lines.
    ASSERT_TRUE(loadFile(engine, dir.writeLines("second.txt", second, "\r\n")).ok());

    EXPECT_EQ(dictionaryLines(engine), second);
    EXPECT_EQ(engine.lngDictWords, 3);
    EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "3");
    EXPECT_EQ(engine.lngLetterIndex, indexOfGroupedList(second));
}

// Over a million lines load in full. Every line starts with 'w', so the end of z equals the count.
TEST(LoadDictionary, NoLineCap)
{
    const int count = 1'000'050;
    std::string bytes;
    // "word999\n" is 8 bytes, the longest line here, so 8 bytes a line covers the whole text.
    bytes.reserve(std::size_t{count} * 8);
    for (int i = 0; i < count; ++i)
        bytes += "word" + std::to_string(i % 1000) + "\n";
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.write("big.txt", bytes)).ok());
    EXPECT_EQ(engine.lngDictWords, count);
    EXPECT_EQ(engine.lngLetterIndex[26], count);
    EXPECT_EQ(engine.strDictionary[count - 1], "word" + std::to_string((count - 1) % 1000));
    // 1000050 / 100 = 10000 yields at the hundreds plus one closing yield, 10001.
    EXPECT_EQ(host.yields, count / 100 + 1);
}

// An empty path is how a cancelled file dialog reaches loadFile. It reports success, yields
// nothing and leaves the list as it was.
TEST(LoadDictionary, CancelledDialogDoesNothing)
{
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", {"ant", "bat"})).ok());
    const int yieldsBefore = host.yields;
    // host.yields is unchanged, showing no reading began.
    EXPECT_TRUE(loadFile(engine, "").ok());
    EXPECT_EQ(host.yields, yieldsBefore);
    EXPECT_EQ(dictionaryLines(engine), (std::vector<std::string>{"ant", "bat"}));
    EXPECT_EQ(engine.lngDictWords, 2);
}

// A second load started from inside the first, at its first yield, has no effect: the list ends as
// the 300 lines of the first file.
TEST(LoadDictionary, LoadPressedDuringALoadIsIgnored)
{
    ScratchDir dir;
    const auto lines = groupedWords(300);
    const std::string file = dir.writeLines("list.txt", lines);
    const std::string other = dir.writeLines("other.txt", {"zip"});
    TestHost host;
    Engine engine(host);
    // The inner call's result is not checked; only the final list matters.
    host.onYield = [&](int n) {
        if (n == 1)
            loadFile(engine, other);
    };
    ASSERT_TRUE(loadFile(engine, file).ok());
    EXPECT_EQ(dictionaryLines(engine), lines);
}

// Closing the window at the first yield of a load ends it there. No closing yield follows, and the
// engine is no longer loading.
TEST(LoadDictionary, ClosingTheWindowEndsTheLoad)
{
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("first.txt", {"ant", "bat"})).ok());
    // Reset so yield numbers count from the second load.
    host.yields = 0;
    host.onYield = [&](int n) {
        if (n == 1)
            engine.Unload();
    };
    loadFile(engine, dir.writeLines("second.txt", groupedWords(1000)));
    EXPECT_EQ(host.yields, 1);
    EXPECT_FALSE(engine.isLoading());
}

// A file that cannot be opened or read, or is no word list, leaves the list loaded before as it
// was, searchable.
TEST(LoadDictionary, FailuresKeepTheOldList)
{
    ScratchDir dir;
    // A FIFO with no writer would block a plain read-only open. The row expects the load to return
    // ENODEV for it, as for /dev/null, rather than wait.
    ASSERT_EQ(::mkfifo(dir.path("pipe").c_str(), 0600), 0) << std::strerror(errno);
    ASSERT_EQ(::mkdir(dir.path("folder").c_str(), 0700), 0);
    struct Row
    {
        const char* name;
        std::string file;
        LoadResult::Status status;
        int error;
    };
    // Each row pairs a path with the status and errno the load must report.
    std::vector<Row> rows{
        {"missing file", dir.path("missing.txt"), LoadResult::Status::CannotOpen, ENOENT},
        {"missing folder", dir.path("nowhere/list.txt"), LoadResult::Status::CannotOpen, ENOENT},
        {"a file used as a folder", dir.path("old.txt/list.txt"), LoadResult::Status::CannotOpen, ENOTDIR},
        {"folder", dir.path("folder"), LoadResult::Status::CannotOpen, EISDIR},
        {"pipe without a writer", dir.path("pipe"), LoadResult::Status::CannotOpen, ENODEV},
        {"character device", "/dev/null", LoadResult::Status::CannotOpen, ENODEV},
    };
    // A regular file whose reading fails: the process's own memory at address 0.
    struct stat st;
    // Added only when /proc/self/mem exists as a regular file, so systems without it skip the row.
    if (::stat("/proc/self/mem", &st) == 0 && S_ISREG(st.st_mode))
        rows.push_back({"read error", "/proc/self/mem", LoadResult::Status::CannotRead, EIO});

    // Files that open and read but are no word list.
    std::string wordsThenNul;
    // About 200000 CR LF lines, asserted to exceed 1 MiB, so the NUL appended after them lies
    // beyond the first MiB.
    for (const std::string& w : groupedWords(200'000))
        wordsThenNul += w + "\r\n";
    ASSERT_GT(wordsThenNul.size(), std::size_t{1} << 20);
    // The explicit length 6 keeps the embedded NUL; without it the string would end at "zz".
    wordsThenNul += std::string("zz\0z\r\n", 6);
    // These files open and read without error, so systemError must be 0 and the status names the
    // content problem. The program's explicit length 14 likewise keeps its NUL bytes.
    rows.insert(rows.end(),
                {
                    {"empty file", dir.write("empty.txt", ""), LoadResult::Status::NoWords, 0},
                    {"blank lines only", dir.write("blank.txt", "\r\n\n\r\r\n\n\n"), LoadResult::Status::NoWords, 0},
                    {"a program",
                     dir.write("program",
                               std::string("\x7f"
                                           "ELF\x02\x01\x01\0\0\0ant\n",
                                           14)),
                     LoadResult::Status::NotText, 0},
                    {"a NUL a megabyte in", dir.write("late.txt", wordsThenNul), LoadResult::Status::NotText, 0},
                });
    // A file that says it is larger than a list may be: refused before a byte is read, so a
    // sparse file does.
    {
        const std::string huge = dir.path("huge.txt");
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate makes a sparse file one byte over kMaxTextBytes without writing its data. The
        // row is added only if the size could be set.
        const bool sized = ::ftruncate(fd, static_cast<off_t>(quilbex::Dictionary::kMaxTextBytes) + 1) == 0;
        ::close(fd);
        if (sized)
            rows.push_back({"more than 4 GiB", huge, LoadResult::Status::TooLarge, 0});
    }
    // A "regular" file that reports no size and goes on for far longer than any list: its first
    // bytes are binary.
    if (::stat("/proc/self/pagemap", &st) == 0 && S_ISREG(st.st_mode) && ::access("/proc/self/pagemap", R_OK) == 0)
        rows.push_back({"a file of size 0 that never ends", "/proc/self/pagemap", LoadResult::Status::NotText, 0});

    const std::vector<std::string> old{"ate", "eat", "tea"};
    // Written before any row is loaded, which is what lets the "old.txt/list.txt" row fail with
    // ENOTDIR.
    const std::string oldFile = dir.writeLines("old.txt", old);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, oldFile).ok());
        // Snapshot of the index after the good load, for comparison after the failed one.
        const auto index = engine.lngLetterIndex;

        // Opening must never block; should it, a writer is opened to free the load.
        auto pending = std::async(std::launch::async, [&] { return loadFile(engine, row.file); });
        if (pending.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // The writer is opened non-blocking so the test itself cannot hang. For a FIFO whose
            // read-open is stuck, a reader exists, so this open succeeds and releases it.
            const int writer = ::open(row.file.c_str(), O_WRONLY | O_NONBLOCK);
            pending.wait();
            if (writer >= 0)
                ::close(writer);
            FAIL() << "the load blocked";
        }
        const LoadResult result = pending.get();
        // systemError carries the errno for open and read failures, and 0 where the file was read
        // but refused.
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.systemError, row.error) << std::strerror(result.systemError);

        EXPECT_EQ(dictionaryLines(engine), old);
        EXPECT_EQ(engine.lngDictWords, 3);
        EXPECT_EQ(engine.lngLetterIndex, index);
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "3");
        EXPECT_TRUE(engine.btnFind.Enabled);
        EXPECT_TRUE(engine.btnLoadDict.Enabled);
        EXPECT_FALSE(engine.isLoading());

        // A search for "tea" with chkSpell checked returns all three old words, showing that the
        // kept list and its index still serve a search.
        engine.txtInput.Text = "tea";
        engine.chkSpell.Value = quilbex::CheckState::Checked;
        engine.Start();
        EXPECT_EQ(engine.strFound.words(), old);
    }
}

// Lines added by hand and grouped come out as the same file loaded.
TEST(Dictionary, GroupingByHandMatchesLoading)
{
    const std::vector<std::string> lines{"cat", "Ant", "ant", "bat", "zoo", "apple", "\xC3\xA9t\xC3\xA9", "cow"};
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", lines)).ok());

    // Lines fed one by one to a Dictionary and grouped must give the same order and index as
    // loading the same file.
    quilbex::Dictionary byHand;
    for (const std::string& line : lines)
        byHand.addLine(line);
    // An empty line is added too, yet the result still matches the loaded file, in which empty
    // lines are dropped.
    byHand.addLine("");
    std::array<std::int32_t, 27> index{};
    // groupByFirstLetter fills all 27 entries of index and returns true on success.
    ASSERT_TRUE(byHand.groupByFirstLetter(index));
    std::vector<std::string> got;
    for (std::size_t i = 0; i < byHand.size(); ++i)
        got.emplace_back(byHand[i]);
    EXPECT_EQ(got, dictionaryLines(engine));
    EXPECT_EQ(index, engine.lngLetterIndex);
}

namespace {

// One mebibyte, 1048576 bytes.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Appends bytes to a file, as another program writing it would.
void append(const std::string& file, std::string_view bytes)
{
    // O_APPEND puts each write at the file's current end even while the engine holds it open.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Every line is followed by eol, the last included, e.g. {"a", "b"} gives "a\nb\n".
std::string joinLines(const std::vector<std::string>& lines, std::string_view eol = "\n")
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += eol;
    }
    return bytes;
}

} // namespace

// Few lines but many bytes: the load also yields as it reads, so no shape of file holds the
// window still, and the count shown moves only with the hundreds of lines.
TEST(LoadDictionary, YieldsAsItReadsAsWellAsEveryHundredLines)
{
    struct Row
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> shown; // the count at each yield that shows a new one
    };
    // A 5 MiB line shows "0" at every reading yield, then 3 at the end. Three MiB of newlines show
    // "0", then 1. A thousand 2 KiB lines move through every hundred; the closing 1000 repeats and
    // is merged. The 5 MiB row needs at least 5 * 2^20 / 2^16 = 80 yields.
    const Row rows[] = {
        {"one line of 5 MiB", "ant\n" + std::string(5 * kMiB, 'q') + "\nzoo\n", {"0", "3"}},
        {"3 MiB of blank lines, then a word", std::string(3 * kMiB, '\n') + "ant", {"0", "1"}},
        {"a thousand lines of 2 KiB",
         joinLines(std::vector<std::string>(1000, std::string(2048, 'w'))),
         {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}},
    };
    ScratchDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        std::vector<std::string> shown;
        // Records the caption only when it differs from the last recorded one, so repeated reading
        // yields collapse into one entry.
        host.onYield = [&](int) {
            EXPECT_TRUE(engine.isLoading());
            EXPECT_FALSE(engine.btnFind.Enabled);
            const std::string now = engine.lblNumDictWords.Caption.get();
            if (shown.empty() || shown.back() != now)
                shown.push_back(now);
        };
        ASSERT_TRUE(loadFile(engine, dir.write("list.txt", row.bytes)).ok());
        EXPECT_EQ(shown, row.shown);
        // At least one yield for every 64 KiB read.
        EXPECT_GE(host.yields, static_cast<int>(row.bytes.size() / (64 << 10)));
    }
}

// Stop, Reset and closing act at the next yield, also inside one enormous line: the lines
// before it are kept, the line being read is not.
TEST(LoadDictionary, StopInsideALongLineKeepsTheLinesBeforeIt)
{
    // Two short lines, a 4 MiB line of 'c', then "dog". The load is stopped at its second yield,
    // while the long line is still being read.
    const std::string bytes = "ant\nbat\n" + std::string(4 * kMiB, 'c') + "\ndog\n";
    struct Row
    {
        const char* name;
        void (Engine::*press)();
        std::vector<std::string> kept;
    };
    // Stop and Reset keep the two lines finished before the long one; closing drops the load and
    // keeps the earlier list "eat".
    const Row rows[] = {
        {"Stop", &Engine::btnStopClick, {"ant", "bat"}},
        {"Reset", &Engine::btnResetClick, {"ant", "bat"}},
        {"closing", &Engine::Unload, {"eat"}}, // the list loaded before stays
    };
    ScratchDir dir;
    const std::string file = dir.write("list.txt", bytes);
    const std::string before = dir.writeLines("before.txt", {"eat"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, before).ok());
        // Reset so n counts the yields of this load alone.
        host.yields = 0;
        host.onYield = [&](int n) {
            if (n == 2)
                (engine.*row.press)();
        };
        loadFile(engine, file);
        const bool closed = row.press == &Engine::Unload;
        // Closing yields only up to the press, 2; Stop and Reset add one closing yield, 3.
        EXPECT_EQ(host.yields, closed ? 2 : 3); // the closing yield follows a Stop, not a close
        EXPECT_EQ(dictionaryLines(engine), row.kept);
        EXPECT_EQ(engine.lngDictWords, static_cast<std::int32_t>(row.kept.size()));
        EXPECT_EQ(engine.lngLetterIndex, indexOfGroupedList(row.kept));
        EXPECT_FALSE(engine.isLoading());
        if (!closed) {
            EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "2");
            EXPECT_TRUE(engine.btnFind.Enabled);
            EXPECT_TRUE(engine.btnLoadDict.Enabled);
        }
    }
}

// A file that changes while it loads: what was appended is read, what was cut away is not, and
// a file that reports no size at all (under /proc) is read to its end.
TEST(LoadDictionary, FilesThatChangeOrReportNoSize)
{
    ScratchDir dir;
    {
        SCOPED_TRACE("grows");
        const auto first = groupedWords(250);
        const std::string file = dir.writeLines("grows.txt", first);
        TestHost host;
        Engine engine(host);
        // The first yield comes after 100 lines, and two lines appended then are read at the end:
        // 250 + 2 = 252.
        host.onYield = [&](int n) {
            if (n == 1)
                append(file, "zzz\nzzzz\n");
        };
        ASSERT_TRUE(loadFile(engine, file).ok());
        auto expected = first;
        expected.insert(expected.end(), {"zzz", "zzzz"});
        EXPECT_EQ(dictionaryLines(engine), expected);
        EXPECT_EQ(engine.lngDictWords, 252);
    }
    {
        SCOPED_TRACE("shrinks");
        // 4 MiB of 16-byte lines, cut to 2 MiB once the first lines are in: the reader holds
        // less than that at the time, so the cut part is never read.
        std::vector<std::string> lines;
        // 4 * 2^20 / 16 = 262144 lines, each 15 characters plus LF, so every line is exactly 16
        // bytes.
        for (std::size_t i = 0; i < 4 * kMiB / 16; ++i) {
            const std::string n = std::to_string(i);
            // Padded with 'w' to 15 characters, e.g. i = 12345 gives "wwwwwwwwww12345".
            std::string w(15 - n.size(), 'w');
            w += n;
            lines.push_back(w);
        }
        const std::string file = dir.writeLines("shrinks.txt", lines);
        TestHost host;
        Engine engine(host);
        host.onYield = [&](int n) {
            if (n == 1) {
                ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(2 * kMiB)), 0);
            }
        };
        ASSERT_TRUE(loadFile(engine, file).ok());
        // 2 MiB is a multiple of 16, so the cut falls on a line boundary and leaves exactly 131072
        // whole lines.
        lines.resize(2 * kMiB / 16);
        EXPECT_EQ(engine.lngDictWords, static_cast<std::int32_t>(lines.size()));
        EXPECT_EQ(dictionaryLines(engine), lines);
    }
    struct stat st;
    // Runs only where /proc/self/status is a regular file reporting size 0. Its lines must still
    // all be read, and one begins "Name:", which sorts after z.
    if (::stat("/proc/self/status", &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        SCOPED_TRACE("reports no size");
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, "/proc/self/status").ok());
        const auto lines = dictionaryLines(engine);
        EXPECT_GT(lines.size(), 10u);
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Name:"); }),
                  lines.end());
    }
}

// Regrouping a long list out of letter order yields too. Stop or Reset there keeps the lines
// already regrouped: a first part of the file, grouped and indexed as if it were all there was.
// Closing keeps the list loaded before.
TEST(LoadDictionary, StopWhileRegroupingKeepsAFirstPart)
{
    // Over a million lines each way: letters out of order, and letters in order with capitals
    // among them.
    constexpr int kLines = 1'300'000;
    std::vector<std::string> mixed;
    std::vector<std::string> capitals;
    // Builds a line from a first-letter string and the line's number, e.g. ("b", 0) gives "b0".
    const auto word = [](std::string first, int i) {
        first += std::to_string(i);
        return first;
    };
    for (int i = 0; i < kLines; ++i) {
        // First letters cycle b, a, d, so the file is far from letter order and must be regrouped.
        mixed.push_back(word(std::string(1, "bad"[i % 3]), i));
        // Odd lines begin "Cap". Even lines take a letter that advances every 1300000 / 26 + 1 =
        // 50001 lines; the last even line, 1299998, gives 1299998 / 50001 = 25, or 'z'.
        capitals.push_back(word(i % 2 ? "Cap" : std::string(1, static_cast<char>('a' + i / (kLines / 26 + 1))), i));
    }
    struct Row
    {
        const char* name;
        const std::vector<std::string>* lines;
        void (Engine::*press)();
    };
    const Row rows[] = {
        {"Stop, letters out of order", &mixed, &Engine::btnStopClick},
        {"Reset, capitals among the letters", &capitals, &Engine::btnResetClick},
        {"closing", &mixed, &Engine::Unload},
    };
    ScratchDir dir;
    const std::string mixedFile = dir.writeLines("mixed.txt", mixed);
    const std::string capitalsFile = dir.writeLines("capitals.txt", capitals);
    const std::vector<std::string> before{"eat"};
    const std::string beforeFile = dir.writeLines("before.txt", before);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, beforeFile).ok());
        host.yields = 0;
        // Past the hundreds and the closing yield of the reading: the regrouping's first.
        const int regroupYield = kLines / 100 + 2;
        // regroupYield is 13000 hundreds + 1 closing reading yield + 1 = 13002, the first yield of
        // the regrouping.
        host.onYield = [&](int n) {
            if (n == regroupYield) {
                EXPECT_TRUE(engine.isLoading());
                (engine.*row.press)();
            }
        };
        loadFile(engine, row.lines == &mixed ? mixedFile : capitalsFile);
        ASSERT_GE(host.yields, regroupYield);
        EXPECT_FALSE(engine.isLoading());
        // Closing while regrouping keeps the list loaded before.
        if (row.press == &Engine::Unload) {
            EXPECT_EQ(dictionaryLines(engine), before);
            continue;
        }
        // Stop or Reset leaves some first part of the file, neither empty nor whole, shown in the
        // caption.
        const std::int32_t kept = engine.lngDictWords;
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, kLines);
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), std::to_string(kept));
        EXPECT_TRUE(engine.btnFind.Enabled);
        // The same first part loaded on its own.
        ScratchDir partDir;
        TestHost partHost;
        Engine part(partHost);
        // Loading just the first kept lines of the file must give the same lines and index.
        ASSERT_TRUE(loadFile(part,
                             partDir.writeLines(
                                 "part.txt", std::vector<std::string>(row.lines->begin(), row.lines->begin() + kept)))
                        .ok());
        // EXPECT_TRUE on == is used so a failure does not print two vectors of over a million
        // strings.
        EXPECT_TRUE(dictionaryLines(engine) == dictionaryLines(part));
        EXPECT_EQ(engine.lngLetterIndex, part.lngLetterIndex);
    }
}

namespace {

// Returns the number after the first /proc/self/status line that starts with field, e.g. "VmHWM:\t
// 12345 kB" gives 12345; stoull skips the blanks and stops at " kB". Returns 0 if no line matches.
std::size_t statusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(std::strlen(field)));
    }
    return 0;
}

// What a memory probe answers, set by each test.
std::size_t probeAnswer = 0;
// A plain function with no state, so the answer it gives lives in the global probeAnswer.
std::size_t probe()
{
    return probeAnswer;
}

// For its lifetime, the reader's memory probe reports a fixed number of free bytes.
class MemoryProbe
{
public:
    // Sets the answer before installing the probe, so the first query already sees it.
    explicit MemoryProbe(std::size_t bytes)
    {
        probeAnswer = bytes;
        quilbex::WordListReader::setMemoryProbe(probe);
    }
    // Removes the probe so later loads are not limited.
    ~MemoryProbe() { quilbex::WordListReader::setMemoryProbe(nullptr); }
};

} // namespace

// However a list is ordered, loading and regrouping it takes no more than its text, 8 bytes a
// line and a few MiB: lines of one letter, out of order, are the worst case. Measured as the
// peak resident memory of a child process, reset just before the load.
TEST(LoadDictionary, RegroupingStaysWithinTheTextAndEightBytesALine)
{
    // Three million 2-byte lines: 6000000 bytes of text, 24000000 bytes at 8 a line, plus 4 MiB,
    // allow 34194304 bytes of growth.
    constexpr std::size_t kLines = 3'000'000;
    struct Row
    {
        const char* name;
        const char* pattern; // the first letters, repeated
    };
    const Row rows[] = {
        {"letters out of order", "ba"},
        {"many capitals among letters in order", "aA"},
    };
    ScratchDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes;
        const std::size_t n = std::strlen(row.pattern);
        // Each line is one pattern character and LF, the characters cycling: "ba" gives b, a, b,
        // a.
        for (std::size_t i = 0; i < kLines; ++i) {
            bytes += row.pattern[i % n];
            bytes += '\n';
        }
        const std::string file = dir.write("list.txt", bytes);
        const std::size_t fileBytes = bytes.size();
        bytes = std::string();
        // The load runs in a forked child so its peak resident memory is measured apart from the
        // test process. The parent only reads the exit status.
        const pid_t pid = ::fork();
        // alarm ends a child that runs past 60 seconds, which then fails the check below.
        if (pid == 0) {
            ::alarm(60);
            std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
            // VmHWM is the peak resident set in KiB; the difference after the load, times 1024, is
            // the bytes the load added.
            const std::size_t before = statusKiB("VmHWM:");
            TestHost host;
            Engine engine(host);
            const bool loaded = loadFile(engine, file).ok() && engine.lngDictWords == static_cast<int>(kLines);
            const std::size_t grew = (statusKiB("VmHWM:") - before) * 1024;
            // The allowance is the file's text, 8 bytes for each line, and 4 MiB.
            const std::size_t allowed = fileBytes + 8 * kLines + (std::size_t{4} << 20);
            std::printf("peak growth %zu bytes, allowed %zu\n", grew, allowed);
            ::_exit(loaded && grew <= allowed ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child exits 0 only if all 3000000 lines loaded and the growth stayed within the
        // allowance; _exit keeps it from running the parent's test teardown.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// A list that needs more memory than the system has free is refused with a message, and the list
// loaded before stays: before its text is read when the file alone is too large, or as soon as
// its lines need more.
TEST(LoadDictionary, RefusesAListThatNeedsMoreMemoryThanIsFree)
{
    ScratchDir dir;
    const std::string before = dir.writeLines("before.txt", {"eat"});
    // One million "a\n" lines: 2000000 bytes of text.
    std::string shortLines;
    for (int i = 0; i < 1'000'000; ++i)
        shortLines += "a\n"; // 2 MB of text, 8 MB of line records
    struct Row
    {
        const char* name;
        std::size_t free;
    };
    // With 1 MiB free, even the 2 MB text does not fit, so the load is refused before reading.
    // With 5 MiB free, the text fits but the text and line records together do not.
    const Row rows[] = {
        {"the text alone does not fit", std::size_t{1} << 20},
        {"the text fits, its lines do not", std::size_t{5} << 20},
    };
    const std::string file = dir.write("list.txt", shortLines);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, before).ok());
        // Scoped to the loop body, so each row's probe is removed before the next row and before
        // the final load.
        MemoryProbe memory(row.free);
        const LoadResult result = loadFile(engine, file);
        EXPECT_EQ(result.status, LoadResult::Status::TooLittleMemory);
        EXPECT_EQ(result.memoryAvailable, row.free);
        EXPECT_EQ(dictionaryLines(engine), std::vector<std::string>{"eat"});
        EXPECT_EQ(engine.lngDictWords, 1);
        EXPECT_TRUE(engine.btnFind.Enabled);
    }
    // With 64 MiB reported free, the same file must load, so the refusals above come from the
    // probe's answer.
    MemoryProbe plenty(std::size_t{64} << 20);
    TestHost host;
    Engine engine(host);
    EXPECT_TRUE(loadFile(engine, file).ok()) << "with enough memory free the same list loads";
}
