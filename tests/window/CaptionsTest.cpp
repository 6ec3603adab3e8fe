// Every caption shows whole at the window's fixed geometry with whatever fonts the system has. The
// suite runs once with the system's fonts and once per font folder, fontconfig then seeing only that
// folder (see tests/CMakeLists.txt); QUILBEX_TEST_FONT_FAMILY names the family such a run must use.

#include "Fonts.h"
#include "FrameBox.h"
#include "Layout.h"
#include "WindowFixture.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>

#include <iostream>

namespace {

using CaptionsTest = WindowTest;

struct Placed
{
    QRectF room; // where the style lays the caption out
    int flags; // how it aligns it there
    QString text; // the caption as written, "&" included
};

Placed placement(const QWidget* w)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return {box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->text()};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return {button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button),
                Qt::AlignCenter | Qt::TextShowMnemonic, button->text()};
    }
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return {label->contentsRect(), static_cast<int>(label->alignment()), label->text()};
    if (const auto* frame = dynamic_cast<const FrameBox*>(w))
        return {frame->captionRect(), Qt::AlignCenter | Qt::TextShowMnemonic, frame->title()};
    ADD_FAILURE() << "no caption on " << w->objectName().toStdString();
    return {};
}

// The pixels the caption's letters cover, in the control's coordinates: its line laid out as the
// style lays it, and the glyphs' own extent around the baseline, descenders included.
QRectF ink(const QWidget* w, const Placed& placed)
{
    const QFontMetricsF fm(w->font(), w);
    QString shown = placed.text;
    if (placed.flags & Qt::TextShowMnemonic)
        shown.remove(u'&');
    const QRectF line = fm.boundingRect(placed.room, placed.flags, placed.text);
    // The outlines themselves, not the glyph boxes rounded out to whole pixels.
    QPainterPath outlines;
    outlines.addText(QPointF(line.left(), line.top() + fm.ascent()), w->font(), shown);
    return outlines.boundingRect();
}

TEST_F(CaptionsTest, EveryCaptionShowsWholeInsideItsControl)
{
    const QFontInfo used(window->font());
    std::cout << "captions in " << used.family().toStdString() << ' ' << used.pointSizeF() << " pt\n";
    const QByteArray expected = qgetenv("QUILBEX_TEST_FONT_FAMILY");
    if (!expected.isEmpty()) {
        ASSERT_EQ(used.family().toStdString(), expected.toStdString())
            << "not the family this set of fonts should give";
    }

    for (const layout::Control& c : layout::controls()) {
        if (!*c.caption)
            continue;
        SCOPED_TRACE(c.name);
        const QWidget* w = find(c.name);
        ASSERT_TRUE(w);
        // One font for all captions.
        EXPECT_EQ(QFontInfo(w->font()).family().toStdString(), used.family().toStdString());
        EXPECT_EQ(w->font().pointSizeF(), window->font().pointSizeF());

        const Placed placed = placement(w);
        const QRectF letters = ink(w, placed);
        const QRectF control(QPointF(0, 0), QSizeF(w->size()));
        // A glyph may lean a fraction of a pixel out of its box.
        EXPECT_GE(letters.left(), placed.room.left() - 1) << "starts outside its room";
        // A letter leaning a sliver (DejaVu's T: 1/64 px) past the edge loses nothing one can see.
        EXPECT_GE(letters.left(), -0.25);
        EXPECT_LE(letters.right(), control.right() - 2) << "ends closer than 2 px to the edge, width " << w->width();
        if (qobject_cast<const QPushButton*>(w)) {
            EXPECT_LE(letters.right(), placed.room.right() + 1) << "runs over the button's bevel";
        }
        EXPECT_GE(letters.top(), 0.0);
        EXPECT_LE(letters.bottom(), control.bottom()) << "descenders cut, height " << w->height();

        // Nor does it touch a neighbour, nor a frame's caption the controls in the frame.
        const QRectF inParent = letters.translated(w->pos());
        for (const QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != w && other->isVisible()) {
                EXPECT_FALSE(inParent.intersects(other->geometry())) << "touches " << other->objectName().toStdString();
            }
        }
        if (qobject_cast<const QGroupBox*>(w)) {
            for (const QWidget* inside : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (inside->isVisible()) {
                    EXPECT_FALSE(letters.intersects(inside->geometry()))
                        << "touches " << inside->objectName().toStdString();
                }
            }
        }
    }
}

// Ten of the widest letters show whole: with the caret at the end they are drawn exactly as with the
// caret at the start, so the box did not have to scroll.
TEST_F(CaptionsTest, TenWideLettersFitTheInputBox)
{
    auto* box = find<QLineEdit>("txtInput");
    ASSERT_TRUE(box);
    std::cout << "input box in " << QFontInfo(box->font()).family().toStdString() << ' ' << box->font().pointSizeF()
              << " pt\n";
    EXPECT_LE(box->font().pointSizeF(), 18.0);
    box->setText(QString(10, u'W'));
    find("btnFind")->setFocus(); // no caret drawn
    box->setCursorPosition(0);
    const QImage atStart = box->grab().toImage();
    box->setCursorPosition(10);
    const QImage atEnd = box->grab().toImage();
    box->setCursorPosition(0);
    EXPECT_EQ(atStart, box->grab().toImage()) << "the box does not draw the same twice";
    EXPECT_EQ(atStart, atEnd) << "the box scrolls: ten letters do not fit";
}

// At any width of the box, its font is the largest quarter point from 18 down at which ten wide
// letters fit, the first a walk down from the top finds (5 points when none does), and in the
// captions' family.
TEST_F(CaptionsTest, InputFontIsTheFirstSizeThatFitsGoingDownAtAnyWidth)
{
    QWidget* frame = find("Frame1");
    ASSERT_TRUE(frame);
    const QRect real = layout::geometry(layout::control("txtInput"));
    for (int width = 30; width <= 420; width += 13) {
        SCOPED_TRACE(width);
        QLineEdit box(frame);
        box.setGeometry(real.x(), real.y(), width, real.height());
        const QFont chosen = fonts::inputFont(&box, window->font());
        QFont font = window->font();
        qreal expected = 5.0;
        for (qreal size = 18.0; size >= 5.0; size -= 0.25) {
            font.setPointSizeF(size);
            if (fonts::inputFits(&box, font)) {
                expected = size;
                break;
            }
        }
        EXPECT_EQ(chosen.pointSizeF(), expected);
        EXPECT_EQ(chosen.family(), window->font().family());
    }
}

} // namespace
