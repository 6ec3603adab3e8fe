/*
 * Caption holds either plain text or a number that get() turns into text only when first asked,
 * and LimitedText keeps text cut to maxLength_ characters (code points), tracking their count in
 * chars_ beside the bytes. Both bump revision_ on each change they make, so a reader can compare
 * revisions to see whether anything changed since it last looked.
 */
#include "engine/Controls.h"

#include "engine/Utf8.h"

#include <charconv>

namespace quilbex {

Caption::Caption(std::string text)
    : text_(std::move(text))
{
}

Caption& Caption::operator=(std::string text)
{
    // A pending number makes text_ stale, so any text assigned then replaces it, even text equal
    // to the stale value.
    if (pending_ || text != text_) {
        text_ = std::move(text);
        pending_ = false;
        ++revision_;
    }
    return *this;
}

void Caption::setNumber(std::int64_t number, NumberSuffix suffix)
{
    // Only a repeat of the number still waiting to be formatted is skipped; the same number, once
    // formatted, counts as a new change.
    if (pending_ && number == number_ && suffix == suffix_)
        return;
    number_ = number;
    suffix_ = suffix;
    pending_ = true;
    ++revision_;
}

const std::string& Caption::get() const
{
    if (pending_) {
        char buf[24];
        // Formatting happens here, once per change: 42 with Percent becomes "42%". The 24 bytes
        // hold any int64 with its sign.
        auto res = std::to_chars(buf, buf + sizeof buf, number_);
        text_.assign(buf, res.ptr);
        if (suffix_ == NumberSuffix::Percent)
            text_ += '%';
        pending_ = false;
    }
    return text_;
}

LimitedText& LimitedText::operator=(std::string_view text)
{
    const std::size_t bytes = utf8::prefixBytes(text, maxLength_);
    // Only the cut text is compared: a longer text whose first maxLength_ characters match leaves
    // revision_ unchanged.
    if (text_.size() != bytes || text_.compare(0, bytes, text.substr(0, bytes)) != 0) {
        text_.assign(text.substr(0, bytes));
        chars_ = utf8::count(text_);
        ++revision_;
    }
    return *this;
}

void LimitedText::append(std::string_view text)
{
    if (chars_ >= maxLength_ || text.empty())
        return;
    const std::size_t room = maxLength_ - chars_;
    const std::size_t bytes = utf8::prefixBytes(text, room);
    text_.append(text.data(), bytes);
    chars_ += utf8::count(text.substr(0, bytes));
    ++revision_;
}

void LimitedText::chop(std::size_t n)
{
    if (n == 0 || text_.empty())
        return;
    if (n >= chars_) {
        text_.clear();
        chars_ = 0;
    } else {
        // Keeps the first chars_ - n characters, so the cut always falls on a character boundary.
        text_.resize(utf8::prefixBytes(text_, chars_ - n));
        chars_ -= n;
    }
    ++revision_;
}

} // namespace quilbex
