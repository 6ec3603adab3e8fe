/*
 * Drives loadAndReport directly against an Engine, with no window, and checks what it reports
 * through the recording dialogs. SetUp first loads a three-word list, so each test can see whether
 * a refused load left that list, its count caption and the Load Dictionary button as they were.
 * The optional last argument is a callback: the tests count its calls and read the count caption
 * inside it, to pin down whether it runs and when, compared with a warning.
 */
#include "LoadDictionary.h"
#include "RecordingDialogs.h"
#include "TestHost.h"

#include <engine/Engine.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <unistd.h>

namespace {

class LoadDictionaryCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // ate, eat and tea, one per CRLF line: three words, the count that every refusal below
        // must leave in place.
        ASSERT_TRUE(loadAndReport(nullptr, dialogs, engine, write("old.txt", "ate\r\neat\r\ntea\r\n")).ok());
        ASSERT_TRUE(dialogs.warnings.empty());
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    TestHost host;
    quilbex::Engine engine{host};
};

// Each refusal shows one warning that names the file and says why, and the list loaded before
// stays.
TEST_F(LoadDictionaryCommandTest, RefusalsNameTheFileAndTheReason)
{
    // 300 clean lines come before the NUL, so finding it takes more than a look at the start of
    // the file.
    QByteArray lateNul;
    for (int i = 0; i < 300; ++i)
        lateNul += "word\n";
    lateNul += QByteArray("zz\0z\n", 5);
    struct Row
    {
        const char* name;
        QString path;
        QString reason;
    };
    std::vector<Row> rows{
        {"empty", write("empty.txt", ""), "It holds no words: it is empty or has only blank lines."},
        {"blank lines only", write("blank.txt", "\r\n\n\r\r\n\n"),
         "It holds no words: it is empty or has only blank lines."},
        {"NUL bytes",
         write("program",
               QByteArray("\x7f"
                          "ELF\x02\x01\x01\0\0\0",
                          10)),
         "It is not a text file: it holds NUL bytes."},
        {"a NUL after 300 lines", write("late.txt", lateNul), "It is not a text file: it holds NUL bytes."},
        {"missing", dir.filePath("missing.txt"), "No such file or directory."},
    };
    {
        // This row is added only when the file system lets the size be set one byte past
        // kMaxTextBytes; otherwise it is left out.
        const QString huge = dir.filePath("huge.txt");
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: no byte of it is written.
        if (file.resize(static_cast<qint64>(quilbex::Dictionary::kMaxTextBytes) + 1))
            rows.push_back({"over 4 GiB", huge, "It is larger than 4 GiB, more than a word list can hold."});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.warnings.clear();
        EXPECT_FALSE(loadAndReport(nullptr, dialogs, engine, row.path).ok());
        ASSERT_EQ(dialogs.warnings.size(), 1u);
        EXPECT_EQ(dialogs.warnings[0].title, "Load Dictionary");
        // The first line names the file with native separators; only the missing file says open,
        // and every other row says load.
        EXPECT_EQ(dialogs.warnings[0].text.section('\n', 0, 0),
                  QString("Cannot %1 the word list %2:")
                      .arg(row.path.endsWith("missing.txt") ? "open" : "load", QDir::toNativeSeparators(row.path)));
        EXPECT_EQ(dialogs.warnings[0].text.section('\n', 1), row.reason);
        EXPECT_EQ(engine.lngDictWords, 3);
        EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "3");
        EXPECT_TRUE(engine.btnLoadDict.Enabled);
    }
}

TEST_F(LoadDictionaryCommandTest, NoWarningForALoadOrAClosedWindow)
{
    EXPECT_TRUE(loadAndReport(nullptr, dialogs, engine, write("new.txt", "bee\nbed\n")).ok());
    EXPECT_EQ(engine.lngDictWords, 2);

    // Closing during the load of a file that would be refused: nothing more is shown.
    QByteArray blank(3 << 20, '\n');
    int pushed = 0;
    // Every yield of the load now unloads the engine; this is set only after the load above, so
    // that one ran to its end.
    host.onYield = [&](int) { engine.Unload(); };
    // 3 << 20 newlines, 3 MiB with no word in it, which would be refused if the load reached its
    // end.
    loadAndReport(nullptr, dialogs, engine, write("blank.txt", blank), [&] { ++pushed; });
    EXPECT_TRUE(dialogs.warnings.empty());
    // Neither a warning nor the callback comes from a load cut off this way.
    EXPECT_EQ(pushed, 0);
}

TEST_F(LoadDictionaryCommandTest, TheWindowIsBroughtUpToDateBeforeTheWarning)
{
    std::string shownAtWarning;
    loadAndReport(nullptr, dialogs, engine, write("empty.txt", ""),
                  [&] { shownAtWarning = engine.lblNumDictWords.Caption.get(); });
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(shownAtWarning, "3");
}

} // namespace
