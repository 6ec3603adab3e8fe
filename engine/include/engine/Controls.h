#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Plain holders for the window's control properties. The engine reads and writes these; the
// window pushes a holder to its widget only when its revision has moved since the last push,
// so a value that changes a million times between two pushes is painted once.

namespace quilbex {

template <typename T>
class Property
{
public:
    Property() = default;
    explicit Property(T value)
        : value_(std::move(value))
    {
    }

    Property& operator=(const T& value)
    {
        if (!(value == value_)) {
            value_ = value;
            ++revision_;
        }
        return *this;
    }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    std::uint64_t revision() const { return revision_; }

private:
    T value_{};
    std::uint64_t revision_ = 0;
};

// What follows a number in a caption.
enum class NumberSuffix { None, Percent };

// A label's caption. Numbers are formatted only when somebody reads the caption: the searches
// set counters far more often than the window can show them.
class Caption
{
public:
    explicit Caption(std::string text = {});

    Caption& operator=(std::string text);
    Caption& operator=(const char* text) { return *this = std::string(text); }
    // Shows number in decimal, followed by "%" for NumberSuffix::Percent.
    void setNumber(std::int64_t number, NumberSuffix suffix = NumberSuffix::None);

    const std::string& get() const;
    operator const std::string&() const { return get(); }
    std::uint64_t revision() const { return revision_; }

private:
    mutable std::string text_;
    mutable bool pending_ = false;
    std::int64_t number_ = 0;
    NumberSuffix suffix_ = NumberSuffix::None;
    std::uint64_t revision_ = 0;
};

// The text of a text box, never longer than its limit in characters (code points): text set
// or appended beyond the limit is cut off, as in the real box.
class LimitedText
{
public:
    explicit LimitedText(std::size_t maxLength)
        : maxLength_(maxLength)
    {
    }

    LimitedText& operator=(std::string_view text);
    // Appends what still fits; cheap once the box is full.
    void append(std::string_view text);
    // Removes the last n characters.
    void chop(std::size_t n);

    const std::string& get() const { return text_; }
    operator const std::string&() const { return text_; }
    std::size_t length() const { return chars_; } // in characters
    std::size_t maxLength() const { return maxLength_; }
    bool isFull() const { return chars_ >= maxLength_; }
    std::uint64_t revision() const { return revision_; }

private:
    std::string text_;
    std::size_t chars_ = 0;
    std::size_t maxLength_;
    std::uint64_t revision_ = 0;
};

struct TextBox
{
    explicit TextBox(std::size_t maxLength)
        : Text(maxLength)
    {
    }
    LimitedText Text;
};

struct Label
{
    explicit Label(std::string caption = {})
        : Caption(std::move(caption))
    {
    }
    quilbex::Caption Caption;
};

enum class CheckState { Unchecked = 0, Checked = 1, Grayed = 2 };

struct CheckBox
{
    explicit CheckBox(CheckState value = CheckState::Unchecked)
        : Value(value)
    {
    }
    Property<CheckState> Value;
    Property<bool> Enabled{true};

    // A check box's value reads as true when it is not 0.
    bool isTicked() const { return Value.get() != CheckState::Unchecked; }
};

struct Button
{
    Property<bool> Enabled{true};
};

struct Timer
{
    Property<bool> Enabled{false};
    int Interval = 1000; // milliseconds
};

enum class MousePointer { Default, Hourglass };

struct FileDialog
{
    std::string FileName;
};

} // namespace quilbex
