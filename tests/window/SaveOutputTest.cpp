#include "SaveOutput.h"
#include "ReadFile.h"

#include <engine/FileReplacement.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Words as a run records them: CR LF between, none after the last.
std::string joinedWords(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += "\r\n";
        text += "word" + std::to_string(i);
    }
    return text;
}

bool sameBytes(const QByteArray& bytes, const std::string& text)
{
    return bytes.size() == static_cast<qsizetype>(text.size()) &&
        std::equal(text.begin(), text.end(), bytes.constData());
}

// Saves in a child process whose files may not grow beyond limit bytes, as on a full disk. The
// limit and the ignored SIGXFSZ stay in the child.
SaveResult saveUnderFileSizeLimit(const QString& path, const std::string& text, rlim_t limit)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {true, "pipe failed"};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {true, "fork failed"};
    }
    if (pid == 0) {
        close(fds[0]);
        alarm(60); // a child that hangs dies instead of hanging the suite
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        std::signal(SIGXFSZ, SIG_IGN);
        const SaveResult result = saveFoundWords(path, text);
        const QByteArray message = (result.ok ? "1" : "0") + result.errorString.toUtf8();
        const ssize_t sent = write(fds[1], message.constData(), static_cast<size_t>(message.size()));
        _exit(sent == message.size() ? 0 : 1);
    }
    close(fds[1]);
    QByteArray message;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.isEmpty())
        return {true, "the child process did not report"};
    return {message.at(0) == '1', QString::fromUtf8(message.mid(1))};
}

class SaveOutputFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

struct ContentCase
{
    const char* name;
    std::string text;
};

TEST_F(SaveOutputFileTest, WritesExactlyTheGivenBytes)
{
    const ContentCase cases[] = {
        {"no word recorded", ""},
        {"one word", "abc"},
        {"the six arrangements of abc", "abc\r\nacb\r\nbac\r\nbca\r\ncab\r\ncba"},
        {"letters beyond ASCII", "\xc3\xa9t\xc3\xa9\r\nt\xc3\xa9\xc3\xa9"},
        {"several megabytes", joinedWords(500000)},
    };
    for (const ContentCase& row : cases) {
        SCOPED_TRACE(row.name);
        const QString file = path(QString::fromUtf8(row.name) + ".txt");
        const SaveResult result = saveFoundWords(file, row.text);
        EXPECT_TRUE(result.ok) << result.errorString.toStdString();
        EXPECT_TRUE(result.errorString.isEmpty());
        EXPECT_TRUE(sameBytes(readAll(file), row.text));
    }
    // Nothing but the saved files is left behind.
    EXPECT_EQ(entries(dir.path()).size(), static_cast<qsizetype>(std::size(cases)));
}

TEST_F(SaveOutputFileTest, SavingTwiceGivesTheSameFile)
{
    const std::string text = joinedWords(1000);
    const QString file = path("words.txt");
    ASSERT_TRUE(saveFoundWords(file, text).ok);
    const QByteArray first = readAll(file);
    ASSERT_TRUE(saveFoundWords(file, text).ok);
    EXPECT_EQ(readAll(file), first);
    EXPECT_TRUE(sameBytes(first, text));
    EXPECT_EQ(entries(dir.path()), QStringList{"words.txt"});
}

TEST_F(SaveOutputFileTest, ReplacesAnExistingFileWhole)
{
    const QString file = path("words.txt");
    // Longer than the new text: nothing of the old file may trail the new words.
    writeFile(file, QByteArray(10000, 'x'));
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0640), 0);

    const std::string text = "abc\r\nacb";
    ASSERT_TRUE(saveFoundWords(file, text).ok);
    EXPECT_TRUE(sameBytes(readAll(file), text));

    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the replaced file keeps its permissions";
    EXPECT_EQ(entries(dir.path()), QStringList{"words.txt"});
}

TEST_F(SaveOutputFileTest, ANewFileIsReadableAsTheUmaskAllows)
{
    const mode_t mask = umask(022);
    const QString file = path("words.txt");
    const bool saved = saveFoundWords(file, "abc").ok;
    umask(mask);
    ASSERT_TRUE(saved);

    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &info), 0);
    // Not the owner-only mode of a temporary file.
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

struct FailureCase
{
    const char* name;
    bool existingFile; // an older file of that name is there first
    bool pathIsFolder; // the chosen name is a folder
    bool missingFolder; // the chosen name lies in a folder that does not exist
    long fileSizeLimit; // below 0: no limit; otherwise files stop growing at this size
};

void PrintTo(const FailureCase& row, std::ostream* os)
{
    *os << row.name;
}

class SaveOutputFailureTest : public ::testing::TestWithParam<FailureCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(SaveOutputFailureTest, FailsWithAReasonAndLeavesWhatWasThere)
{
    const FailureCase& row = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QByteArray oldContent = "the words of an earlier save\r\nkept";
    const std::string text = joinedWords(100000); // about a megabyte

    QString file = dir.filePath("words.txt");
    if (row.missingFolder)
        file = dir.filePath("missing/words.txt");
    if (row.pathIsFolder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir("words.txt"));
        writeFile(dir.filePath("words.txt/inside.txt"), oldContent);
    }
    if (row.existingFile)
        writeFile(file, oldContent);
    const QStringList before = entries(dir.path());

    const SaveResult result = row.fileSizeLimit >= 0
        ? saveUnderFileSizeLimit(file, text, static_cast<rlim_t>(row.fileSizeLimit))
        : saveFoundWords(file, text);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.errorString.trimmed().isEmpty());
    EXPECT_EQ(entries(dir.path()), before) << "no partial or temporary file is left";
    if (row.existingFile) {
        EXPECT_EQ(readAll(file), oldContent);
    }
    if (row.pathIsFolder) {
        EXPECT_TRUE(QFileInfo(file).isDir());
        EXPECT_EQ(readAll(dir.filePath("words.txt/inside.txt")), oldContent);
    }
    if (row.missingFolder) {
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    }
}

INSTANTIATE_TEST_SUITE_P(SaveOutput, SaveOutputFailureTest,
                         ::testing::Values(FailureCase{"FolderDoesNotExist", false, false, true, -1},
                                           FailureCase{"PathIsAFolder", false, true, false, -1},
                                           FailureCase{"DiskFullFromTheStart", false, false, false, 0},
                                           FailureCase{"DiskFullFromTheStartOverAnOldFile", true, false, false, 0},
                                           FailureCase{"DiskFillsPartWay", false, false, false, 64 * 1024},
                                           FailureCase{"DiskFillsPartWayOverAnOldFile", true, false, false, 64 * 1024}),
                         [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

// The limit really does stop a plain save, so the rows above fail for the reason they claim.
TEST_F(SaveOutputFileTest, TheFileSizeLimitAllowsWhatFits)
{
    const std::string text = joinedWords(10);
    const SaveResult result = saveUnderFileSizeLimit(path("words.txt"), text, 64 * 1024);
    EXPECT_TRUE(result.ok) << result.errorString.toStdString();
    EXPECT_TRUE(sameBytes(readAll(path("words.txt")), text));
}

// The temporary file has a short name of its own, so even a name at the system's limit (255
// bytes here) is replaced whole; beyond the limit the user learns the real reason.
TEST_F(SaveOutputFileTest, NamesNearTheSystemsLimit)
{
    const std::string text = joinedWords(1000);
    for (int length : {250, 255}) {
        SCOPED_TRACE(length);
        const QString name = QString(length - 4, u'w') + ".txt";
        writeFile(path(name), "an older save");
        const SaveResult result = saveFoundWords(path(name), text);
        EXPECT_TRUE(result.ok) << result.errorString.toStdString();
        EXPECT_TRUE(sameBytes(readAll(path(name)), text));
        EXPECT_EQ(entries(dir.path()), QStringList{name});
        ASSERT_TRUE(QFile::remove(path(name)));
    }
    const SaveResult tooLong = saveFoundWords(path(QString(256, u'w')), text);
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(tooLong.errorString, qt_error_string(ENAMETOOLONG));
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

// The largest run there is: ten letters with shorter words, made again as it is written.
const quilbex::FoundWords kLargest = quilbex::FoundWords::arrangements("", "abcdefghij", true, 9864100);

// While the words are written the caller's event loop runs, and Cancel in the progress window
// stops the save and leaves the old file as it was.
TEST_F(SaveOutputFileTest, ASaveInProgressLetsEventsThroughAndCanBeCancelled)
{
    const QString file = path("words.txt");
    writeFile(file, "an older save");
    setSaveProgressDelay(std::chrono::milliseconds(0));
    int passes = 0;
    bool sawTemporary = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++passes;
        sawTemporary = sawTemporary || quilbex::FileReplacement::pending() == 1;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* cancel = w->findChild<QPushButton*>("cancelSave");
            if (w->objectName() == "saveProgress" && w->isVisible() && cancel)
                cancel->click();
        }
    });
    user.start();
    const SaveResult result = saveWhileResponsive(nullptr, file, kLargest);
    user.stop();
    setSaveProgressDelay(std::chrono::milliseconds(500));

    EXPECT_GT(passes, 0) << "no event was handled during the save";
    EXPECT_TRUE(sawTemporary) << "the events came while the words were being written";
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(readAll(file), "an older save");
    EXPECT_EQ(entries(dir.path()), QStringList{"words.txt"});
}

// Uncancelled, the same save writes every word: the first and last lines and the size tell.
TEST_F(SaveOutputFileTest, TheLargestRunIsWrittenWhole)
{
    const QString file = path("words.txt");
    const SaveResult result = saveWhileResponsive(nullptr, file, kLargest);
    ASSERT_TRUE(result.ok) << result.errorString.toStdString();
    const QByteArray bytes = readAll(file);
    EXPECT_EQ(bytes.size(), 108505108);
    EXPECT_TRUE(bytes.startsWith("a\r\nab\r\nabc\r\nabcd\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\njihgfedcb\r\njihgfedcba"));
    EXPECT_EQ(entries(dir.path()), QStringList{"words.txt"});
}

class DefaultSaveFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // No user-dirs.dirs there: the Desktop is HOME/Desktop.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", oldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QTemporaryDir home;
    QByteArray oldHome;
    QByteArray oldConfig;
    bool hadConfig = false;
};

TEST_F(DefaultSaveFolderTest, IsTheDesktopWhenItExistsElseHome)
{
    const QString homePath = QFileInfo(home.path()).absoluteFilePath();
    EXPECT_EQ(QFileInfo(defaultSaveFolder()).absoluteFilePath(), homePath) << "no Desktop folder yet";

    // A file named Desktop is no folder to start in.
    writeFile(home.filePath("Desktop"), "not a folder");
    EXPECT_EQ(QFileInfo(defaultSaveFolder()).absoluteFilePath(), homePath);

    ASSERT_TRUE(QFile::remove(home.filePath("Desktop")));
    ASSERT_TRUE(QDir(home.path()).mkdir("Desktop"));
    EXPECT_EQ(QFileInfo(defaultSaveFolder()).absoluteFilePath(),
              QFileInfo(home.filePath("Desktop")).absoluteFilePath());
}

} // namespace
