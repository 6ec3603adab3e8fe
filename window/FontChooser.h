#pragma once

#include "FontChoice.h"
#include "FontChoiceCache.h"

#include <QFont>
#include <QStringList>

#include <optional>

// Where the window's fonts come from: the cache, when it holds a choice for the same rooms and
// fonts that still shows every caption whole, else a search. Once the window is on the screen the
// search is made anyway and its result kept, so that a choice gone stale (a font changed in
// place, new rendering settings) is put right a moment after the window showed.
class FontChooser
{
public:
    // No cache: every choice is searched, and nothing is kept.
    FontChooser(const FontChoiceCache* cache, QStringList families, QFont fallback);

    // The captions' font to build the controls in before the choice: the remembered one, else the
    // one the search tries first, so that building loads no other font.
    QFont buildingFont() const;
    fonts::Choice choose(const fonts::Rooms& rooms);
    // Searches when the choice came from the cache and keeps the search's result; returns it when
    // it differs from the choice shown.
    std::optional<fonts::Choice> settle();

    const QFont& fallback() const { return fallback_; }

private:
    const FontChoiceCache* cache_;
    const QStringList families_;
    const QFont fallback_;
    std::optional<FontChoiceCache::Entry> remembered_;
    fonts::Rooms rooms_;
    QByteArray key_;
    fonts::Choice shown_;
    bool shownRemembered_ = false;
};
