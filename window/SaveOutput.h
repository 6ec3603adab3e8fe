#pragma once

#include <QString>

#include <string>

class Dialogs;
class QWidget;

namespace quilbex {
class FoundList;
}

struct SaveResult
{
    bool ok = false;
    QString errorString; // the system's reason when ok is false
};

// Writes text to path as it stands, byte for byte. The file appears whole or not at all, and an
// existing file of that name survives any failure.
SaveResult saveFoundWords(const QString& path, const std::string& text);

// The user's Desktop folder when it exists, otherwise the home folder.
QString defaultSaveFolder();

// The Save Output command: asks for a file and writes the recorded words to it. A cancelled
// dialog does nothing; a failed save is reported with the file's name and the reason.
void runSaveOutput(QWidget* parent, Dialogs& dialogs, const quilbex::FoundList& found);
