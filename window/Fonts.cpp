#include "Fonts.h"

#include "FrameBox.h"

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

#include <algorithm>
#include <cmath>

namespace fonts {

namespace {

constexpr qreal kCaptionPoints = 8.0;
constexpr qreal kInputPoints = 18.0;
constexpr qreal kStep = 0.25;
constexpr qreal kSmallest = 5.0;
const QString kSansSerif = QStringLiteral("sans-serif");
// Ten of the widest letters.
const QString kTenWide(10, u'W');

QString shown(QString caption)
{
    // "&&" shows one "&"; a single "&" marks the access key and is not shown.
    caption.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    caption.remove(u'&');
    caption.replace(QChar(0xE000), u'&');
    return caption;
}

// The text's ink can reach a little past its advance at either end.
qreal inkWidth(const QString& text, const QFontMetricsF& fm)
{
    return fm.horizontalAdvance(text) + std::max<qreal>(0, -fm.leftBearing(text.front())) +
        std::max<qreal>(0, -fm.rightBearing(text.back()));
}

bool fitsIn(const QString& text, const QFont& font, qreal width, qreal height)
{
    const QFontMetricsF fm(font);
    return inkWidth(text, fm) <= width && fm.ascent() + fm.descent() <= height;
}

} // namespace

CaptionRoom captionRoom(const QWidget* control)
{
    const int clear = kCaptionClearance;
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return {shown(box->text()), qreal(std::min(room.right() + 1, box->width() - clear) - room.left()),
                qreal(room.height())};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // Centred: the clearance is needed at both ends.
        return {shown(button->text()), qreal(std::min(room.width(), button->width() - 2 * clear)),
                qreal(room.height())};
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const QRect room = label->contentsRect();
        const int ends = (label->alignment() & Qt::AlignHCenter) ? 2 : 1;
        return {label->text(), qreal(room.width() - ends * clear), qreal(room.height())};
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return {shown(frame->title()), qreal(frame->width() - FrameBox::kTitleLeft - clear), qreal(frame->height())};
    return {};
}

bool captionFits(const CaptionRoom& room, const QFont& font)
{
    return room.text.isEmpty() || fitsIn(room.text, font, room.width, room.height);
}

QFont familyFont(const QFont& fallback, const QString& family, qreal points)
{
    QFont font = fallback;
    font.setFamilies({family});
    // Fontconfig resolves the generic family only with the hint.
    if (family == kSansSerif)
        font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

QFont firstCaptionFont(const QStringList& families, const QFont& fallback)
{
    if (families.isEmpty()) {
        QFont font = fallback;
        font.setPointSizeF(kCaptionPoints);
        return font;
    }
    return familyFont(fallback, families.front(), kCaptionPoints);
}

QFont captionFont(const QList<CaptionRoom>& captions, const QStringList& families, const QFont& fallback)
{
    // The caption that failed last is tried first: the widest in one family is mostly the widest
    // in the next, so a family that does not fit is found out after one caption.
    QList<CaptionRoom> order = captions;
    const auto allFit = [&order](const QFont& font) {
        const auto failed =
            std::ranges::find_if(order, [&font](const CaptionRoom& room) { return !captionFits(room, font); });
        if (failed == order.end())
            return true;
        std::rotate(order.begin(), failed, failed + 1);
        return false;
    };
    // Asking fontconfig about a family costs as much as a font: an installed family is taken as
    // it is listed, and only the others are asked whether an alias makes them available.
    const QStringList installed = QFontDatabase::families();
    const auto available = [&installed](const QString& family) {
        // A generic family is no installed font: fontconfig resolves it to one.
        return family == kSansSerif || installed.contains(family, Qt::CaseInsensitive) ||
            QFontDatabase::hasFamily(family);
    };
    QStringList candidates = families;
    candidates += fallback.family();

    QFont best = fallback;
    best.setPointSizeF(kSmallest);
    qreal bestSize = 0;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString& family = candidates[i];
        if (i < families.size() && !available(family))
            continue;
        QFont font = familyFont(fallback, family, kCaptionPoints);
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

QSizeF inputRoom(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    room = room.marginsRemoved(box->textMargins());
    // The line edit keeps two pixels each side, and one more for the caret after the text.
    return QSizeF(room.width() - 2 * 2 - 1, room.height());
}

bool inputFits(QSizeF room, const QFont& font)
{
    return fitsIn(kTenWide, font, room.width(), room.height());
}

bool inputFits(const QLineEdit* box, const QFont& font)
{
    return inputFits(inputRoom(box), font);
}

QFont inputFont(const QLineEdit* box, const QFont& captions)
{
    return inputFont(inputRoom(box), captions);
}

QFont inputFont(QSizeF room, const QFont& captions)
{
    QFont font = captions;
    const auto fits = [&](qreal size) {
        font.setPointSizeF(size);
        return fitsIn(kTenWide, font, room.width(), room.height());
    };
    // Every size tried loads a font of its own, the costly part, so the search starts where the
    // width in the captions' font, already loaded, scaled up says it ends. The width grows with
    // the size, so the largest size that fits is still the first one a walk down from the top finds.
    qreal size = kInputPoints;
    const qreal ink = inkWidth(kTenWide, QFontMetricsF(captions));
    if (captions.pointSizeF() > 0 && ink > 0) {
        const qreal estimate = captions.pointSizeF() * room.width() / ink;
        size = std::clamp(kInputPoints - std::ceil((kInputPoints - estimate) / kStep) * kStep, kSmallest, kInputPoints);
    }
    if (fits(size)) {
        while (size + kStep <= kInputPoints && fits(size + kStep))
            size += kStep;
        font.setPointSizeF(size);
        return font;
    }
    for (size -= kStep; size >= kSmallest; size -= kStep) {
        if (fits(size))
            return font;
    }
    font.setPointSizeF(kSmallest);
    return font;
}

} // namespace fonts
