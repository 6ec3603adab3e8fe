// The real quilbex program on a real (virtual) X server, driven by X input events from xdotool. What the
// output box shows is read as a user would take it: select all, copy, and paste from the clipboard.

#include "FontChoiceCache.h"
#include "Layout.h"
#include "X11Close.h"
#include "X11Icon.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 20000;

const std::string kAbcArrangements = "abc\nacb\nbac\nbca\ncab\ncba";

// Where a user clicks to put the caret in a box: its middle, in window pixels.
QPoint middleOf(const char* box)
{
    return layout::windowGeometry(layout::control(box)).center();
}

const QPoint kInputBox = middleOf("txtInput");
const QPoint kOutputBox = middleOf("txtOutput");

// Held in a selection before a copy, so that a copy which copies nothing leaves it there.
const QString kSentinel = QStringLiteral("<nothing was copied>");

template <typename Done>
bool pollUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.hasExpired(kWaitMs))
            return false;
        QThread::msleep(20);
    }
    return true;
}

class ProgramUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xvfbPath = QStandardPaths::findExecutable("Xvfb");
        xdotoolPath = QStandardPaths::findExecutable("xdotool");
        xclipPath = QStandardPaths::findExecutable("xclip");
        if (xvfbPath.isEmpty() || xdotoolPath.isEmpty() || xclipPath.isEmpty())
            GTEST_SKIP() << "needs Xvfb, xdotool and xclip (Debian packages xvfb, xdotool and xclip)";

        // Xvfb picks a free display itself and writes its number to stdout.
        xvfb.start(xvfbPath, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb.waitForStarted(10000));
        while (!xvfb.canReadLine())
            ASSERT_TRUE(xvfb.waitForReadyRead(10000)) << "Xvfb did not report its display";
        display = ':' + QString::fromLatin1(xvfb.readLine()).trimmed();
        ASSERT_NE(display, ":");

        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        // The fonts the program keeps for its next start go here, not into the user's cache.
        env.insert("XDG_CACHE_HOME", cache.path());

        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(programPath(), programArguments());
        ASSERT_TRUE(program.waitForStarted(10000));
        windowId = xdotool({"search", "--sync", "--name", "^Quilbex v1e$"}).section(u'\n', 0, 0);
        ASSERT_NE(windowId.toULong(), 0u) << "no window titled Quilbex v1e";
        click(kInputBox);
    }

    virtual QString programPath() const { return QStringLiteral(QUILBEX_PROGRAM); }
    virtual QStringList programArguments() const { return {}; }

    void TearDown() override
    {
        // The selection holders end when another client takes their selection; one holding a
        // selection nobody took is still serving it.
        for (QProcess* p : {&clipboardHolder, &primaryHolder, &program}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished();
        }
    }

    QString xdotool(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(xdotoolPath, args);
        EXPECT_TRUE(p.waitForFinished(kWaitMs)) << args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    void click(const QPoint& at)
    {
        xdotool({"mousemove", "--window", windowId, QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }

    void typeLetters(const QString& letters)
    {
        xdotool({"type", "--delay", "30", letters});
        typed += letters;
    }

    // selection: "clipboard" or "primary". Empty when no client serves it as text.
    QString readSelection(const char* selection)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(xclipPath, {"-o", "-selection", selection});
        EXPECT_TRUE(p.waitForFinished(kWaitMs));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Makes an xclip in the foreground own the selection with the given text until some other
    // client takes it, and waits until it serves it.
    void holdSelection(QProcess& holder, const char* selection, const QString& text)
    {
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished();
        }
        holder.setProcessEnvironment(env);
        holder.setStandardOutputFile(QProcess::nullDevice());
        holder.setStandardErrorFile(QProcess::nullDevice());
        holder.start(xclipPath, {"-quiet", "-i", "-selection", selection});
        ASSERT_TRUE(holder.waitForStarted(kWaitMs));
        holder.write(text.toUtf8());
        // Without an event loop the text only goes out when waited for.
        ASSERT_TRUE(holder.waitForBytesWritten(kWaitMs));
        holder.closeWriteChannel();
        ASSERT_TRUE(pollUntil([&] { return readSelection(selection) == text; }))
            << "xclip did not take the " << selection << " selection";
    }

    // Click into the output box, Ctrl+A, Ctrl+C, and what the clipboard then holds; nothing when
    // nothing was copied, as from an empty box.
    std::optional<std::string> copyOutputBox()
    {
        holdSelection(clipboardHolder, "clipboard", kSentinel);
        holdSelection(primaryHolder, "primary", kSentinel);
        click(kOutputBox);
        xdotool({"key", "ctrl+a", "ctrl+c"});
        // Selecting the input box's letters makes them the primary selection. The program takes its
        // input in order, so once they are there the copy before them has been handled too.
        click(kInputBox);
        xdotool({"key", "ctrl+a"});
        EXPECT_TRUE(pollUntil([&] { return readSelection("primary") == typed; }))
            << "the program did not take the keys";
        const QString copied = readSelection("clipboard");
        if (copied == kSentinel)
            return std::nullopt;
        return copied.toStdString();
    }

    // A run removes the line break after its last word when it ends, so the box ends in one only
    // while a run goes on.
    std::optional<std::string> copyOutputBoxAfterTheRun()
    {
        std::optional<std::string> shown;
        pollUntil([&] {
            shown = copyOutputBox();
            return shown && !shown->ends_with('\n');
        });
        return shown;
    }

    // Closes the window as its close button would and waits for the program to end.
    void closeWindow()
    {
        std::string error;
        ASSERT_TRUE(requestWindowClose(display.toStdString(), windowId.toULong(), &error)) << error;
        ASSERT_TRUE(program.waitForFinished(kWaitMs)) << "the program did not end after its window closed";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    QString xvfbPath;
    QString xdotoolPath;
    QString xclipPath;
    QProcess xvfb;
    QProcess program;
    QProcess clipboardHolder;
    QProcess primaryHolder;
    QTemporaryDir cache;
    QProcessEnvironment env;
    QString display;
    QString windowId;
    QString typed;
};

TEST_F(ProgramUnderX, TypedLettersAndEnterShowTheArrangements)
{
    typeLetters("abc");
    xdotool({"key", "Return"});
    EXPECT_EQ(copyOutputBoxAfterTheRun(), kAbcArrangements);
    closeWindow();
}

TEST_F(ProgramUnderX, TheFontsChosenAreKeptInTheCacheFolderForTheNextStart)
{
    const FontChoiceCache kept(cache.filePath(QStringLiteral("quilbex/fonts")));
    QElapsedTimer waited;
    waited.start();
    while (!kept.read() && waited.elapsed() < 5000)
        QTest::qWait(20);
    ASSERT_TRUE(kept.read()) << "nothing kept in " << cache.path().toStdString();
    EXPECT_GE(kept.read()->choice.captionPoints, 5.0);
    closeWindow();
}

TEST_F(ProgramUnderX, ShorterWordsTickedFromTheKeyboard)
{
    typeLetters("abcd");
    // Tab to Allow Shorter Words, tick it with Space, then Enter for Find Anagrams.
    xdotool({"key", "Tab", "Tab", "Tab", "Tab", "space", "Return"});
    const std::optional<std::string> shown = copyOutputBoxAfterTheRun();
    ASSERT_TRUE(shown);
    SCOPED_TRACE(*shown);
    // 64 different lines, each some of the letters in some order, are every such word once.
    const QStringList lines = QString::fromStdString(*shown).split(u'\n');
    EXPECT_EQ(lines.size(), 64);
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.isEmpty());
        for (const QChar letter : line) {
            EXPECT_TRUE(QStringLiteral("abcd").contains(letter));
            EXPECT_EQ(line.count(letter), 1);
        }
    }
    closeWindow();
}

TEST_F(ProgramUnderX, EscapeClearsTheResults)
{
    typeLetters("abc");
    xdotool({"key", "Return"});
    ASSERT_EQ(copyOutputBoxAfterTheRun(), kAbcArrangements);
    xdotool({"key", "Escape"});
    EXPECT_EQ(copyOutputBox(), std::nullopt) << "the output box still shows text";
    closeWindow();
}

// The icon is handed to the display once the window is on the screen, every size built in.
TEST_F(ProgramUnderX, TheWindowOffersEverySizeOfItsIcon)
{
    std::vector<std::pair<long, long>> expected;
    for (const QString& size : QStringLiteral(QUILBEX_ICON_SIZES).split(u' '))
        expected.emplace_back(size.toLong(), size.toLong());
    std::vector<std::pair<long, long>> offered;
    std::string error;
    EXPECT_TRUE(pollUntil([&] {
        offered = windowIconSizes(display.toStdString(), windowId.toULong(), &error);
        return !offered.empty() || !error.empty();
    })) << "the window offers no icon";
    ASSERT_TRUE(error.empty()) << error;
    std::ranges::sort(offered);
    EXPECT_EQ(offered, expected);
    closeWindow();
}

// The close follows the Enter that starts the ten-letter run with shorter words (9,864,100 words), so
// it is taken while the run yields; the program still ends normally.
TEST_F(ProgramUnderX, ClosingMidRunEndsTheProgram)
{
    typeLetters("abcdefghij");
    xdotool({"key", "Tab", "Tab", "Tab", "Tab", "space", "Return"});
    closeWindow();
}

// A drag of the output box's words, pressed near its left edge and moved out of the box in one
// step, starts with the pointer already outside. The drag ends at the release; the box must not
// go on scrolling as if the button were held, which starts the drag again every tenth of a second
// (each time with its 1x1 image under the pointer) and swallows the keys while it runs.
TEST_F(ProgramUnderX, ADragThatLeavesTheOutputBoxAtOnceEndsWithTheRelease)
{
    typeLetters("abc");
    xdotool({"key", "Return"});
    ASSERT_EQ(copyOutputBoxAfterTheRun(), kAbcArrangements);
    click(kOutputBox);
    xdotool({"key", "ctrl+a"});
    const QRect box = layout::windowGeometry(layout::control("txtOutput"));
    // On the first word, a few pixels in, and out of the box by more than a drag's start distance.
    const QPoint press(box.left() + 3, box.top() + 6);
    const QPoint outside(box.left() - 15, press.y());
    xdotool(
        {"mousemove", "--window", windowId, QString::number(press.x()), QString::number(press.y()), "mousedown", "1"});
    QThread::msleep(100);
    xdotool({"mousemove", "--window", windowId, QString::number(outside.x()), QString::number(outside.y())});
    QThread::msleep(300);
    xdotool({"mouseup", "1"});
    QThread::msleep(300);
    int dragImagesSeen = 0;
    for (int sample = 0; sample < 20; ++sample) {
        const QStringList shown =
            xdotool({"search", "--onlyvisible", "--class", "quilbex"}).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : shown) {
            if (id != windowId && xdotool({"getwindowgeometry", id}).contains(QLatin1String("Geometry: 1x1")))
                ++dragImagesSeen;
        }
        QThread::msleep(50);
    }
    EXPECT_EQ(dragImagesSeen, 0) << "a drag went on after the button was released";
    closeWindow();
}

// The file dialogs are kept between uses. A name typed into Load Dictionary brings up its list of
// completions, and Return loads the file with the list still up; the next click in the window
// must open the dialog again, not go to closing a list left behind in the hidden dialog.
TEST_F(ProgramUnderX, LoadDictionaryOpensAgainAtOneClickAfterATypedName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile list(folder.filePath("words.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("tea\neat\n");
    list.close();
    const QPoint loadButton = middleOf("btnLoadDict");
    const auto dialogShown = [&] {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start(xdotoolPath, {"search", "--onlyvisible", "--name", "^Load Dictionary$"});
        search.waitForFinished(kWaitMs);
        return !search.readAllStandardOutput().trimmed().isEmpty();
    };
    const auto shownWithin = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (!dialogShown()) {
            if (t.hasExpired(ms))
                return false;
            QThread::msleep(50);
        }
        return true;
    };
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        click(loadButton);
        ASSERT_TRUE(shownWithin(5000)) << "one click on Load Dictionary did not open it";
        xdotool({"type", "--delay", "30", folder.filePath("wor")});
        QThread::msleep(300);
        xdotool({"type", "--delay", "30", QStringLiteral("ds.txt")});
        xdotool({"key", "Return"});
        ASSERT_TRUE(pollUntil([&] { return !dialogShown(); })) << "Return did not close the dialog";
    }
    closeWindow();
}

// quilbex WORDLIST: the list is loaded as Load Dictionary would load it.
class ProgramGivenAWordList : public ProgramUnderX
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile list(folder.filePath("words.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("tea\r\nbat\r\neat\r\ntab\r\nate\r\ntee\r\n");
        list.close();
        ProgramUnderX::SetUp();
    }

    QStringList programArguments() const override { return {folder.filePath(wordListName)}; }

    QTemporaryDir folder;
    QString wordListName = QStringLiteral("words.txt");
};

TEST_F(ProgramGivenAWordList, SpellCheckSearchesTheListGivenOnTheCommandLine)
{
    typeLetters("tea");
    // Tab to Spell Check, tick it with Space, then Enter for Find Anagrams.
    xdotool({"key", "Tab", "Tab", "Tab", "space", "Return"});
    const std::optional<std::string> shown = copyOutputBoxAfterTheRun();
    ASSERT_TRUE(shown);
    const QStringList words = QString::fromStdString(*shown).split(u'\n');
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()), QSet<QString>({"ate", "eat", "tea"})) << *shown;
    EXPECT_EQ(words.size(), 3) << *shown;
    closeWindow();
}

class ProgramGivenAMissingWordList : public ProgramGivenAWordList
{
protected:
    ProgramGivenAMissingWordList() { wordListName = QStringLiteral("missing.txt"); }
};

TEST_F(ProgramGivenAMissingWordList, SaysSoAsLoadDictionaryWould)
{
    const QString box = xdotool({"search", "--sync", "--name", "^Load Dictionary$"}).section(u'\n', 0, 0);
    ASSERT_NE(box.toULong(), 0u) << "no message titled Load Dictionary";
    // Dismissed, the window goes on as usual.
    xdotool({"windowfocus", "--sync", box});
    xdotool({"key", "Return"});
    EXPECT_TRUE(pollUntil([&] {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start(xdotoolPath, {"search", "--onlyvisible", "--name", "^Load Dictionary$"});
        return search.waitForFinished(kWaitMs) && search.exitCode() != 0;
    })) << "the message stayed";
    click(kInputBox);
    typeLetters("abc");
    xdotool({"key", "Return"});
    EXPECT_EQ(copyOutputBoxAfterTheRun(), kAbcArrangements);
    closeWindow();
}

// Logout (SIGTERM), Ctrl+C in the terminal (SIGINT) or the terminal gone (SIGHUP) close the program
// as its window's close button would, also with a dialog open: it ends normally.
class ProgramGivenASignal : public ProgramUnderX, public ::testing::WithParamInterface<int>
{
};

TEST_P(ProgramGivenASignal, ClosesAsTheUserWouldAndEnds)
{
    xdotool({"key", "alt+l"});
    const QString dialog = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Load Dictionary$"});
    ASSERT_FALSE(dialog.isEmpty()) << "the Load Dictionary dialog did not open";
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam()), 0);
    ASSERT_TRUE(program.waitForFinished(kWaitMs)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramGivenASignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& row) { return std::string(sigabbrev_np(row.param)); });

// A word list whose name is not valid UTF-8 is opened by the bytes given.
class ProgramGivenANameThatIsNotText : public ProgramGivenAWordList
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QByteArray name = QFile::encodeName(folder.path()) + "/w\xe9rds.txt";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const char words[] = "tea\r\nbat\r\neat\r\ntab\r\nate\r\ntee\r\n";
        ASSERT_EQ(::write(fd, words, sizeof words - 1), static_cast<ssize_t>(sizeof words - 1));
        ::close(fd);
        ProgramUnderX::SetUp();
    }
    // QProcess would pass the name as text; the shell passes the byte itself.
    QString programPath() const override { return QStringLiteral("/bin/sh"); }
    QStringList programArguments() const override
    {
        return {"-c", "exec \"$0\" \"$1/w$(printf '\\351')rds.txt\"", QStringLiteral(QUILBEX_PROGRAM), folder.path()};
    }
};

TEST_F(ProgramGivenANameThatIsNotText, LoadsIt)
{
    typeLetters("tea");
    xdotool({"key", "Tab", "Tab", "Tab", "space", "Return"});
    const std::optional<std::string> shown = copyOutputBoxAfterTheRun();
    ASSERT_TRUE(shown);
    const QStringList words = QString::fromStdString(*shown).split(u'\n');
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()), QSet<QString>({"ate", "eat", "tea"})) << *shown;
    closeWindow();
}

} // namespace
