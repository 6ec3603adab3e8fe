// The frames are painted by hand to spare start-up a style sheet's re-polish of every control
// inside them. They must look exactly as that style sheet drew them: a rounded border whose top
// line runs through the middle of the caption.

#include "FrameBox.h"
#include "WindowFixture.h"

#include <QGroupBox>
#include <QImage>

namespace {

const QString kOldFrameSheet =
    QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                   "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

using FrameBoxTest = WindowTest;

TEST_F(FrameBoxTest, EveryFrameLooksAsTheStyleSheetDrewIt)
{
    const QList<FrameBox*> frames = window->findChildren<FrameBox*>();
    ASSERT_EQ(frames.size(), 4);
    for (const FrameBox* frame : frames) {
        // The font set before the frames are made: a frame under a style sheet does not follow
        // its parent's later changes.
        QWidget holder;
        holder.setFont(frame->font());
        QGroupBox before(frame->title(), &holder);
        before.setStyleSheet(kOldFrameSheet);
        FrameBox now(frame->title(), &holder);
        for (QWidget* box : {static_cast<QWidget*>(&before), static_cast<QWidget*>(&now)})
            box->setGeometry(QRect(QPoint(0, 0), frame->size()));
        EXPECT_EQ(differingPixels(before.grab().toImage(), now.grab().toImage()), 0)
            << frame->objectName().toStdString();
    }
}

} // namespace
