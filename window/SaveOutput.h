#pragma once

#include <engine/FoundText.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <string>

class Dialogs;
class QWidget;

namespace quilbex {
class FoundList;
}

struct SaveResult
{
    bool ok = false;
    QString errorString; // the system's reason when the save failed
    bool cancelled = false;
};

// What the thread that saves and the window share while a save runs.
struct SaveProgress
{
    std::atomic<bool> cancel{false};
    std::atomic<int> permille{0};
};

// Writes the words to path, one per line with CR LF between them, making arrangements as it
// goes. The file is replaced as quilbex::FileReplacement describes: it appears whole or not at
// all, saves of one file take effect in the order they began, and a failed or cancelled save
// leaves the old file as it was (a save written in place, where the folder takes no new file,
// cannot be cancelled once it has begun). Safe on any thread.
SaveResult saveFoundWords(const QString& path, const quilbex::FoundWords& words, SaveProgress* progress = nullptr);
// The same for text already joined.
SaveResult saveFoundWords(const QString& path, const std::string& text);

// Saves on a thread of its own while the caller's event loop keeps running, and returns when the
// file is complete (or the save failed or was cancelled). A save that takes more than a moment
// shows its progress in a small window beside parent that never takes the keyboard: only a click
// on its Cancel button, or that button's access key once the user has made it the active window,
// cancels the save.
SaveResult saveWhileResponsive(QWidget* parent, const QString& path, const quilbex::FoundWords& words);

// How long a save runs before its progress shows; tests make it 0.
void setSaveProgressDelay(std::chrono::milliseconds delay);

// Cancels every save in progress that can still be cancelled (the program is told to end a
// second time).
void cancelAllSaves();

// The user's Desktop folder when it exists, otherwise the home folder.
QString defaultSaveFolder();

// The Save Output command: asks for a file and writes the words recorded when it was chosen. A
// cancelled dialog does nothing; a failed save is reported with the file's name and the reason,
// and a save cancelled from its progress window says so.
void runSaveOutput(QWidget* parent, Dialogs& dialogs, const quilbex::FoundList& found);
