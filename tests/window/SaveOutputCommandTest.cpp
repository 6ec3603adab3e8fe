/*
 * Tests the Save Output command, where runSaveOutput asks the dialogs object for a path, writes
 * the found words' text there and reports any failure as a warning. Before each call, a test sets
 * the RecordingDialogs answer, then checks the recorded save requests and warnings, the written
 * bytes and what the temporary folder holds. The fixture gives every test a fresh temporary folder
 * and a list of three recorded words.
 */
#include "ReadFile.h"
#include "RecordingDialogs.h"
#include "SaveOutput.h"

#include <engine/FoundList.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

namespace {

class SaveOutputCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A temporary folder that could not be made stops the test before any save is pointed into
        // it.
        ASSERT_TRUE(dir.isValid());
        for (const char* word : {"abc", "acb", "bac"})
            found.add(word);
    }
    QStringList entries() const
    {
        // Hidden entries are listed too, so any leftover file a save writes beside the target
        // shows up when the listings are compared.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    quilbex::FoundList found;
};

TEST_F(SaveOutputCommandTest, AsksWhereToSaveStartingInTheDefaultFolder)
{
    dialogs.saveAnswer = dir.filePath("words.txt");
    runSaveOutput(nullptr, dialogs, found);

    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, "Save Output");
    EXPECT_EQ(dialogs.saveRequests[0].filter, "Text (*.txt)");
    EXPECT_EQ(dialogs.saveRequests[0].folder, defaultSaveFolder());
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_EQ(readAll(dialogs.saveAnswer), QByteArray::fromStdString(found.text()));
}

TEST_F(SaveOutputCommandTest, CancellingDoesNothing)
{
    dialogs.saveAnswer.clear();
    runSaveOutput(nullptr, dialogs, found);

    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(SaveOutputCommandTest, WithNoWordRecordedTheFileIsEmpty)
{
    const QString path = dir.filePath("words.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older save");
    old.close();

    dialogs.saveAnswer = path;
    // An empty list saved over an older file must truncate it to zero bytes, not leave the old
    // content behind.
    runSaveOutput(nullptr, dialogs, quilbex::FoundList{});

    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readAll(path), QByteArray());
}

TEST_F(SaveOutputCommandTest, AFailureShowsOneWarningNamingTheFileAndTheReason)
{
    struct Row
    {
        const char* name;
        QString path;
        bool pathIsFolder;
        bool pathIsPipe = false;
    };
    // Each row makes the save fail another way: a missing parent folder, a folder standing at the
    // path, or a named pipe at the path.
    const Row rows[] = {
        {"folder does not exist", dir.filePath("missing/words.txt"), false},
        {"path is a folder", dir.filePath("folder.txt"), true},
        {"path is a named pipe", dir.filePath("pipe.txt"), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.pathIsFolder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QFileInfo(row.path).fileName()));
        }
        if (row.pathIsPipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(row.path).constData(), 0644), 0);
        }
        // The listing is taken after the row's folder or pipe is made, so only what the save
        // itself leaves is compared.
        const QStringList before = entries();
        // The reason the save itself gives, for comparison with what the user is shown.
        const QString reason = saveFoundWords(row.path, found.text()).errorString;
        ASSERT_FALSE(reason.isEmpty());

        // Warnings from the previous row are cleared, so the count of one holds per row.
        dialogs.warnings.clear();
        dialogs.saveAnswer = row.path;
        runSaveOutput(nullptr, dialogs, found);

        ASSERT_EQ(dialogs.warnings.size(), 1u);
        EXPECT_EQ(dialogs.warnings[0].title, "Save Output");
        EXPECT_TRUE(dialogs.warnings[0].text.contains(QDir::toNativeSeparators(row.path)))
            << dialogs.warnings[0].text.toStdString();
        EXPECT_TRUE(dialogs.warnings[0].text.contains(reason)) << dialogs.warnings[0].text.toStdString();
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(QFileInfo(row.path).isDir(), row.pathIsFolder);
        if (row.pathIsPipe) {
            EXPECT_TRUE(dialogs.warnings[0].text.contains("not a regular file"))
                << dialogs.warnings[0].text.toStdString();
            struct stat st
            {
            };
            // lstat reads the entry itself, so this fails if anything other than the pipe now
            // stands at the path.
            ASSERT_EQ(::lstat(QFile::encodeName(row.path).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
        }
    }
}

} // namespace
