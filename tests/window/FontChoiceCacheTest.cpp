// The fonts chosen at one start are kept for the next: a later start shows them without the
// search, provided they were chosen for the same rooms and fonts and still fit, and once the
// window is on the screen the search is made anyway and puts a stale choice right.

#include "FontChoiceCache.h"
#include "RecordingDialogs.h"
#include "frmMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <ostream>

namespace fonts {
void PrintTo(const Choice& choice, std::ostream* os)
{
    *os << choice.family.toStdString() << ' ' << choice.captionPoints << " pt, input " << choice.inputPoints << " pt";
}
} // namespace fonts

namespace {

class FontChoiceCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        frmMain plain(dialogs);
        searched = shown(plain);
    }

    std::unique_ptr<frmMain> start(const FontChoiceCache& from)
    {
        return std::make_unique<frmMain>(dialogs, std::function<double()>{}, nullptr, &from);
    }

    static fonts::Choice shown(const frmMain& window)
    {
        const auto* input = window.findChild<QLineEdit*>(QStringLiteral("txtInput"));
        return {window.font().family(), window.font().pointSizeF(), input ? input->font().pointSizeF() : 0};
    }

    // Shows the window and lets it settle its fonts, which it does once it is on the screen.
    static void showAndSettle(frmMain& window, const FontChoiceCache& from)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300 && !(from.read() && from.read()->choice == shown(window)))
            QTest::qWait(10);
        QTest::qWait(20);
    }

    // A start that finds no entry it can use: it shows the search's choice and, once shown,
    // keeps it.
    void expectSearchedThenKept(const FontChoiceCache& from)
    {
        EXPECT_FALSE(from.read());
        const auto window = start(from);
        EXPECT_EQ(shown(*window), searched);
        showAndSettle(*window, from);
        ASSERT_TRUE(from.read());
        EXPECT_EQ(from.read()->choice, searched);
    }

    // An entry for this window's rooms and fonts, as a first start keeps it.
    FontChoiceCache::Entry firstStart()
    {
        const auto window = start(cache);
        showAndSettle(*window, cache);
        const auto entry = cache.read();
        if (!entry) {
            ADD_FAILURE() << "the first start kept nothing";
            return {};
        }
        return *entry;
    }

    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("quilbex/fonts"));
    const FontChoiceCache cache{fileName};
    RecordingDialogs dialogs;
    fonts::Choice searched; // what a window without a cache chooses
};

TEST_F(FontChoiceCacheTest, TheFirstStartSearchesAndKeepsItsChoiceOnceShown)
{
    const auto window = start(cache);
    EXPECT_EQ(shown(*window), searched);
    EXPECT_FALSE(QFile::exists(fileName)) << "kept before the window was on the screen";
    showAndSettle(*window, cache);
    const auto kept = cache.read();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->choice, searched);
    EXPECT_FALSE(kept->key.isEmpty());
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("quilbex"))).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "a temporary file was left beside the cache";
}

TEST_F(FontChoiceCacheTest, ALaterStartShowsTheKeptChoiceAndPutsAStaleOneRight)
{
    const FontChoiceCache::Entry first = firstStart();
    ASSERT_GE(searched.captionPoints, 6.0) << "no smaller size to plant";

    // The same choice again: shown at once and left as it was.
    {
        const auto window = start(cache);
        EXPECT_EQ(shown(*window), searched);
        showAndSettle(*window, cache);
        EXPECT_EQ(shown(*window), searched);
    }

    // A smaller choice than the search makes fits as well: seen before the window is shown, it
    // can only have come from the cache, and the search once shown replaces it.
    const fonts::Choice stale{searched.family, searched.captionPoints - 1, searched.inputPoints - 2};
    ASSERT_TRUE(cache.write({first.key, stale}));
    const auto window = start(cache);
    EXPECT_EQ(shown(*window), stale);
    showAndSettle(*window, cache);
    EXPECT_EQ(shown(*window), searched);
    ASSERT_TRUE(cache.read());
    EXPECT_EQ(cache.read()->choice, searched);
    EXPECT_EQ(cache.read()->key, first.key);
}

TEST_F(FontChoiceCacheTest, AKeptChoiceForOtherRoomsOrThatNoLongerFitsIsNeverShown)
{
    const FontChoiceCache::Entry first = firstStart();
    QByteArray otherKey = first.key;
    otherKey[0] = otherKey[0] == '0' ? '1' : '0';
    const struct
    {
        const char* what;
        FontChoiceCache::Entry entry;
    } cases[] = {
        {"made for other rooms or fonts", {otherKey, {searched.family, 6, 10}}},
        {"captions too large", {first.key, {searched.family, 18, searched.inputPoints}}},
        {"input too large", {first.key, {searched.family, searched.captionPoints, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(cache.write(c.entry));
        const auto window = start(cache);
        EXPECT_EQ(shown(*window), searched);
        showAndSettle(*window, cache);
        ASSERT_TRUE(cache.read());
        EXPECT_EQ(cache.read()->key, first.key);
        EXPECT_EQ(cache.read()->choice, searched);
    }
}

TEST_F(FontChoiceCacheTest, AFileThatIsNoEntryIsSearchedPastAndReplaced)
{
    const FontChoiceCache::Entry first = firstStart();
    const QByteArray good = "quilbex font choice 1\n" + first.key + '\n' + searched.family.toUtf8() + "\n6\n10\n";
    const struct
    {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"not ours", "[General]\nfont=Sans\n"},
        {"cut short", good.left(good.indexOf(searched.family.toUtf8()))},
        {"no end of line", good.chopped(1)},
        {"a size no choice makes",
         "quilbex font choice 1\n" + first.key + '\n' + searched.family.toUtf8() + "\n6.1\n10\n"},
        {"a size that is no number",
         "quilbex font choice 1\n" + first.key + '\n' + searched.family.toUtf8() + "\nsix\n10\n"},
        {"an entry and more", good + QByteArray(5000, 'x') + '\n'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(c.text), c.text.size());
        }
        expectSearchedThenKept(cache);
    }
}

TEST_F(FontChoiceCacheTest, ACacheThatCannotBeUsedStillStarts)
{
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("folder/fonts")));
    {
        // A reader that opened it would wait for a writer; once shown, the window replaces it.
        const FontChoiceCache fifo(folder.filePath(QStringLiteral("fifo")));
        ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
        expectSearchedThenKept(fifo);
    }
    // A file where the cache folder should be, and a folder where the cache file should be.
    for (const char* name : {"file/fonts", "folder/fonts"}) {
        SCOPED_TRACE(name);
        const FontChoiceCache unusable(folder.filePath(QLatin1String(name)));
        EXPECT_FALSE(unusable.write({"key", searched}));
        const auto window = start(unusable);
        EXPECT_EQ(shown(*window), searched);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(50);
        EXPECT_EQ(shown(*window), searched);
        EXPECT_FALSE(unusable.read());
    }
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("folder/fonts"))).isDir());
}

} // namespace
