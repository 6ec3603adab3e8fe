#pragma once

#include <QRect>
#include <QStringList>

#include <span>
#include <string_view>

// The window's controls in one table: name, kind, container, geometry in twips, caption and tooltip.
// The window is built from it and the tests find and click the controls by it.
namespace layout {

enum class Kind { Frame, InputBox, OutputBox, Button, CheckBox, Label, ValueLabel };

struct Control
{
    const char* name;
    Kind kind;
    const char* container; // nullptr: the window itself
    int left;
    int top;
    int width;
    int height;
    const char* caption; // "&" marks the access key
    const char* tooltip;
};

// The window's client area, in twips.
constexpr int kWindowWidth = 4740;
constexpr int kWindowHeight = 5985;

std::span<const Control> controls();
// The row of the named control; a name that is not in the table is a programming error.
const Control& control(std::string_view name);

// In pixels, relative to the control's container.
QRect geometry(const Control& c);
// In pixels, relative to the window's client area.
QRect windowGeometry(const Control& c);

// The families the window's fonts are taken from, best first, ending with the generic "sans-serif";
// the system's default follows them.
QStringList fontFamilies();

} // namespace layout
