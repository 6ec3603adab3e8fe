// The real quilbex program on a real (virtual) X server, driven by X input events from xdotool.

#include "X11Close.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProgramUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xvfbPath = QStandardPaths::findExecutable("Xvfb");
        xdotoolPath = QStandardPaths::findExecutable("xdotool");
        if (xvfbPath.isEmpty() || xdotoolPath.isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb and xdotool)";
        ASSERT_TRUE(tmp.isValid());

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
        env.insert("QUILBEX_DUMP_ON_EXIT", dumpPath());

        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(QUILBEX_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const QString id = xdotool({"search", "--sync", "--name", "^Quilbex v1e$"}).section(u'\n', 0, 0);
        windowId = id.toULong();
        ASSERT_NE(windowId, 0u) << "no window titled Quilbex v1e";
        // Click into the input box so the keys go there.
        xdotool({"mousemove", "--window", id, "80", "40", "click", "1"});
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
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
        EXPECT_TRUE(p.waitForFinished(20000)) << args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // Closes the window as its close button would and waits for the program to end.
    void closeWindow()
    {
        std::string error;
        ASSERT_TRUE(requestWindowClose(display.toStdString(), windowId, &error)) << error;
        ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end after its window closed";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        QFile file(dumpPath());
        if (file.open(QIODevice::ReadOnly))
            dump = QString::fromUtf8(file.readAll());
    }

    QString dumpPath() const { return tmp.filePath("shown.txt"); }

    // What the window showed when it closed: name=value lines, then the output box.
    QString shown(const char* name) const
    {
        const QString& text = dump;
        const QString key = QLatin1String(name) + u'=';
        if (QLatin1String(name) == QLatin1String("txtOutput"))
            return text.section(QStringLiteral("txtOutput=\n"), 1);
        for (const QString& line : text.split(u'\n')) {
            if (line.startsWith(key))
                return line.mid(key.size());
        }
        return "<missing>";
    }

    QString xvfbPath;
    QString xdotoolPath;
    QTemporaryDir tmp;
    QProcess xvfb;
    QProcess program;
    QProcessEnvironment env;
    QString display;
    unsigned long windowId = 0;
    QString dump;
};

TEST_F(ProgramUnderX, TypedLettersAndEnterShowTheArrangements)
{
    xdotool({"type", "--delay", "30", "abc"});
    xdotool({"key", "Return"});
    closeWindow();
    SCOPED_TRACE(dump.left(400).toStdString());
    EXPECT_EQ(shown("lblPotential"), "6");
    EXPECT_EQ(shown("lblFound"), "6");
    EXPECT_EQ(shown("lblComplete"), "100%");
    EXPECT_EQ(shown("txtOutput"), "abc\nacb\nbac\nbca\ncab\ncba");
}

TEST_F(ProgramUnderX, ShorterWordsTickedFromTheKeyboard)
{
    xdotool({"type", "--delay", "30", "abcd"});
    // Tab to Allow Shorter Words, tick it with Space, then Enter for Find Anagrams.
    xdotool({"key", "Tab", "Tab", "Tab", "Tab", "space", "Return"});
    closeWindow();
    SCOPED_TRACE(dump.left(400).toStdString());
    EXPECT_EQ(shown("lblPotential"), "64");
    EXPECT_EQ(shown("lblFound"), "64");
    EXPECT_EQ(shown("txtOutput").split(u'\n').size(), 64);
}

TEST_F(ProgramUnderX, EscapeClearsTheResults)
{
    xdotool({"type", "--delay", "30", "abc"});
    xdotool({"key", "Return", "Escape"});
    closeWindow();
    SCOPED_TRACE(dump.left(400).toStdString());
    EXPECT_EQ(shown("lblPotential"), "6");
    EXPECT_EQ(shown("lblFound"), "0");
    EXPECT_EQ(shown("txtOutput"), "");
}

// The close arrives while the ten-letter run with shorter words (9,864,100 words) is under way;
// the program ends without finishing it.
TEST_F(ProgramUnderX, ClosingMidRunEndsTheProgram)
{
    xdotool({"type", "--delay", "30", "abcdefghij"});
    xdotool({"key", "Tab", "Tab", "Tab", "Tab", "space", "Return"});
    closeWindow();
    SCOPED_TRACE(dump.left(400).toStdString());
    EXPECT_EQ(shown("lblPotential"), "9864100");
    EXPECT_NE(shown("lblComplete"), "100%");
    EXPECT_TRUE(shown("txtOutput").startsWith("a\nab\nabc\nabcd\n"));
}

} // namespace
