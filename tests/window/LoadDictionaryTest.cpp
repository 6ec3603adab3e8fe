/*
 * Drives the window's Load Dictionary button end to end through the WindowTest fixture: the
 * recording dialogs answer the file dialog with a prepared path, and the tests then read captions,
 * button states and the output box. Each test writes its word lists into its own temporary folder.
 * atEachPass hooks a callback into the passes the window makes during a load, so a test can click
 * Stop or close the window at a chosen point and check what remains.
 */
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <chrono>

#include <sys/stat.h>

namespace {

const QString kSystemWordList = QStringLiteral("/usr/share/dict/american-english");

class LoadDictionaryTest : public WindowTest
{
protected:
    // A word list with a word for every letter, the tea words among them.
    QString writeWordList(const QString& name, int extraLines = 0)
    {
        // 26 lines of a letter followed by zz, plus ate, eat, eta, tea and tee make 31 words; each
        // extra zzz line adds one more, so 5000 extra lines give 5031.
        QByteArray text;
        for (char c = 'a'; c <= 'z'; ++c) {
            text += QByteArray(1, c) + "zz\r\n";
            if (c == 'a')
                text += "ate\r\n";
            if (c == 'e')
                text += "eat\r\neta\r\n";
            if (c == 't')
                text += "tea\r\ntee\r\n";
        }
        for (int i = 0; i < extraLines; ++i)
            text += "zzz\r\n";
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    void load(const QString& path)
    {
        dialogs.openAnswer = path;
        click("btnLoadDict");
    }

    void spellCheck(const char* letters)
    {
        auto* input = find<QLineEdit>("txtInput");
        input->clear();
        QTest::keyClicks(input, letters);
        // A click toggles the box, so it is clicked only when not already ticked; otherwise a
        // second spellCheck would untick it.
        if (find<QCheckBox>("chkSpell")->checkState() != Qt::Checked)
            click("chkSpell");
        click("btnFind");
    }

    QTemporaryDir dir;
};

TEST_F(LoadDictionaryTest, CancelledDialogDoesNothing)
{
    // An empty answer means a cancelled file dialog: the request is still recorded with its title
    // and filter, but no file name, word count or warning follows, and both buttons stay usable.
    dialogs.openAnswer.clear();
    click("btnLoadDict");
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].title, "Load Dictionary");
    EXPECT_EQ(dialogs.openRequests[0].filter, "Word lists (*.txt *);;Text (*.txt);;All files (*)");
    EXPECT_TRUE(engine().cdLoadDict.FileName.empty());
    EXPECT_EQ(caption("lblNumDictWords"), "0");
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_TRUE(find("btnFind")->isEnabled());
    EXPECT_TRUE(find("btnLoadDict")->isEnabled());
}

// The dialog's own loop answered events until the user chose, so a load that ends within a pass's
// interval of that makes no pass of its own; a longer one makes them as ever.
TEST_F(LoadDictionaryTest, NoPassRightAfterTheDialog)
{
    struct Row
    {
        const char* name;
        std::chrono::milliseconds interval;
        bool passes;
    };
    const Row rows[] = {{"a load shorter than the interval", std::chrono::hours(1), false},
                        {"every yield a pass", std::chrono::milliseconds(0), true}};
    const QString path = writeWordList("words.txt", 5000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window->host().setInterval(row.interval);
        // The same file is loaded once per row; the stats are cleared first so each row counts
        // only its own passes, and the second load must again show 5031.
        window->host().resetPassStats();
        load(path);
        EXPECT_EQ(caption("lblNumDictWords"), "5031");
        // With a one-hour interval the load ends before any pass is due; with a zero interval
        // every yield makes one.
        EXPECT_EQ(window->host().passStats().passes > 0, row.passes);
    }
}

TEST_F(LoadDictionaryTest, LoadsAndSpellChecks)
{
    load(writeWordList("words.txt"));
    EXPECT_EQ(caption("lblNumDictWords"), "31");
    EXPECT_TRUE(dialogs.warnings.empty());
    spellCheck("tea");
    // Only words spelled with exactly t, e and a: tee is in the list but has two e's and no a.
    EXPECT_EQ(output(), "ate\neat\neta\ntea");
    EXPECT_EQ(caption("lblFound"), "4");
}

TEST_F(LoadDictionaryTest, UnreadableFileWarnsAndKeepsTheOldList)
{
    load(writeWordList("words.txt"));
    ASSERT_EQ(caption("lblNumDictWords"), "31");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString pipe = dir.filePath("pipe");
    // A named pipe: a path that exists but is neither a regular file nor a folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };

    struct Row
    {
        QString path;
        const char* reason;
    } rows[] = {
        {dir.filePath("no such folder/words.txt"), "No such file or directory"},
        {dir.filePath("folder"), "Is a directory"},
        {pipe, "It is not a regular file"}, // and opening it never waits for a writer
        {write("empty.txt", ""), "It holds no words"},
        {write("blank.txt", "\r\n\r\n\n"), "It holds no words"},
        {write("binary.txt", QByteArray("ant\nbat\0\n", 9)), "It is not a text file"},
    };
    // Each row must give exactly one warning naming the path and its reason, and leave the 31-word
    // list, its caption and both buttons as they were.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        dialogs.warnings.clear();
        load(row.path);
        ASSERT_EQ(dialogs.warnings.size(), 1u);
        EXPECT_EQ(dialogs.warnings[0].title, "Load Dictionary");
        EXPECT_TRUE(dialogs.warnings[0].text.contains(row.path)) << dialogs.warnings[0].text.toStdString();
        EXPECT_TRUE(dialogs.warnings[0].text.contains(row.reason)) << dialogs.warnings[0].text.toStdString();
        EXPECT_EQ(caption("lblNumDictWords"), "31");
        EXPECT_TRUE(find("btnFind")->isEnabled());
        EXPECT_TRUE(find("btnLoadDict")->isEnabled());
    }
    // The first list still answers a spell check after all six refusals.
    spellCheck("tea");
    EXPECT_EQ(output(), "ate\neat\neta\ntea");
}

// During a load Find Anagrams and Load Dictionary are disabled; Stop keeps the lines read so far.
TEST_F(LoadDictionaryTest, StopDuringALoadKeepsWhatWasRead)
{
    // 200000 extra lines give 200031 words.
    const QString path = writeWordList("long.txt", 200000);
    struct
    {
        const char* name;
        bool enabled;
    } const expected[] = {{"btnFind", false}, {"btnLoadDict", false},  {"btnStop", true},
                          {"btnReset", true}, {"btnSaveOutput", true}, {"txtInput", true}};
    std::vector<bool> seen;
    QString shownMidLoad;
    atEachPass([&] {
        // Waits until the load has shown at least 1000 words, so the button states are sampled and
        // Stop is clicked while the load is under way.
        if (!engine().isLoading() || caption("lblNumDictWords").toInt() < 1000)
            return false;
        // Sampled in the order of expected, so seen[i] lines up with expected[i] in the check
        // below.
        for (const auto& row : expected)
            seen.push_back(find(row.name)->isEnabled());
        shownMidLoad = caption("lblNumDictWords");
        click("btnStop");
        return true;
    });
    load(path);
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], expected[i].enabled) << expected[i].name << " during the load";
    const int kept = caption("lblNumDictWords").toInt();
    // Stop keeps at least the count on screen when it was clicked but fewer than the file's 200031
    // words, and the engine's count matches the caption.
    EXPECT_GE(kept, shownMidLoad.toInt());
    EXPECT_LT(kept, 200031);
    EXPECT_EQ(engine().lngDictWords, kept);
    EXPECT_TRUE(find("btnFind")->isEnabled());
    EXPECT_TRUE(find("btnLoadDict")->isEnabled());
}

// One line of many megabytes: the window still answers during it, and Stop ends the load there,
// keeping the lines before.
TEST_F(LoadDictionaryTest, StopInsideAVeryLongLine)
{
    const QString path = dir.filePath("long-line.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ant\nbat\n");
        // 64 MiB of q with no line break, between ant and bat before it and zoo after it.
        file.write(QByteArray(64 << 20, 'q'));
        file.write("\nzoo\n");
    }
    int passesInTheLine = 0;
    atEachPass([&] {
        if (!engine().isLoading())
            return false;
        // Stop is clicked at the third pass during the load.
        if (++passesInTheLine < 3)
            return false;
        click("btnStop");
        return true;
    });
    load(path);
    EXPECT_EQ(passesInTheLine, 3);
    EXPECT_TRUE(dialogs.warnings.empty());
    // Only ant and bat are kept: the unfinished long line and zoo after it are dropped, with no
    // warning for either.
    EXPECT_EQ(caption("lblNumDictWords"), "2");
    EXPECT_EQ(engine().lngDictWords, 2);
    EXPECT_TRUE(find("btnFind")->isEnabled());
    EXPECT_TRUE(find("btnLoadDict")->isEnabled());
}

TEST_F(LoadDictionaryTest, ClosingMidLoadEndsIt)
{
    const QString path = writeWordList("long.txt", 200000);
    QString shownAtClose;
    atEachPass([&] {
        if (!engine().isLoading() || caption("lblNumDictWords").toInt() < 1000)
            return false;
        // The window is closed from inside a pass, and the caption is read just after, so the
        // check below shows it was not updated once the load ended.
        window->close();
        shownAtClose = caption("lblNumDictWords");
        return true;
    });
    load(path);
    EXPECT_FALSE(engine().isLoading());
    // The load ended where it was: the list it was reading never became the dictionary.
    EXPECT_EQ(engine().lngDictWords, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(caption("lblNumDictWords"), shownAtClose);
    EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(LoadDictionaryTest, SystemWordListFindsTheTeaWords)
{
    if (!QFile::exists(kSystemWordList))
        GTEST_SKIP() << kSystemWordList.toStdString() << " is not installed (Debian package wamerican)";
    load(kSystemWordList);
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_EQ(caption("lblNumDictWords"), "104334");
    spellCheck("tea");
    EXPECT_EQ(outputLines(), QStringList({"ate", "eat", "eta", "tea"}));
}

} // namespace
