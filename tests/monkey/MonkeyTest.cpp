// A monkey test of the real quilbex program on a virtual X server: a seeded storm of random keys,
// typing, clicks, drags, wheel turns and dialogs opened and cancelled, then a ten-letter run with
// Allow Shorter Words saved through the real Save Output dialog and checked word for word.
//
// It fails on any sanitizer report in the program's output, on the program ending, on the window
// not answering a window manager's ping within a second at any point, and on a wrong saved file.
//
// QUILBEX_MONKEY_SEED replays a storm, QUILBEX_MONKEY_EVENTS sets its length (default 2500). The
// storm is the same for a seed; how far a run gets between two events depends on the machine.

#include "Twips.h"
#include "X11Close.h"
#include "XDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kAnswerMs = 1000; // the longest the window may take to answer
constexpr int kPaceMs = 8; // between two events of the storm

// The controls, in window pixels.
QRect inFrame(const QRect& frame, const QRect& box)
{
    return box.translated(frame.topLeft());
}
const QRect kFrame1 = twips::rect(60, 60, 2775, 915);
const QRect kFrame2 = twips::rect(2940, 60, 1695, 4935);
const QRect kFrame3 = twips::rect(60, 1500, 2775, 1545);
const QRect kInputBox = inFrame(kFrame1, twips::rect(120, 240, 2535, 555));
const QRect kOutputBox = inFrame(kFrame2, twips::rect(120, 240, 1455, 4575));
const QRect kLoadDict = twips::rect(75, 1065, 1440, 380);
const QRect kSaveOutput = twips::rect(1620, 1065, 1200, 380);
const QRect kSpell = inFrame(kFrame3, twips::rect(120, 240, 1800, 300));
const QRect kShort = inFrame(kFrame3, twips::rect(120, 540, 1800, 300));
const QRect kStats = inFrame(kFrame3, twips::rect(120, 840, 1800, 300));
const QRect kTextOutput = inFrame(kFrame3, twips::rect(120, 1140, 1800, 300));
const QRect kFind = twips::rect(2940, 5100, 1695, 390);
const QRect kStop = twips::rect(2940, 5550, 800, 365);
const QRect kReset = twips::rect(3840, 5550, 800, 365);
const QRect kWindow = twips::rect(0, 0, 4740, 5985);

// Controls the storm clicks; Load Dictionary and Save Output open dialogs, which have events of
// their own.
const QRect kClickable[] = {kInputBox, kOutputBox, kSpell, kShort, kStats, kTextOutput, kFind, kStop, kReset};

// Keys the storm presses: editing, focus, the buttons' keys and access keys, clipboard.
const char* const kKeys[] = {"BackSpace",  "Delete", "Left",   "Right",  "Home",   "End",    "Tab",       "shift+Tab",
                             "Return",     "Escape", "space",  "Up",     "Down",   "Prior",  "Next",      "alt+t",
                             "alt+r",      "alt+f",  "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z",    "shift+End",
                             "shift+Home", "a",      "b",      "c",      "d",      "e",      "shift+Left"};

const QRegularExpression kSanitizerReport(QStringLiteral("(ERROR|SUMMARY): \\w*Sanitizer|runtime error:"));

// Every arrangement of every non-empty selection of "abcdefghij", in the order the program gives
// them (a partial arrangement just before its extensions, letters by position), checked against
// the saved file as they are made. The file may end with a line break or not.
struct ArrangementCheck
{
    explicit ArrangementCheck(const std::string& saved)
        : file(saved)
    {
    }

    const std::string& file;
    std::size_t pos = 0;
    std::int64_t words = 0;
    std::string mismatch;

    void word(const std::string& w)
    {
        if (!mismatch.empty())
            return;
        if (words > 0) {
            if (file.compare(pos, 2, "\r\n") != 0) {
                mismatch = "no CR LF after word " + std::to_string(words);
                return;
            }
            pos += 2;
        }
        if (file.compare(pos, w.size(), w) != 0) {
            mismatch =
                "word " + std::to_string(words + 1) + " should be " + w + ", the file has " + file.substr(pos, 24);
            return;
        }
        pos += w.size();
        ++words;
    }

    void extend(std::string& build, unsigned used)
    {
        static const std::string letters = "abcdefghij";
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (used & (1u << i))
                continue;
            build.push_back(letters[i]);
            word(build);
            extend(build, used | (1u << i));
            build.pop_back();
        }
    }

    bool matches()
    {
        std::string build;
        extend(build, 0);
        const bool ends = pos == file.size() || (pos + 2 == file.size() && file.ends_with("\r\n"));
        if (mismatch.empty() && !ends)
            mismatch = "the file goes on after the last word";
        return mismatch.empty();
    }
};

class Monkey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString xvfbPath = QStandardPaths::findExecutable("Xvfb");
        if (xvfbPath.isEmpty())
            GTEST_SKIP() << "needs Xvfb (Debian package xvfb)";
        ASSERT_TRUE(scratch.isValid());

        xvfb.start(xvfbPath, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb.waitForStarted(10000));
        while (!xvfb.canReadLine())
            ASSERT_TRUE(xvfb.waitForReadyRead(10000)) << "Xvfb did not report its display";
        display = ':' + QString::fromLatin1(xvfb.readLine()).trimmed();
        std::string error;
        ASSERT_TRUE(x.open(display.toStdString(), &error)) << error;

        // Everything the program might write, a file saved by a stray Enter in a dialog included,
        // stays in the scratch folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", scratch.path());
        env.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
        env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
        env.insert("XDG_DATA_HOME", scratch.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", scratch.path());
        QDir(scratch.path()).mkdir("work");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(scratch.filePath("work"));
        program.setStandardOutputFile(scratch.filePath("stdout.txt"));
        program.setStandardErrorFile(scratch.filePath("stderr.txt"));
        program.start(QStringLiteral(QUILBEX_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));

        QElapsedTimer t;
        t.start();
        while ((window = x.findWindow("Quilbex v1e")) == 0) {
            ASSERT_LT(t.elapsed(), 30000) << "no window titled Quilbex v1e";
            ASSERT_EQ(program.state(), QProcess::Running) << programErrors().toStdString();
            QThread::msleep(50);
        }
        int w, h;
        ASSERT_TRUE(x.geometry(window, &originX, &originY, &w, &h));
        // There is no window manager: the test gives the focus to the window a user works in.
        x.focus(window);
        ASSERT_TRUE(answers());
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        x.close();
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished();
        }
    }

    QString programErrors() const
    {
        QFile f(scratch.filePath("stderr.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    std::string recentEvents() const
    {
        std::string out;
        for (const std::string& e : log)
            out += "  " + e + "\n";
        return out;
    }

    void note(const std::string& event)
    {
        log.push_back(std::to_string(events) + ": " + event);
        if (log.size() > 25)
            log.pop_front();
    }

    // The window answers a ping within a second, twice: the first answer can come before the
    // input sent ahead of it has reached the widgets, the second comes after. Also fails when
    // the program has ended or reported a fault.
    bool answers()
    {
        for (int i = 0; i < 2; ++i) {
            if (ended())
                return false;
            QElapsedTimer t;
            t.start();
            x.ping(window, ++serial);
            const bool answered = x.waitForPong(serial, kAnswerMs);
            longestAnswerMs = std::max(longestAnswerMs, t.elapsed());
            if (!answered) {
                ADD_FAILURE() << "the window did not answer within " << kAnswerMs << " ms after event " << events
                              << "; the last events:\n"
                              << recentEvents();
                return false;
            }
        }
        return !ended();
    }

    // Fails when the program has ended, with what it wrote to stderr.
    bool ended()
    {
        // QProcess learns of the end only while it waits.
        if (program.state() == QProcess::Running && !program.waitForFinished(0))
            return false;
        ADD_FAILURE() << "the program ended after event " << events << " (exit code " << program.exitCode() << "):\n"
                      << programErrors().toStdString() << "the last events:\n"
                      << recentEvents();
        return true;
    }

    // Waits ms while checking that the window keeps answering.
    bool idle(int ms)
    {
        QElapsedTimer t;
        t.start();
        do {
            if (!answers())
                return false;
            QThread::msleep(std::min(ms, 50));
        } while (t.elapsed() < ms);
        return true;
    }

    void moveTo(const QPoint& p) { x.moveTo(originX + p.x(), originY + p.y()); }
    void click(const QPoint& p, int button = 1)
    {
        moveTo(p);
        x.button(button, true);
        x.button(button, false);
    }
    void typeText(const std::string& text)
    {
        for (char c : text) {
            static const std::pair<char, const char*> names[] = {
                {'/', "slash"}, {'.', "period"}, {'-', "minus"}, {'_', "underscore"}, {' ', "space"}};
            std::string name(1, c);
            for (const auto& [ch, sym] : names) {
                if (ch == c)
                    name = sym;
            }
            EXPECT_TRUE(x.key(name)) << "no key for " << c;
        }
    }

    // Closes dialogs, message boxes and menus with Escape, topmost first.
    bool dismissOthers()
    {
        for (int tries = 0; tries < 20; ++tries) {
            const std::vector<unsigned long> others = x.otherWindows(window);
            if (others.empty()) {
                if (tries > 0)
                    x.focus(window);
                return true;
            }
            if (x.type(others.back()) == "TOOLTIP") {
                // A tooltip, or the image of a drag (Qt gives it that type too; a drag of text
                // has an image of 1x1). Neither ever has the keyboard: it stays with the main
                // window, and Escape there hides the one and ends the other.
                x.focus(window);
                note("Escape in the main window, for a tooltip or a drag");
                x.key("Escape");
                if (!answers())
                    return false;
                continue;
            }
            int ox, oy, w, h;
            if (x.geometry(others.back(), &ox, &oy, &w, &h))
                x.moveTo(ox + w / 2, oy + h / 2);
            x.focus(others.back());
            note("Escape in \"" + x.title(others.back()) + "\"");
            x.key("Escape");
            if (!answers())
                return false;
        }
        const std::vector<unsigned long> left = x.otherWindows(window);
        int ox = 0, oy = 0, w = 0, h = 0;
        if (!left.empty())
            x.geometry(left.back(), &ox, &oy, &w, &h);
        ADD_FAILURE() << "a window does not close with Escape: \"" << (left.empty() ? "" : x.title(left.back()))
                      << "\" of type " << (left.empty() ? "" : x.type(left.back())) << ", " << w << "x" << h << " at "
                      << ox << "," << oy << ", pointer buttons down " << x.buttonsDown() << "; the last events:\n"
                      << recentEvents();
        return false;
    }

    // The storm's next event, drawn from rng.
    void randomEvent()
    {
        const auto pick = [&](std::uint64_t n) { return rng() % n; };
        // Draws in sequence, so a seed means the same storm whatever order a compiler evaluates
        // arguments in.
        const auto pointIn = [&](const QRect& r) {
            const int dx = static_cast<int>(pick(r.width()));
            const int dy = static_cast<int>(pick(r.height()));
            return QPoint(r.left() + dx, r.top() + dy);
        };
        const std::uint64_t kind = pick(100);
        if (kind < 30) {
            const char* k = kKeys[pick(std::size(kKeys))];
            note(std::string("key ") + k);
            x.key(k);
        } else if (kind < 50) {
            std::string letters;
            for (std::uint64_t n = 1 + pick(6); n > 0; --n) {
                const char first = pick(8) == 0 ? 'A' : 'a';
                const std::uint64_t range = pick(2) ? 10 : 26;
                letters += static_cast<char>(first + pick(range));
            }
            note("type " + letters);
            typeText(letters);
        } else if (kind < 80) {
            QPoint p;
            if (pick(4) == 0) {
                do
                    p = pointIn(kWindow);
                while (kLoadDict.contains(p) || kSaveOutput.contains(p));
            } else {
                p = pointIn(kClickable[pick(std::size(kClickable))]);
            }
            const int button = pick(10) == 0 ? 3 : 1;
            note("click " + std::to_string(button) + " at " + std::to_string(p.x()) + "," + std::to_string(p.y()));
            click(p, button);
            if (pick(8) == 0)
                click(p, button); // a double click
        } else if (kind < 86) {
            const QRect& fromBox = pick(2) ? kOutputBox : kInputBox;
            const QPoint from = pointIn(fromBox);
            const QRect& toBox = pick(2) ? kOutputBox : kInputBox;
            const QPoint to = pointIn(toBox);
            note("drag from " + std::to_string(from.x()) + "," + std::to_string(from.y()) + " to " +
                 std::to_string(to.x()) + "," + std::to_string(to.y()));
            // At a hand's pace: a drag of selected text starts a drag and drop, whose loop must see
            // the pointer move after the press and the release after the moves.
            moveTo(from);
            x.button(1, true);
            for (int step = 1; step <= 4; ++step) {
                x.sync();
                QThread::msleep(20);
                moveTo(from + (to - from) * step / 4);
            }
            x.sync();
            QThread::msleep(20);
            x.button(1, false);
        } else if (kind < 92) {
            const int button = pick(2) ? 4 : 5;
            note(std::string("wheel ") + (button == 4 ? "up" : "down"));
            moveTo(pointIn(kOutputBox));
            for (std::uint64_t n = 1 + pick(5); n > 0; --n) {
                x.button(button, true);
                x.button(button, false);
            }
        } else if (kind < 97) {
            // Everything drawn first: whether the dialog opens depends on timing, the draws must not.
            const bool load = pick(2);
            const bool byKey = pick(2);
            const QPoint at = pointIn(load ? kLoadDict : kSaveOutput);
            std::string letters;
            for (std::uint64_t n = pick(5); n > 0; --n)
                letters += static_cast<char>('a' + pick(26));
            note(std::string("open ") + (load ? "Load Dictionary" : "Save Output") + (byKey ? " by key" : " by click"));
            if (byKey)
                x.key(load ? "alt+l" : "alt+s");
            else
                click(at);
            // The buttons are disabled during a run and a load; then nothing opens.
            QElapsedTimer t;
            t.start();
            while (x.otherWindows(window).empty() && t.elapsed() < 400) {
                if (!answers())
                    return;
            }
            const std::vector<unsigned long> opened = x.otherWindows(window);
            if (!opened.empty() && !letters.empty()) {
                x.focus(opened.back());
                note("type " + letters + " in the dialog");
                typeText(letters);
            }
            dismissOthers();
        } else {
            note("pause");
            idle(150);
        }
    }

    // Types word into the input box, presses Find Anagrams, and saves the words through the Save
    // Output dialog into name once the run is over (Save Output opens only then). Empty when no
    // file appeared.
    std::optional<std::string> runAndSave(const std::string& word, const QString& name, int timeoutMs)
    {
        if (!dismissOthers())
            return std::nullopt;
        click(kStop.center());
        click(kInputBox.center());
        x.key("ctrl+a");
        typeText(word);
        note("run " + word);
        click(kFind.center());
        QElapsedTimer t;
        t.start();
        unsigned long dialog = 0;
        while ((dialog = x.findWindow("Save Output")) == 0) {
            if (t.elapsed() > timeoutMs) {
                ADD_FAILURE() << "Save Output did not open within " << timeoutMs << " ms of the run " << word;
                return std::nullopt;
            }
            if (!dismissOthers())
                return std::nullopt;
            click(kSaveOutput.center());
            if (!idle(200))
                return std::nullopt;
        }
        int ox, oy, w, h;
        if (x.geometry(dialog, &ox, &oy, &w, &h))
            x.moveTo(ox + w / 2, oy + h / 2);
        x.focus(dialog);
        const QString path = scratch.filePath(name);
        note("save to " + path.toStdString());
        x.key("ctrl+a");
        typeText(path.toStdString());
        x.key("Return");
        t.restart();
        while (!QFile::exists(path) && t.elapsed() < 30000) {
            if (!idle(50))
                return std::nullopt;
        }
        if (!dismissOthers() || !QFile::exists(path))
            return std::nullopt;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll().toStdString();
    }

    QTemporaryDir scratch;
    QProcess xvfb;
    QProcess program;
    QString display;
    XDriver x;
    unsigned long window = 0;
    int originX = 0;
    int originY = 0;
    long serial = 0;
    qint64 longestAnswerMs = 0;
    std::int64_t events = 0;
    std::deque<std::string> log;
    std::mt19937_64 rng;
};

TEST_F(Monkey, StormThenTenLettersSaveExactly)
{
    std::uint64_t seed = std::random_device{}();
    if (qEnvironmentVariableIsSet("QUILBEX_MONKEY_SEED"))
        seed = qEnvironmentVariable("QUILBEX_MONKEY_SEED").toULongLong();
    std::int64_t count = 2500;
    if (qEnvironmentVariableIsSet("QUILBEX_MONKEY_EVENTS"))
        count = qEnvironmentVariable("QUILBEX_MONKEY_EVENTS").toLongLong();
    std::cout << "Monkey seed " << seed << ", " << count << " events; replay with QUILBEX_MONKEY_SEED=" << seed
              << " QUILBEX_MONKEY_EVENTS=" << count << std::endl;
    RecordProperty("seed", std::to_string(seed));
    rng.seed(seed);

    QElapsedTimer storm;
    storm.start();
    click(kInputBox.center());
    for (events = 1; events <= count; ++events) {
        randomEvent();
        x.sync();
        QThread::msleep(kPaceMs);
        if (!answers() || !dismissOthers())
            FAIL() << "seed " << seed;
    }
    std::cout << count << " events in " << storm.elapsed() << " ms; the longest answer took " << longestAnswerMs
              << " ms" << std::endl;

    // Spell Check off and Allow Shorter Words on, whatever the storm left: a two-letter run tells.
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 4) << "could not set the options; seed " << seed;
        const std::optional<std::string> saved = runAndSave("ab", QString("probe%1.txt").arg(attempt), 20000);
        if (saved == "a\r\nab\r\nb\r\nba" || saved == "a\r\nab\r\nb\r\nba\r\n")
            break;
        if (saved == "ab\r\nba" || saved == "ab\r\nba\r\n") {
            note("tick Allow Shorter Words");
            click(kShort.center());
        } else {
            note("untick Spell Check");
            click(kSpell.center()); // nothing or dictionary words: Spell Check was on
        }
        ASSERT_TRUE(answers()) << "seed " << seed;
    }

    QElapsedTimer run;
    run.start();
    const std::optional<std::string> saved = runAndSave("abcdefghij", "ten.txt", 600000);
    ASSERT_TRUE(saved) << "no file saved; seed " << seed;
    std::cout << "the ten-letter run and its save took " << run.elapsed() << " ms, " << saved->size() << " bytes"
              << std::endl;
    ArrangementCheck check(*saved);
    EXPECT_TRUE(check.matches()) << check.mismatch << "; seed " << seed;
    EXPECT_EQ(check.words, 9864100) << "seed " << seed;

    std::string error;
    ASSERT_TRUE(requestWindowClose(display.toStdString(), window, &error)) << error;
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end after its window closed";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString errors = programErrors();
    EXPECT_FALSE(errors.contains(kSanitizerReport)) << errors.toStdString() << "seed " << seed;
    std::cout << "the longest answer of the whole test took " << longestAnswerMs << " ms" << std::endl;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
