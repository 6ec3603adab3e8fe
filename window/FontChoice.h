#pragma once

#include "Fonts.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace fonts {

// What the window's fonts are chosen for: every caption's room, and the input box's.
struct Rooms
{
    QList<CaptionRoom> captions;
    QSizeF input;
};

// The window's fonts, as the few numbers that make them from the system's font.
struct Choice
{
    QString family;
    qreal captionPoints = 0;
    qreal inputPoints = 0;

    QFont captions(const QFont& fallback) const;
    QFont input(const QFont& fallback) const;
    friend bool operator==(const Choice&, const Choice&) = default;
};

// captionFont's choice for the captions, and inputFont's for the input box in the same family.
Choice choose(const Rooms& rooms, const QStringList& families, const QFont& fallback);

// Whether the choice shows every caption and ten wide letters whole.
bool fits(const Choice& choice, const Rooms& rooms, const QFont& fallback);

// Everything the choice depends on but the fonts' own shapes, as a digest: the rooms, the families
// asked for, the system's font, the fonts installed, the screen's resolution and the Qt that
// measures. A choice made for one key is the choice for another start with the same key unless a
// font changed in place or its rendering settings did.
QByteArray choiceKey(const Rooms& rooms, const QStringList& families, const QFont& fallback);

} // namespace fonts
