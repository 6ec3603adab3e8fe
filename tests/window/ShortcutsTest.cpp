// The window's keys beside the access keys: Ctrl+O and Ctrl+S press Load Dictionary and Save
// Output when those are enabled, Ctrl+Q closes the window as its close button does, and F1 opens
// the About box.

#include "WindowFixture.h"

#include <engine/FileReplacement.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

constexpr const char* kLongInput = "abcdefghij"; // 3,628,800 words: long enough to act mid-run

enum class Busy { Idle, Run, Load, Save };

const char* name(Busy busy)
{
    switch (busy) {
    case Busy::Idle:
        return "Idle";
    case Busy::Run:
        return "Run";
    case Busy::Load:
        return "Load";
    case Busy::Save:
        return "Save";
    }
    return "";
}

void PrintTo(Busy busy, std::ostream* os)
{
    *os << name(busy);
}

class ShortcutsTest : public WindowTest
{
protected:
    // Presses keys where the keyboard's focus is, as a user does.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window.get(), key, modifiers);
    }

    QString writeLongWordList()
    {
        QByteArray text;
        for (int i = 0; i < 200000; ++i)
            text += "zzz\n";
        const QString path = dir.filePath("long.txt");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Puts the window in the situation busy and runs act in the middle of it; returns once the
    // handler that was busy has returned.
    void during(Busy busy, const std::function<void()>& act)
    {
        switch (busy) {
        case Busy::Idle:
            act();
            return;
        case Busy::Run:
            QTest::keyClicks(find("txtInput"), runLetters);
            atEachPass([&] {
                if (engine().lngFound < 1000)
                    return false;
                act();
                return true;
            });
            click("btnFind");
            return;
        case Busy::Load:
            dialogs.openAnswer = writeLongWordList();
            atEachPass([&] {
                if (!engine().isLoading() || caption("lblNumDictWords").toInt() < 1000)
                    return false;
                act();
                return true;
            });
            click("btnLoadDict");
            dialogs.openAnswer.clear();
            return;
        case Busy::Save: {
            QTest::keyClicks(find("txtInput"), kLongInput);
            click("btnFind");
            dialogs.saveAnswer = dir.filePath("words.txt");
            QTimer user;
            user.setInterval(1);
            QObject::connect(&user, &QTimer::timeout, [&] {
                // A replacement is open: the words are being written right now.
                if (quilbex::FileReplacement::pending() != 1)
                    return;
                user.stop();
                act();
            });
            user.start();
            click("btnSaveOutput");
            dialogs.saveAnswer.clear();
            return;
        }
        }
    }

    QTemporaryDir dir;
    const char* runLetters = kLongInput;
};

struct KeyCase
{
    Busy busy;
    bool loadEnabled; // Load Dictionary's state in that situation
    bool saveEnabled;
};

void PrintTo(const KeyCase& row, std::ostream* os)
{
    *os << name(row.busy);
}

class CommandKeysTest : public ShortcutsTest, public ::testing::WithParamInterface<KeyCase>
{
};

// Ctrl+O and Ctrl+S do what a click does, and nothing while their button is disabled.
TEST_P(CommandKeysTest, PressTheirButtonOnlyWhenItIsEnabled)
{
    const KeyCase& row = GetParam();
    bool pressed = false;
    std::size_t opened = 0;
    std::size_t saved = 0;
    during(row.busy, [&] {
        EXPECT_EQ(find("btnLoadDict")->isEnabled(), row.loadEnabled);
        EXPECT_EQ(find("btnSaveOutput")->isEnabled(), row.saveEnabled);
        const std::size_t openBefore = dialogs.openRequests.size();
        const std::size_t saveBefore = dialogs.saveRequests.size();
        press(Qt::Key_O);
        press(Qt::Key_S);
        opened = dialogs.openRequests.size() - openBefore;
        saved = dialogs.saveRequests.size() - saveBefore;
        pressed = true;
        if (row.busy == Busy::Run || row.busy == Busy::Load)
            click("btnStop");
    });
    ASSERT_TRUE(pressed);
    EXPECT_EQ(opened, row.loadEnabled ? 1u : 0u);
    EXPECT_EQ(saved, row.saveEnabled ? 1u : 0u);
    for (const auto& request : dialogs.openRequests)
        EXPECT_EQ(request.title, "Load Dictionary");
    EXPECT_TRUE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, CommandKeysTest,
                         ::testing::Values(KeyCase{Busy::Idle, true, true}, KeyCase{Busy::Run, false, false},
                                           KeyCase{Busy::Load, false, true}),
                         [](const auto& row) { return std::string(name(row.param.busy)); });

class CloseKeyTest : public ShortcutsTest, public ::testing::WithParamInterface<Busy>
{
};

// Ctrl+Q closes the window whatever it is doing, as the close button does: the work under way ends
// (a save is finished first) and the program may end once the busy handler has returned.
TEST_P(CloseKeyTest, ClosesTheWindowAsTheCloseButtonDoes)
{
    QSignalSpy finished(window.get(), &frmMain::finished);
    int finishedInside = -1;
    during(GetParam(), [&] {
        press(Qt::Key_Q);
        EXPECT_FALSE(window->isVisible());
        finishedInside = static_cast<int>(finished.count());
    });
    EXPECT_EQ(finishedInside, GetParam() == Busy::Idle ? 1 : 0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(engine().isRunning());
    EXPECT_FALSE(engine().isLoading());
    switch (GetParam()) {
    case Busy::Run:
        EXPECT_LT(engine().lngFound, 3628800) << "the run went on after the close";
        break;
    case Busy::Load:
        EXPECT_EQ(engine().lngDictWords, 0) << "the list being read became the dictionary";
        break;
    case Busy::Save:
        EXPECT_EQ(QFileInfo(dir.filePath("words.txt")).size(), 3628800 * 12 - 2) << "the file is not whole";
        break;
    case Busy::Idle:
        break;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, CloseKeyTest, ::testing::Values(Busy::Idle, Busy::Run, Busy::Load, Busy::Save),
                         [](const auto& row) { return std::string(name(row.param)); });

// The keys belong to the window wherever the focus is: no control takes them for itself (a text
// box keeps only its own editing keys).
TEST_F(ShortcutsTest, WorkFromEveryControl)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisible())
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
        const std::size_t opened = dialogs.openRequests.size();
        const std::size_t saved = dialogs.saveRequests.size();
        press(Qt::Key_O);
        press(Qt::Key_S);
        EXPECT_EQ(dialogs.openRequests.size(), opened + 1);
        EXPECT_EQ(dialogs.saveRequests.size(), saved + 1);
    }
    EXPECT_GE(dialogs.openRequests.size(), 11u) << "fewer controls than the window has";
}

QMessageBox* aboutBox(const frmMain& window)
{
    return window.findChild<QMessageBox*>(QStringLiteral("dlgAbout"));
}

// F1 opens one About box without stopping the run, and it names the version, the licence, the
// keys and the manual.
TEST_F(ShortcutsTest, F1OpensTheAboutBoxAndTheRunGoesOn)
{
    EXPECT_EQ(aboutBox(*window), nullptr);
    runLetters = "abcdefg"; // 5,040 words, each a pass of event processing
    during(Busy::Run, [&] {
        press(Qt::Key_F1, Qt::NoModifier);
        press(Qt::Key_F1, Qt::NoModifier);
    });
    EXPECT_EQ(engine().lngFound, 5040);
    ASSERT_NE(aboutBox(*window), nullptr);
    EXPECT_EQ(window->findChildren<QMessageBox*>().size(), 1);
    const QMessageBox* box = aboutBox(*window);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    for (const char* expected :
         {"Quilbex " QUILBEX_VERSION, "MIT", "Ctrl+O", "Ctrl+S", "Ctrl+Q", "F1", "Esc", "man quilbex"}) {
        EXPECT_TRUE(box->text().contains(QLatin1String(expected))) << expected;
    }
    window->close();
    EXPECT_FALSE(box->isVisible()) << "the box outlives the window";
}

} // namespace
