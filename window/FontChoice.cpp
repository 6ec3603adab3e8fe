/*
 * Picks the font family and point sizes that let every caption and the input fit their rooms,
 * checks a choice against the rooms, and makes a key that names the conditions a choice was made
 * under.
 */
#include "FontChoice.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace fonts {

QFont Choice::captions(const QFont& fallback) const
{
    return familyFont(fallback, family, captionPoints);
}

QFont Choice::input(const QFont& fallback) const
{
    return familyFont(fallback, family, inputPoints);
}

Choice choose(const Rooms& rooms, const QStringList& families, const QFont& fallback)
{
    const QFont captions = captionFont(rooms.captions, families, fallback);
    // The input's size is found from the chosen caption font, so both share its family.
    return {captions.family(), captions.pointSizeF(), inputFont(rooms.input, captions).pointSizeF()};
}

bool fits(const Choice& choice, const Rooms& rooms, const QFont& fallback)
{
    const QFont captions = choice.captions(fallback);
    // Every caption must fit before the input is tried; with no captions, only the input counts.
    for (const CaptionRoom& room : rooms.captions) {
        if (!captionFits(room, captions))
            return false;
    }
    return inputFits(rooms.input, choice.input(fallback));
}

QByteArray choiceKey(const Rooms& rooms, const QStringList& families, const QFont& fallback)
{
    QByteArray text;
    const auto line = [&text](const QString& part) {
        text += part.toUtf8();
        text += '\n';
    };
    line(QString::fromLatin1(qVersion()));
    line(QGuiApplication::platformName());
    // Without a primary screen, the DPI line is left out of the key.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        line(QStringLiteral("%1 %2").arg(screen->logicalDotsPerInchX()).arg(screen->logicalDotsPerInchY()));
    line(fallback.toString());
    line(families.join(u','));
    for (const CaptionRoom& room : rooms.captions)
        line(QStringLiteral("%1 %2 %3").arg(room.text).arg(room.width).arg(room.height));
    line(QStringLiteral("%1 %2").arg(rooms.input.width()).arg(rooms.input.height()));
    line(QFontDatabase::families().join(u','));
    // A hex SHA-256 of the lines, so the key changes when the Qt version, platform, DPI, fallback,
    // families, rooms or installed fonts change.
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

} // namespace fonts
