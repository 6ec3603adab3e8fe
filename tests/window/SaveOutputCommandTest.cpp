#include "Dialogs.h"
#include "SaveOutput.h"

#include <engine/FoundList.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers the save dialog with a chosen path and records what the command asked and showed.
class FakeDialogs : public Dialogs
{
public:
    struct SaveRequest
    {
        QString title;
        QString filter;
        QString folder;
    };
    struct Warning
    {
        QString title;
        QString text;
    };

    QString openFileName(QWidget*, const QString&, const QString&) override
    {
        ADD_FAILURE() << "Save Output never opens a file";
        return {};
    }
    QString saveFileName(QWidget*, const QString& title, const QString& filter, const QString& folder) override
    {
        saveRequests.push_back({title, filter, folder});
        return answer;
    }
    void warning(QWidget*, const QString& title, const QString& text) override { warnings.push_back({title, text}); }

    QString answer;
    std::vector<SaveRequest> saveRequests;
    std::vector<Warning> warnings;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

class SaveOutputCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* word : {"abc", "acb", "bac"})
            found.add(word);
    }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    quilbex::FoundList found;
};

TEST_F(SaveOutputCommandTest, AsksWhereToSaveStartingInTheDefaultFolder)
{
    dialogs.answer = dir.filePath("words.txt");
    runSaveOutput(nullptr, dialogs, found);

    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].title, "Save Output");
    EXPECT_EQ(dialogs.saveRequests[0].filter, "Text (*.txt)");
    EXPECT_EQ(dialogs.saveRequests[0].folder, defaultSaveFolder());
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_EQ(readAll(dialogs.answer), QByteArray::fromStdString(found.text()));
}

TEST_F(SaveOutputCommandTest, CancellingDoesNothing)
{
    dialogs.answer.clear();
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

    dialogs.answer = path;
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
    };
    const Row rows[] = {
        {"folder does not exist", dir.filePath("missing/words.txt"), false},
        {"path is a folder", dir.filePath("folder.txt"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.pathIsFolder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QFileInfo(row.path).fileName()));
        }
        const QStringList before = entries();
        // The reason the save itself gives, for comparison with what the user is shown.
        const QString reason = saveFoundWords(row.path, found.text()).errorString;
        ASSERT_FALSE(reason.isEmpty());

        dialogs.warnings.clear();
        dialogs.answer = row.path;
        runSaveOutput(nullptr, dialogs, found);

        ASSERT_EQ(dialogs.warnings.size(), 1u);
        EXPECT_EQ(dialogs.warnings[0].title, "Save Output");
        EXPECT_TRUE(dialogs.warnings[0].text.contains(QDir::toNativeSeparators(row.path)))
            << dialogs.warnings[0].text.toStdString();
        EXPECT_TRUE(dialogs.warnings[0].text.contains(reason)) << dialogs.warnings[0].text.toStdString();
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(QFileInfo(row.path).isDir(), row.pathIsFolder);
    }
}

} // namespace
