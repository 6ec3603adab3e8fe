#include "Fonts.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

namespace fonts {

namespace {

constexpr qreal kCaptionPoints = 8.0;
constexpr qreal kInputPoints = 18.0;
constexpr qreal kStep = 0.25;
constexpr qreal kSmallest = 5.0;
const QString kSansSerif = QStringLiteral("sans-serif");

// Where a frame's title starts: the frame style's left offset and padding.
constexpr int kFrameTitleLeft = 8;

QString shown(QString caption)
{
    // "&&" shows one "&"; a single "&" marks the access key and is not shown.
    caption.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    caption.remove(u'&');
    caption.replace(QChar(0xE000), u'&');
    return caption;
}

bool fitsIn(const QString& text, const QFont& font, qreal width, qreal height)
{
    const QFontMetricsF fm(font);
    // The text's ink can reach a little past its advance at either end.
    const qreal ink = fm.horizontalAdvance(text) + std::max<qreal>(0, -fm.leftBearing(text.front())) +
        std::max<qreal>(0, -fm.rightBearing(text.back()));
    return ink <= width && fm.ascent() + fm.descent() <= height;
}

} // namespace

bool captionFits(const QWidget* control, const QFont& font)
{
    const int clear = kCaptionClearance;
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return fitsIn(shown(box->text()), font, std::min(room.right() + 1, box->width() - clear) - room.left(),
                      room.height());
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // Centred: the clearance is needed at both ends.
        return fitsIn(shown(button->text()), font, std::min(room.width(), button->width() - 2 * clear), room.height());
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const QRect room = label->contentsRect();
        const int ends = (label->alignment() & Qt::AlignHCenter) ? 2 : 1;
        return fitsIn(label->text(), font, room.width() - ends * clear, room.height());
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return fitsIn(shown(frame->title()), font, frame->width() - kFrameTitleLeft - clear, frame->height());
    return true;
}

QFont captionFont(const QList<const QWidget*>& captioned, const QStringList& families, const QFont& fallback)
{
    const auto allFit = [&](const QFont& font) {
        return std::ranges::all_of(captioned, [&](const QWidget* w) { return captionFits(w, font); });
    };
    QStringList candidates;
    for (const QString& family : families) {
        // A generic family is no installed font: fontconfig resolves it to one.
        if (QFontDatabase::hasFamily(family) || family == kSansSerif)
            candidates += family;
    }
    candidates += fallback.family();

    QFont best = fallback;
    best.setPointSizeF(kSmallest);
    qreal bestSize = 0;
    for (const QString& family : candidates) {
        QFont font = fallback;
        font.setFamilies({family});
        if (family == kSansSerif)
            font.setStyleHint(QFont::SansSerif);
        for (qreal size = kCaptionPoints; size > bestSize && size >= kSmallest; size -= kStep) {
            font.setPointSizeF(size);
            if (allFit(font)) {
                best = font;
                bestSize = size;
                break;
            }
        }
        if (bestSize == kCaptionPoints)
            break;
    }
    return best;
}

QFont inputFont(const QLineEdit* box, const QFont& captions)
{
    const QString wide(10, u'W');
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    room = room.marginsRemoved(box->textMargins());
    // The line edit keeps two pixels each side, and one more for the caret after the text.
    const qreal width = room.width() - 2 * 2 - 1;

    QFont font = captions;
    for (qreal size = kInputPoints; size >= kSmallest; size -= kStep) {
        font.setPointSizeF(size);
        if (fitsIn(wide, font, width, room.height()))
            break;
    }
    return font;
}

} // namespace fonts
