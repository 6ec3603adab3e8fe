#include "About.h"

// One string with a single placeholder, %1, which the build's QUILBEX_VERSION fills. The table is
// plain text, so a shortcut changed in frmMain must be changed here too.
QString aboutText()
{
    // The keys as frmMain binds them; Alt with a caption's underlined letter presses that control.
    return QStringLiteral("<p><b>Quilbex %1</b></p>"
                          "<p>Finds the anagrams of up to ten letters, or the words of a word list that the "
                          "letters spell.</p>"
                          "<table cellspacing=\"0\" cellpadding=\"1\">"
                          "<tr><td>Enter</td><td>&nbsp;&nbsp;Find Anagrams</td></tr>"
                          "<tr><td>Esc</td><td>&nbsp;&nbsp;Reset</td></tr>"
                          "<tr><td>Ctrl+O</td><td>&nbsp;&nbsp;Load Dictionary</td></tr>"
                          "<tr><td>Ctrl+S</td><td>&nbsp;&nbsp;Save Output</td></tr>"
                          "<tr><td>Ctrl+Q</td><td>&nbsp;&nbsp;Close the window</td></tr>"
                          "<tr><td>F1</td><td>&nbsp;&nbsp;This box</td></tr>"
                          "<tr><td>Alt+letter</td><td>&nbsp;&nbsp;The control whose caption underlines it</td></tr>"
                          "</table>"
                          "<p>The manual: <tt>man quilbex</tt></p>"
                          "<p>Copyright (c) 2026 The Quilbex developers.<br>"
                          "Free software under the MIT licence.</p>")
        .arg(QStringLiteral(QUILBEX_VERSION));
}
