/*
 * Checks the main window as it first opens: its title, starting captions, check boxes and focus,
 * its fixed size and window buttons, where each control sits against the layout table, the Tab
 * order, access keys and the names a screen reader gives. Most tests use the WindowTest fixture's
 * window and its recording dialogs. The start-up load test builds its own frmMain to check that
 * whenExposed runs its callback only once the window is shown and exposed.
 */
#include "Layout.h"
#include "WhenExposed.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using OpeningTest = WindowTest;

TEST_F(OpeningTest, ShowsTheDesignTimeSettings)
{
    EXPECT_EQ(window->windowTitle(), "Quilbex v1e");
    EXPECT_EQ(caption("lblPotential"), "0");
    EXPECT_EQ(caption("lblNumDictWords"), "0");
    EXPECT_EQ(caption("lblFound"), "0");
    EXPECT_EQ(caption("lblComplete"), "0%");
    EXPECT_EQ(caption("lblElapsed"), "0:00:00");
    EXPECT_EQ(caption("lblRemaining"), "0:00:00");
    EXPECT_EQ(caption("lblWPS"), "0");
    EXPECT_TRUE(find<QLineEdit>("txtInput")->text().isEmpty());
    EXPECT_TRUE(output().isEmpty());

    // The text and starting state of each check box: only Statistics and Anagram Output start
    // ticked.
    const struct
    {
        const char* name;
        const char* text;
        Qt::CheckState state;
    } boxes[] = {{"chkSpell", "Spell Check", Qt::Unchecked},
                 {"chkShort", "Allow Shorter Words", Qt::Unchecked},
                 {"chkStats", "Statistics", Qt::Checked},
                 {"chkTextOutput", "Anagram Output", Qt::Checked}};
    for (const auto& row : boxes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(find<QCheckBox>(row.name)->text(), row.text);
        EXPECT_EQ(find<QCheckBox>(row.name)->checkState(), row.state);
    }
    // The input box has the focus as soon as the window opens, so typing goes straight into it.
    EXPECT_EQ(QApplication::focusWidget(), find("txtInput"));
}

TEST_F(OpeningTest, WindowHasAFixedSizeWithMinimizeButNoMaximize)
{
    // 4740 x 5985 twips at 15 twips to the pixel.
    EXPECT_EQ(window->size(), QSize(316, 399));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

// Every control sits where the layout table puts it, inside its container and the containers
// inside the window, so nothing is cut off by the edge of what holds it.
TEST_F(OpeningTest, EveryControlSitsWhereTheTableSays)
{
    for (const layout::Control& c : layout::controls()) {
        SCOPED_TRACE(c.name);
        QWidget* w = find(c.name);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        // A control with no container in the table must sit directly on the window.
        EXPECT_EQ(w->parentWidget(), c.container ? find(c.container) : window.get());
        EXPECT_EQ(w->geometry(), layout::geometry(c));
        // mapTo adds up the offsets of every parent, so a container placed wrongly shows up here
        // even when the geometry inside it is right.
        EXPECT_EQ(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()), layout::windowGeometry(c));
        // Lying inside its parent's own rectangle is what keeps a control from being clipped by
        // it.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
        // An empty caption in the table skips the text check; a caption on a widget that is not a
        // label, button or group box leaves shown empty and fails.
        if (*c.caption) {
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(w))
                shown = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                shown = button->text();
            else if (auto* frame = qobject_cast<QGroupBox*>(w))
                shown = frame->title();
            EXPECT_EQ(shown, QString::fromUtf8(c.caption));
        }
    }
    // Spot checks against the drawn design, in pixels at 15 twips each.
    EXPECT_EQ(find("txtOutput")->geometry(), QRect(8, 16, 97, 305));
    EXPECT_EQ(find("btnReset")->geometry(), QRect(256, 370, 53, 24));
}

TEST_F(OpeningTest, TabWalksTheFocusOrder)
{
    const char* order[] = {"txtInput", "btnLoadDict",   "btnSaveOutput", "chkSpell", "chkShort",
                           "chkStats", "chkTextOutput", "btnFind",       "btnStop",  "btnReset"};
    ASSERT_EQ(QApplication::focusWidget(), find(order[0]));
    // Nine Tab presses from txtInput, each checked against the next name, ending at btnReset.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), order[i]);
    }
    // The frames and labels take no focus, so Tab never lands on them.
    for (const char* name : {"Frame1", "Frame3", "Frame5", "Frame2", "Label3", "lblFound", "Label8"})
        EXPECT_EQ(find(name)->focusPolicy(), Qt::NoFocus) << name;
}

// Alt with the underlined letter presses the button.
TEST_F(OpeningTest, AccessKeysPressTheirButtons)
{
    QTest::keyClicks(find("txtInput"), "abc");
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    // abc has 3 x 2 x 1 = 6 arrangements; qWaitFor keeps processing events until the output shows
    // all six or it times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputLines().size() == 6; }));

    QTest::keyClick(window.get(), Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return output().isEmpty(); }));
    EXPECT_EQ(caption("lblFound"), "0");

    QTest::keyClick(window.get(), Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.openRequests.size() == 1; }));

    // Alt+S goes to Save Output, since Stop has its t underlined instead.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.saveRequests.size() == 1; }));

    const struct
    {
        const char* name;
        const char* shown;
    } captions[] = {{"btnLoadDict", "&Load Dictionary"},
                    {"btnSaveOutput", "&Save Output"},
                    {"btnFind", "&Find Anagrams"},
                    {"btnStop", "S&top"},
                    {"btnReset", "&Reset"}};
    for (const auto& row : captions)
        EXPECT_EQ(find<QPushButton>(row.name)->text(), row.shown);
}

// A screen reader reads a value label together with the label that names it.
TEST_F(OpeningTest, ValueLabelsAreAnnouncedWithTheirNames)
{
    QTest::keyClicks(find("txtInput"), "abc");
    click("btnFind");
    // With no dictionary loaded, abc gives 6 potential words and 6 found, the run reaches 100%,
    // and the dictionary count stays 0.
    const struct
    {
        const char* name;
        const char* announced;
    } rows[] = {{"lblPotential", "Potential Words: 6"},
                {"lblNumDictWords", "Dictionary Words: 0"},
                {"lblFound", "Words Found: 6"},
                {"lblComplete", "% Complete: 100%"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(find(row.name));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(QAccessible::Name), row.announced);
    }
    QAccessibleInterface* input = QAccessible::queryAccessibleInterface(find("txtInput"));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->text(QAccessible::Name), "Anagram Input");
}

} // namespace

namespace {

// The word list named on the command line loads only once the window is on the screen, so that a
// message about it stands over the window.
TEST(StartUpLoad, WaitsUntilTheWindowIsOnTheScreen)
{
    RecordingDialogs dialogs;
    frmMain window(dialogs);
    bool ran = false;
    bool exposedWhenRun = false;
    whenExposed(&window, [&] {
        ran = true;
        exposedWhenRun = window.windowHandle()->isExposed();
    });
    // Events are processed and 20 ms pass before the show, giving the callback every chance to run
    // too early.
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_FALSE(ran) << "ran before the window was shown";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }));
    // The callback must also have seen the window exposed at the moment it ran, not merely have
    // run after show.
    EXPECT_TRUE(exposedWhenRun);
}

} // namespace
