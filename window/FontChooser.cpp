/*
 * Chooses the window's fonts with choose; once the window shows, settle searches again when the
 * cache gave the choice, keeps the result and returns it if it differs from the shown one. settle
 * uses the rooms and key stored by the last choose, so choose must come first.
 */
#include "FontChooser.h"

#include <utility>

FontChooser::FontChooser(const FontChoiceCache* cache, QStringList families, QFont fallback)
    : cache_(cache)
    , families_(std::move(families))
    , fallback_(std::move(fallback))
    , remembered_(cache ? cache->read() : std::nullopt)
{
}

QFont FontChooser::buildingFont() const
{
    return remembered_ ? remembered_->choice.captions(fallback_) : fonts::firstCaptionFont(families_, fallback_);
}

fonts::Choice FontChooser::choose(const fonts::Rooms& rooms)
{
    rooms_ = rooms;
    if (cache_)
        key_ = fonts::choiceKey(rooms, families_, fallback_);
    // A remembered choice is shown only for an equal key and if it still fits the present rooms.
    // Without a cache, remembered_ is always empty, so the search runs.
    shownRemembered_ = remembered_ && remembered_->key == key_ && fonts::fits(remembered_->choice, rooms, fallback_);
    shown_ = shownRemembered_ ? remembered_->choice : fonts::choose(rooms, families_, fallback_);
    return shown_;
}

std::optional<fonts::Choice> FontChooser::settle()
{
    if (!cache_)
        return std::nullopt;
    // A choice that already came from the search is not searched again.
    const fonts::Choice searched = shownRemembered_ ? fonts::choose(rooms_, families_, fallback_) : shown_;
    if (!remembered_ || remembered_->key != key_ || remembered_->choice != searched) {
        remembered_ = FontChoiceCache::Entry{key_, searched};
        cache_->write(*remembered_);
    }
    shownRemembered_ = false;
    if (searched == shown_)
        return std::nullopt;
    shown_ = searched;
    return searched;
}
