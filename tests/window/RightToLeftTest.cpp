// The window's layout and captions are English, so it stays left to right in a right-to-left
// locale (Arabic, Hebrew), where Qt turns the application's widgets around.

#include "WindowFixture.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>

namespace {

struct Direction
{
    Qt::LayoutDirection before; // the application's, when the window is built
    Qt::LayoutDirection after; // the application's, once the window is up
};

class RightToLeftTest : public ::testing::TestWithParam<Direction>
{
protected:
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

TEST_P(RightToLeftTest, TheWindowStaysLeftToRight)
{
    QGuiApplication::setLayoutDirection(GetParam().before);
    RecordingDialogs dialogs;
    frmMain window(dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QGuiApplication::setLayoutDirection(GetParam().after);
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::layoutDirection(), GetParam().after);

    EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight) << w->objectName().toStdString();
    }

    // Each tick box before its caption.
    for (const char* name : {"chkSpell", "chkShort", "chkStats", "chkTextOutput"}) {
        SCOPED_TRACE(name);
        const auto* box = window.findChild<QCheckBox*>(QLatin1String(name));
        ASSERT_TRUE(box);
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect tick = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        EXPECT_LT(tick.right(), caption.left());
        EXPECT_LT(tick.left(), box->width() / 4);
    }

    // The output box's scroll bar on its right, the text on its left.
    const auto* output = window.findChild<QPlainTextEdit*>(QStringLiteral("txtOutput"));
    ASSERT_TRUE(output);
    const QScrollBar* bar = output->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GT(bar->mapTo(output, QPoint(0, 0)).x(), output->viewport()->mapTo(output, QPoint(0, 0)).x());
    const auto* input = window.findChild<QLineEdit*>(QStringLiteral("txtInput"));
    ASSERT_TRUE(input);
    EXPECT_TRUE(QStyle::visualAlignment(input->layoutDirection(), input->alignment()) & Qt::AlignLeft);
}

INSTANTIATE_TEST_SUITE_P(Locales, RightToLeftTest,
                         ::testing::Values(Direction{Qt::RightToLeft, Qt::RightToLeft},
                                           Direction{Qt::LeftToRight, Qt::RightToLeft}),
                         [](const auto& param) {
                             return param.param.before == Qt::RightToLeft ? std::string("BuiltRightToLeft")
                                                                          : std::string("TurnedRightToLeft");
                         });

} // namespace
