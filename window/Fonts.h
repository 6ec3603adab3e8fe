#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QStringList>

class QLineEdit;
class QWidget;

// The window keeps its drawn geometry whatever fonts the system has; the fonts give way instead.
namespace fonts {

// The room left free at the end of a caption, in pixels.
constexpr int kCaptionClearance = 2;

// A caption as shown and the room its control (check box, button, label or frame) gives it, the
// clearance before the edge taken off. The room does not depend on the font.
struct CaptionRoom
{
    QString text;
    qreal width = 0;
    qreal height = 0;
};
CaptionRoom captionRoom(const QWidget* control);

// Whether the caption fits its room in font, its ink and its descenders included.
bool captionFits(const CaptionRoom& room, const QFont& font);

// The fallback font in family at points.
QFont familyFont(const QFont& fallback, const QString& family, qreal points);

// One font for every caption: the first of families that fits all captions at 8 points,
// else whichever family fits them at the largest size below that.
QFont captionFont(const QList<CaptionRoom>& captions, const QStringList& families, const QFont& fallback);

// Whether ten wide letters show whole in the input box in font.
bool inputFits(const QLineEdit* box, const QFont& font);

// The font captionFont tries first.
QFont firstCaptionFont(const QStringList& families, const QFont& fallback);

// Where the input box draws its text.
QSizeF inputRoom(const QLineEdit* box);

// Whether ten wide letters show whole in room in font.
bool inputFits(QSizeF room, const QFont& font);

// The input box's font at up to 18 points in quarter points, as large as shows ten wide letters
// whole.
QFont inputFont(QSizeF room, const QFont& captions);
QFont inputFont(const QLineEdit* box, const QFont& captions);

} // namespace fonts
