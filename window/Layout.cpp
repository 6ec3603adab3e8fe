/*
 * Holds the window's controls as one constant table, with the lookups over it. Rows are found by
 * name, and their twip geometry is turned into pixels. A contained control's rect is shifted by
 * its container's window position to give window coordinates. Also gives the ordered font families
 * the window's fonts are chosen from.
 */
#include "Layout.h"

#include "Twips.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace layout {

namespace {

// Each row's left and top count from its container's corner when container is set, else from the
// client area. For example, chkSpell at 120,240 inside Frame3 at 60,1500 lies at about 180,1740
// twips in the window; in pixels it is the sum of the two separately converted corners. Input
// boxes and value labels have empty captions, and "&" in a caption marks its access key, so
// "S&top" takes T.
constexpr std::array kControls{
    Control{"Frame1", Kind::Frame, nullptr, 60, 60, 2775, 915, "Anagram Input", "The letters to rearrange"},
    Control{"txtInput", Kind::InputBox, "Frame1", 120, 240, 2535, 555, "", "Type up to ten letters, then press Enter"},
    Control{"btnLoadDict", Kind::Button, nullptr, 75, 1065, 1440, 380, "&Load Dictionary",
            "Load a word list, one word per line, for Spell Check; a file dropped on the window loads too"},
    Control{"btnSaveOutput", Kind::Button, nullptr, 1620, 1065, 1200, 380, "&Save Output",
            "Save every word found to a text file"},
    Control{"Frame3", Kind::Frame, nullptr, 60, 1500, 2775, 1545, "Options", "How the next search runs"},
    Control{"chkSpell", Kind::CheckBox, "Frame3", 120, 240, 1800, 300, "Spell Check",
            "List only the words of the loaded word list"},
    Control{"chkShort", Kind::CheckBox, "Frame3", 120, 540, 1800, 300, "Allow Shorter Words",
            "Also list the words made of only some of the letters"},
    Control{"chkStats", Kind::CheckBox, "Frame3", 120, 840, 1800, 300, "Statistics",
            "Show the statistics while a search runs"},
    Control{"chkTextOutput", Kind::CheckBox, "Frame3", 120, 1140, 1800, 300, "Anagram Output",
            "Show the words found in the output box"},
    Control{"Frame5", Kind::Frame, nullptr, 60, 3060, 2775, 2450, "Statistics", "How the search is going"},
    Control{"Label2", Kind::Label, "Frame5", 120, 270, 1215, 285,
            "Potential Words:", "How many arrangements the letters give"},
    Control{"lblPotential", Kind::ValueLabel, "Frame5", 1560, 240, 1095, 270, "",
            "How many arrangements the letters give"},
    Control{"Label6", Kind::Label, "Frame5", 120, 570, 1395, 285,
            "Dictionary Words:", "How many words the loaded word list holds"},
    Control{"lblNumDictWords", Kind::ValueLabel, "Frame5", 1560, 540, 1100, 260, "",
            "How many words the loaded word list holds"},
    Control{"Label3", Kind::Label, "Frame5", 120, 870, 1215, 285, "Words Found:", "How many words the search found"},
    Control{"lblFound", Kind::ValueLabel, "Frame5", 1560, 840, 1100, 260, "", "How many words the search found"},
    Control{"Label1", Kind::Label, "Frame5", 120, 1170, 1215, 285, "% Complete:", "How much of the search is done"},
    Control{"lblComplete", Kind::ValueLabel, "Frame5", 1560, 1140, 1100, 260, "", "How much of the search is done"},
    Control{"Label7", Kind::Label, "Frame5", 120, 1470, 1215, 285, "Time Elapsed:", "Time since the search began"},
    Control{"lblElapsed", Kind::ValueLabel, "Frame5", 1560, 1440, 1100, 260, "", "Time since the search began"},
    Control{"Label5", Kind::Label, "Frame5", 120, 1770, 1455, 285,
            "Time Remaining:", "Estimated time until the search ends"},
    Control{"lblRemaining", Kind::ValueLabel, "Frame5", 1560, 1740, 1100, 260, "",
            "Estimated time until the search ends"},
    Control{"Label4", Kind::Label, "Frame5", 120, 2070, 1455, 285,
            "Words Per Second:", "How many words the search goes through each second"},
    Control{"lblWPS", Kind::ValueLabel, "Frame5", 1560, 2040, 1100, 260, "",
            "How many words the search goes through each second"},
    Control{"Frame2", Kind::Frame, nullptr, 2940, 60, 1695, 4935, "Anagram Output", "The words found"},
    Control{"txtOutput", Kind::OutputBox, "Frame2", 120, 240, 1455, 4575, "",
            "Shows the first 10,000 characters of the words found; Save Output writes every word found"},
    Control{"btnFind", Kind::Button, nullptr, 2940, 5100, 1695, 390, "&Find Anagrams",
            "Find the anagrams of the letters (Enter)"},
    Control{"btnStop", Kind::Button, nullptr, 2940, 5550, 800, 365, "S&top", "Stop the search, keeping what it found"},
    Control{"btnReset", Kind::Button, nullptr, 3840, 5550, 800, 365, "&Reset", "Stop and clear the results (Esc)"},
    Control{"Label8", Kind::Label, nullptr, 60, 5640, 2775, 195, "Quilbex - a free anagram finder",
            "Quilbex v1e, a free anagram finder"},
};

} // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const Control> controls()
{
    return kControls;
}

// Linear search by exact, case-sensitive name. An unknown name aborts, so a caller never receives
// a reference to a missing row.
const Control& control(std::string_view name)
{
    const auto it = std::ranges::find_if(kControls, [name](const Control& c) { return name == c.name; });
    if (it == kControls.end())
        std::abort();
    return *it;
}

// Converts only the row's own twips, ignoring the container, so the result is relative to it.
QRect geometry(const Control& c)
{
    return twips::rect(c.left, c.top, c.width, c.height);
}

// Recurses up the container chain, adding each container's window top-left. In this table every
// chain is one step, since every container is a frame with no container of its own.
QRect windowGeometry(const Control& c)
{
    QRect r = geometry(c);
    if (c.container)
        r.translate(windowGeometry(control(c.container)).topLeft());
    return r;
}

// Order matters: captionFont takes the first family here that fits at 8 points, and tries the
// fallback font's own family after all of these.
QStringList fontFamilies()
{
    // Liberation Sans and its twins share Arial's widths, narrow enough for the classic 8 points.
    // DejaVu Sans is wider but always there where Qt is; "sans-serif" lets fontconfig choose
    // when none of these is installed, rather than the system's default, which can be a serif.
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),     QStringLiteral("Arial"),
            QStringLiteral("Nimbus Sans"),     QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("sans-serif")};
}

} // namespace layout
