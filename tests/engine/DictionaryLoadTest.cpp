#include "TestHost.h"
#include "WordListFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using quilbex::Engine;
using quilbex::LoadResult;

namespace {

// What the window shows at one yield of a load.
struct YieldView
{
    std::string count;
    bool loading;
    bool findEnabled;
    bool loadEnabled;
};

std::vector<YieldView> loadWatchingYields(Engine& engine, TestHost& host, const std::string& file)
{
    std::vector<YieldView> seen;
    host.onYield = [&](int) {
        seen.push_back({engine.lblNumDictWords.Caption.get(), engine.isLoading(), engine.btnFind.Enabled,
                        engine.btnLoadDict.Enabled});
    };
    EXPECT_TRUE(loadFile(engine, file).ok());
    host.onYield = nullptr;
    return seen;
}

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

TEST(LoadDictionary, ShowsTheCountEveryHundredLinesAndAtTheEnd)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> shown;
    };
    const Row rows[] = {
        {"250 lines", groupedWords(250), {"100", "200", "250"}},
        {"200 lines", groupedWords(200), {"100", "200", "200"}},
        {"99 lines", groupedWords(99), {"99"}},
        {"250 words with empty lines around each", withBlankLines(groupedWords(250)), {"100", "200", "250"}},
        {"empty file", {}, {"0"}},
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
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), row.shown.back());
        EXPECT_EQ(std::to_string(engine.lngDictWords), row.shown.back());
        EXPECT_FALSE(engine.isLoading());
        EXPECT_TRUE(engine.btnFind.Enabled);
        EXPECT_TRUE(engine.btnLoadDict.Enabled);
    }
}

TEST(LoadDictionary, IndexOfAListInLetterOrder)
{
    std::vector<std::string> lines{"ant", "apple", "bat", "cat", "cow"};
    for (char c = 'd'; c <= 'z'; ++c)
        lines.push_back(std::string(1, c) + "ig");
    lines.push_back("zoo");
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", lines)).ok());

    EXPECT_EQ(dictionaryLines(engine), lines);
    EXPECT_EQ(engine.lngDictWords, static_cast<std::int32_t>(lines.size()));
    EXPECT_EQ(engine.lngLetterIndex[0], 0);
    EXPECT_EQ(engine.lngLetterIndex[1], 2);
    EXPECT_EQ(engine.lngLetterIndex[2], 3);
    EXPECT_EQ(engine.lngLetterIndex[26], engine.lngDictWords);
    EXPECT_EQ(engine.lngLetterIndex, indexOfGroupedList(lines));
}

TEST(LoadDictionary, LinesEndAtCrLfCrOrLf)
{
    const std::string longWord(std::size_t{1} << 20, 'q'); // longer than one read block
    const std::string pastABlock(std::size_t{1} << 20, 'm');
    struct Row
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> words;
    };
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
        EXPECT_EQ(engine.lngLetterIndex[26], static_cast<std::int32_t>(row.words.size()));
    }
}

TEST(LoadDictionary, GroupsLinesByFirstLetterKeepingFileOrder)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> file;
        std::vector<std::string> kept;
        std::int32_t endOfZ;
    };
    const Row rows[] = {
        {"unsorted",
         {"cat", "ant", "bat", "apple", "cow", "zoo", "bee", "act"},
         {"ant", "apple", "act", "bat", "bee", "cat", "cow", "zoo"},
         8},
        {"capitals, digits, accents and stray bytes after z",
         {"Apple", "ant", "\xC3\xA9t\xC3\xA9", "9lives", "bat", "Zoo", "\xFF" "ab", "{x", "`x", "zed"},
         {"ant", "bat", "zed", "Apple", "\xC3\xA9t\xC3\xA9", "9lives", "Zoo", "\xFF" "ab", "{x", "`x"},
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
        EXPECT_EQ(engine.lngDictWords, static_cast<std::int32_t>(row.file.size()));
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), std::to_string(row.file.size()));
        EXPECT_EQ(engine.lngLetterIndex[26], row.endOfZ);
        // Every letter's range holds exactly the lines of that letter.
        for (int k = 0; k < 26; ++k) {
            for (std::int32_t i = 0; i < engine.lngDictWords; ++i) {
                const bool inRange = i >= engine.lngLetterIndex[k] && i < engine.lngLetterIndex[k + 1];
                EXPECT_EQ(inRange, engine.strDictionary[i][0] == 'a' + k) << "letter " << char('a' + k) << " line " << i;
            }
        }
    }
}

TEST(LoadDictionary, MissingLettersGetEmptyRanges)
{
    const std::vector<std::string> lines{"bad", "bed", "dab", "dub", "yak"};
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", lines)).ok());
    const std::array<std::int32_t, 27> expected{0, 0, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                                4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5};
    EXPECT_EQ(engine.lngLetterIndex, expected);
    EXPECT_EQ(engine.lngLetterIndex, indexOfGroupedList(lines));
}

TEST(LoadDictionary, StopOrResetKeepsTheLinesReadSoFar)
{
    struct Row
    {
        const char* name;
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
        engine.txtOutput.Text = "earlier words";
        host.onYield = [&](int n) {
            if (n == 3)
                (engine.*row.press)();
        };
        ASSERT_TRUE(loadFile(engine, file).ok());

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

TEST(LoadDictionary, SecondLoadReplacesTheFirst)
{
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("first.txt", groupedWords(520))).ok());
    const std::vector<std::string> second{"bee", "bed", "moo"};
    ASSERT_TRUE(loadFile(engine, dir.writeLines("second.txt", second, "\r\n")).ok());

    EXPECT_EQ(dictionaryLines(engine), second);
    EXPECT_EQ(engine.lngDictWords, 3);
    EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "3");
    EXPECT_EQ(engine.lngLetterIndex, indexOfGroupedList(second));

    // An empty file replaces it too.
    ASSERT_TRUE(loadFile(engine, dir.write("empty.txt", "")).ok());
    EXPECT_TRUE(engine.strDictionary.empty());
    EXPECT_EQ(engine.lngDictWords, 0);
    EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "0");
    EXPECT_EQ(engine.lngLetterIndex, (std::array<std::int32_t, 27>{}));
}

TEST(LoadDictionary, NoLineCap)
{
    const int count = 1'000'050;
    std::string bytes;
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
    EXPECT_EQ(host.yields, count / 100 + 1);
}

TEST(LoadDictionary, CancelledDialogDoesNothing)
{
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", {"ant", "bat"})).ok());
    const int yieldsBefore = host.yields;
    EXPECT_TRUE(loadFile(engine, "").ok());
    EXPECT_EQ(host.yields, yieldsBefore);
    EXPECT_EQ(dictionaryLines(engine), (std::vector<std::string>{"ant", "bat"}));
    EXPECT_EQ(engine.lngDictWords, 2);
}

TEST(LoadDictionary, LoadPressedDuringALoadIsIgnored)
{
    ScratchDir dir;
    const auto lines = groupedWords(300);
    const std::string file = dir.writeLines("list.txt", lines);
    const std::string other = dir.writeLines("other.txt", {"zip"});
    TestHost host;
    Engine engine(host);
    host.onYield = [&](int n) {
        if (n == 1)
            loadFile(engine, other);
    };
    ASSERT_TRUE(loadFile(engine, file).ok());
    EXPECT_EQ(dictionaryLines(engine), lines);
}

TEST(LoadDictionary, ClosingTheWindowEndsTheLoad)
{
    ScratchDir dir;
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, dir.writeLines("first.txt", {"ant", "bat"})).ok());
    host.yields = 0;
    host.onYield = [&](int n) {
        if (n == 1)
            engine.Unload();
    };
    loadFile(engine, dir.writeLines("second.txt", groupedWords(1000)));
    EXPECT_EQ(host.yields, 1);
    EXPECT_FALSE(engine.isLoading());
}

// A file that cannot be opened or read leaves the list loaded before as it was, searchable.
TEST(LoadDictionary, FailuresKeepTheOldList)
{
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.path("pipe").c_str(), 0600), 0) << std::strerror(errno);
    ASSERT_EQ(::mkdir(dir.path("folder").c_str(), 0700), 0);
    struct Row
    {
        const char* name;
        std::string file;
        LoadResult::Status status;
        int error;
    };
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
    if (::stat("/proc/self/mem", &st) == 0 && S_ISREG(st.st_mode))
        rows.push_back({"read error", "/proc/self/mem", LoadResult::Status::CannotRead, EIO});

    const std::vector<std::string> old{"ate", "eat", "tea"};
    const std::string oldFile = dir.writeLines("old.txt", old);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, oldFile).ok());
        const auto index = engine.lngLetterIndex;

        // Opening must never block; should it, a writer is opened to free the load.
        auto pending = std::async(std::launch::async, [&] { return loadFile(engine, row.file); });
        if (pending.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            const int writer = ::open(row.file.c_str(), O_WRONLY | O_NONBLOCK);
            pending.wait();
            if (writer >= 0)
                ::close(writer);
            FAIL() << "the load blocked";
        }
        const LoadResult result = pending.get();
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.systemError, row.error) << std::strerror(result.systemError);

        EXPECT_EQ(dictionaryLines(engine), old);
        EXPECT_EQ(engine.lngDictWords, 3);
        EXPECT_EQ(engine.lngLetterIndex, index);
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "3");
        EXPECT_TRUE(engine.btnFind.Enabled);
        EXPECT_TRUE(engine.btnLoadDict.Enabled);
        EXPECT_FALSE(engine.isLoading());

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

    quilbex::Dictionary byHand;
    for (const std::string& line : lines)
        byHand.addLine(line);
    byHand.addLine("");
    std::array<std::int32_t, 27> index{};
    ASSERT_TRUE(byHand.groupByFirstLetter(index));
    std::vector<std::string> got;
    for (std::size_t i = 0; i < byHand.size(); ++i)
        got.emplace_back(byHand[i]);
    EXPECT_EQ(got, dictionaryLines(engine));
    EXPECT_EQ(index, engine.lngLetterIndex);
}
