#pragma once

#include "FontChoice.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The window's font choice, kept across starts in the user's cache folder: choosing loads a font
// for every family and size tried, milliseconds before the window can show, while the choice
// changes only with the fonts, their settings or the screen.
class FontChoiceCache
{
public:
    struct Entry
    {
        QByteArray key; // fonts::choiceKey of what the choice was made for
        fonts::Choice choice;
    };

    // An empty name keeps nothing.
    explicit FontChoiceCache(QString fileName);

    // The file in the user's cache folder, or empty when there is none.
    static QString standardFileName();

    // The entry kept, or none when the file is missing or not one this program wrote.
    std::optional<Entry> read() const;
    // Replaces the file whole, so that a reader never sees half of it; false when it cannot. Not
    // synced: a cache lost with a crash is only chosen again.
    bool write(const Entry& entry) const;

private:
    QString fileName_;
};
