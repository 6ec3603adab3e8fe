#pragma once

#include <QString>

class QFileDialog;

// Load Dictionary's file dialog. On Linux a word list has no extension (/usr/share/dict/words),
// so the first filter shows the .txt files and the files without an extension; "Text (*.txt)"
// and all files can be chosen instead.
namespace wordlists {

// The filters frmMain asks for, the word lists' first.
QString filters();

// Narrows an open-file dialog of Qt's own to the word lists while their filter is chosen, and
// offers dictFolder in its sidebar when that folder exists. A native dialog ignores both and
// shows every file under the first filter.
void prepare(QFileDialog& dialog, const QString& dictFolder = QStringLiteral("/usr/share/dict"));

// Makes a dialog that prepare() readied, and used since, show the word lists again under the
// first filter, with dictFolder in its sidebar, as it did when new.
void reset(QFileDialog& dialog, const QString& dictFolder = QStringLiteral("/usr/share/dict"));

} // namespace wordlists
