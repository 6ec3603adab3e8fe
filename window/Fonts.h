#pragma once

#include <QFont>
#include <QList>

class QLineEdit;
class QWidget;

// The window keeps its drawn geometry whatever fonts the system has; the fonts give way instead.
namespace fonts {

// The room left free at the end of a caption, in pixels.
constexpr int kCaptionClearance = 2;

// Whether the caption of control (check box, button, label or frame) fits inside it in font,
// with the clearance before its edge and its descenders inside.
bool captionFits(const QWidget* control, const QFont& font);

// One font for every caption: the first of families that fits all captions at 8 points,
// else whichever family fits them at the largest size below that.
QFont captionFont(const QList<const QWidget*>& captioned, const QStringList& families, const QFont& fallback);

// Whether ten wide letters show whole in the input box in font.
bool inputFits(const QLineEdit* box, const QFont& font);

// The font captionFont tries first.
QFont firstCaptionFont(const QStringList& families, const QFont& fallback);

// The input box's font at up to 18 points in quarter points, as large as shows ten wide letters
// whole.
QFont inputFont(const QLineEdit* box, const QFont& captions);

} // namespace fonts
