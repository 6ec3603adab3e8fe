#include "WindowFixture.h"

#include "Layout.h"

#include <QMessageBox>
#include <QWindow>

namespace {

using WindowStatesTest = WindowTest;

struct StateRequest
{
    const char* name;
    Qt::WindowStates state;
    // The window's own request, as a title bar button makes it, or the widget's.
    bool throughWindowHandle;
};

const StateRequest kRequests[] = {
    {"maximized by the title bar", Qt::WindowMaximized, true},
    {"full screen by the title bar", Qt::WindowFullScreen, true},
    {"maximized", Qt::WindowMaximized, false},
    {"full screen", Qt::WindowFullScreen, false},
};

// The system may show the window larger than designed; it takes that size, and the controls keep
// their designed places relative to each other, centred in it. Back to normal, the designed fixed
// size returns.
TEST_F(WindowStatesTest, LargerStatesCentreTheDesignedLayoutAndNormalRestoresIt)
{
    const QSize design(316, 399);
    for (const StateRequest& request : kRequests) {
        SCOPED_TRACE(request.name);
        if (request.throughWindowHandle)
            window->windowHandle()->setWindowStates(request.state);
        else
            window->setWindowState(request.state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() != design; }));
        const QSize size = window->size();
        ASSERT_GT(size.width(), design.width());
        ASSERT_GT(size.height(), design.height());
        const QPoint offset((size.width() - design.width()) / 2, (size.height() - design.height()) / 2);
        for (const layout::Control& c : layout::controls()) {
            SCOPED_TRACE(c.name);
            QWidget* w = find(c.name);
            ASSERT_TRUE(w);
            EXPECT_EQ(w->geometry(), c.container ? layout::geometry(c) : layout::geometry(c).translated(offset));
        }

        if (request.throughWindowHandle)
            window->windowHandle()->setWindowStates(Qt::WindowNoState);
        else
            window->showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == design; }));
        QTest::qWait(20);
        EXPECT_EQ(window->size(), design);
        EXPECT_EQ(window->minimumSize(), design);
        EXPECT_EQ(window->maximumSize(), design);
        for (const layout::Control& c : layout::controls())
            EXPECT_EQ(find(c.name)->geometry(), layout::geometry(c)) << c.name;
    }
    // And it still works.
    QTest::keyClicks(find("txtInput"), "tea");
    QTest::keyClick(find("txtInput"), Qt::Key_Return);
    EXPECT_EQ(caption("lblFound"), "6");
}

// Every other window of fixed size (a message box, the About box) gives up its size as soon as a
// larger state is asked for, before the system answers: a Wayland compositor ends a program whose
// maximized window keeps another size.
TEST_F(WindowStatesTest, OtherWindowsFreeTheirSizeWhenALargerStateIsAskedFor)
{
    QTest::keyClick(find("txtInput"), Qt::Key_F1);
    auto* about = window->findChild<QMessageBox*>(QStringLiteral("dlgAbout"));
    ASSERT_TRUE(about);
    QMessageBox warning(QMessageBox::Warning, QStringLiteral("Load Dictionary"), QStringLiteral("Cannot open it."),
                        QMessageBox::Ok, window.get());
    warning.show();
    for (QWidget* box : {static_cast<QWidget*>(about), static_cast<QWidget*>(&warning)}) {
        SCOPED_TRACE(box->windowTitle().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
            box->windowHandle()->setWindowStates(Qt::WindowNoState);
            box->setFixedSize(box->sizeHint());
            ASSERT_EQ(box->minimumSize(), box->maximumSize());
            box->windowHandle()->setWindowStates(state);
            // At once, from the request itself, and still once the box has handled what followed
            // (a message box fixes its size again whenever its layout is asked to fit).
            EXPECT_NE(box->minimumSize(), box->maximumSize());
            QTest::qWait(50);
            EXPECT_NE(box->minimumSize(), box->maximumSize());
            EXPECT_EQ(box->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
        box->close();
    }
    // The main window keeps to its own rule: fixed while shown normally.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

} // namespace
