/*
 * Tests the utf8 helpers and the numeric mode of Caption. decode and charLength must agree on each
 * byte sequence: a valid form yields its code point and its full length, and any malformed start
 * yields a value above U+10FFFF with a length of 1. count, prefixBytes and split build on the same
 * rule, so each stray byte is one character.
 */
#include "engine/Utf8.h"
#include "engine/Controls.h"

#include <gtest/gtest.h>

#include <string>

using namespace quilbex;

namespace {

// The result lies past U+10FFFF, so it can never equal a real code point, and it still shows the
// offending byte: invalid(0xC0) is 0x1100C0.
constexpr char32_t invalid(unsigned char firstByte)
{
    return 0x110000 + firstByte;
}

struct DecodeCase
{
    const char* name;
    std::string bytes;
    char32_t codePoint;
    std::size_t length;
};

} // namespace

TEST(Utf8Decode, ValidFormsAndEveryKindOfMalformedInput)
{
    const DecodeCase cases[] = {
        {"ascii", "a", U'a', 1},
        {"nul", std::string(1, '\0'), 0, 1},
        {"two bytes", "\xC3\xA9", U'\u00E9', 2},
        {"smallest two-byte", "\xC2\x80", 0x80, 2},
        {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3},
        {"smallest three-byte", "\xE0\xA0\x80", 0x800, 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"largest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"overlong slash in two", "\xC0\xAF", invalid(0xC0), 1},
        {"overlong in three", "\xE0\x80\xAF", invalid(0xE0), 1},
        {"overlong in four", "\xF0\x80\x80\xAF", invalid(0xF0), 1},
        {"first surrogate", "\xED\xA0\x80", invalid(0xED), 1},
        {"last surrogate", "\xED\xBF\xBF", invalid(0xED), 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", invalid(0xF4), 1},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", invalid(0xF8), 1},
        {"lone continuation", "\x80", invalid(0x80), 1},
        {"truncated two-byte", "\xC3", invalid(0xC3), 1},
        {"truncated four-byte", "\xF0\x9F\x98", invalid(0xF0), 1},
        {"lead then ascii",
         "\xC3"
         "a",
         invalid(0xC3), 1},
        {"byte FF", "\xFF", invalid(0xFF), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t length = 0;
        // decode reports the bytes it consumed through the pointer. Every malformed case expects
        // 1, so scanning resumes at the very next byte.
        EXPECT_EQ(utf8::decode(c.bytes, 0, &length), c.codePoint);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(utf8::charLength(c.bytes, 0), c.length);
    }
}

TEST(Utf8Decode, MalformedBytesCountOneCharacterEach)
{
    // "é", a truncated lead, "a", a surrogate's three bytes, "€"
    const std::string text = "\xC3\xA9\xE2"
                             "a\xED\xA0\x80\xE2\x82\xAC";
    // Seven, not five: "é" 1, the lead E2 cut off by "a" 1, "a" 1, the three surrogate bytes one
    // each, "€" 1.
    EXPECT_EQ(utf8::count(text), 7u);
    // Two characters are "é" (2 bytes) plus the lone E2 (1 byte), so 3.
    EXPECT_EQ(utf8::prefixBytes(text, 2), 3u);
    EXPECT_EQ(utf8::prefixBytes(text, 7), text.size());
    // A count past the end is clamped to the whole text rather than failing.
    EXPECT_EQ(utf8::prefixBytes(text, 100), text.size());
    const std::vector<std::string> pieces = utf8::split(text);
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(pieces[0], "\xC3\xA9");
    EXPECT_EQ(pieces[1], "\xE2");
    EXPECT_EQ(pieces[6], "\xE2\x82\xAC");
}

TEST(CaptionNumber, FormatsOnReadAndCountsARevisionPerChange)
{
    Caption caption("0");
    const auto start = caption.revision();
    caption.setNumber(42, NumberSuffix::Percent);
    caption.setNumber(42, NumberSuffix::Percent); // the same again is no change
    // Only the first call counts, so the revision moves only when the number or the suffix differs
    // from the current one.
    EXPECT_EQ(caption.revision(), start + 1);
    EXPECT_EQ(caption.get(), "42%");
    caption.setNumber(42);
    EXPECT_EQ(caption.get(), "42");
    caption.setNumber(-7);
    EXPECT_EQ(caption.get(), "-7");
    caption = "text";
    EXPECT_EQ(caption.get(), "text");
    // Four changes: 42% once, the dropped suffix, -7, then the plain text.
    EXPECT_EQ(caption.revision(), start + 4);
}
