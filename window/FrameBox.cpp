#include "FrameBox.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// The border's top line sits this far down, through the caption's middle.
constexpr int kBorderTop = 6;
constexpr qreal kRadius = 2;
// Space kept free of the border each side of the caption's box.
constexpr int kCaptionPadding = 2;

} // namespace

QRect FrameBox::captionRect() const
{
    const QString text = title();
    const QFontMetrics fm = fontMetrics();
    // Room for a space after the text.
    const int width = std::max(fm.horizontalAdvance(text), fm.size(Qt::TextShowMnemonic, text + u' ').width());
    return {kTitleLeft, 0, width, fm.height()};
}

void FrameBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QString text = title();
    const QRect caption = captionRect();
    const QRect gap = caption.adjusted(-kCaptionPadding, 0, kCaptionPadding, 0);

    p.save();
    if (!text.isEmpty())
        p.setClipRegion(QRegion(rect()) - gap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(QPalette::Mid);
    const qreal w = width(), h = height(), top = kBorderTop, r = kRadius, d = 2 * r - 1;
    // Each edge is a filled strip between the corners, and each corner two eighth-arcs drawn with
    // the edges they join, in this order, so that the anti-aliased corners blend as they always have.
    const QRectF topLeft(0.5, top + 0.5, d, d), topRight(w - 2 * r + 0.5, top + 0.5, d, d);
    const QRectF bottomLeft(0.5, h - 2 * r + 0.5, d, d), bottomRight(w - 2 * r + 0.5, h - 2 * r + 0.5, d, d);
    const auto edge = [&](const QRectF& strip, const QRectF& arc1, int start1, int span1, const QRectF& arc2,
                          int start2, int span2) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(strip);
        p.setPen(QPen(colour, 1, Qt::SolidLine, Qt::SquareCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(arc1, start1 * 16, span1 * 16);
        p.drawArc(arc2, start2 * 16, span2 * 16);
    };
    edge(QRectF(r, h - 1, w - 2 * r, 1), bottomLeft, -90, -45, bottomRight, -90, 45);
    edge(QRectF(w - 1, top + r, 1, h - top - 2 * r), topRight, 45, -45, bottomRight, 315, 45);
    edge(QRectF(0, top + r, 1, h - top - 2 * r), topLeft, 135, 45, bottomLeft, 180, 45);
    edge(QRectF(r, top, w - 2 * r, 1), topLeft, 135, -45, topRight, 45, 45);
    p.restore();

    if (text.isEmpty())
        return;
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        flags |= Qt::TextHideMnemonic;
    style()->drawItemText(&p, caption, flags, palette(), isEnabled(), text, QPalette::WindowText);
}
