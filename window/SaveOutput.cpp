#include "SaveOutput.h"

#include "Dialogs.h"

#include <engine/FoundList.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

SaveResult saveFoundWords(const QString& path, const std::string& text)
{
    QSaveFile file(path);
    // Writing straight over the target when no temporary file can be made would lose the old
    // file on a failed save.
    file.setDirectWriteFallback(false);
    // Unbuffered: every write reaches the system at once, so a failure is seen by write() rather
    // than by a flush inside commit() that the write error check does not cover.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};

    const char* data = text.data();
    qint64 left = static_cast<qint64>(text.size());
    while (left > 0) {
        // A write may stop short (the file size limit is reached part-way); the next one then
        // reports why.
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            QString reason = file.errorString();
            file.cancelWriting();
            file.commit(); // discards the temporary file
            return {false, reason};
        }
        data += written;
        left -= written;
    }

    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

QString defaultSaveFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

void runSaveOutput(QWidget* parent, Dialogs& dialogs, const quilbex::FoundList& found)
{
    const QString title = QCoreApplication::translate("SaveOutput", "Save Output");
    const QString path = dialogs.saveFileName(parent, title, QCoreApplication::translate("SaveOutput", "Text (*.txt)"),
                                              defaultSaveFolder());
    if (path.isEmpty())
        return;

    const SaveResult result = saveFoundWords(path, found.text());
    if (result.ok)
        return;
    QString reason = result.errorString;
    if (reason.isEmpty())
        reason = QCoreApplication::translate("SaveOutput", "Unknown error");
    dialogs.warning(parent, title,
                    QCoreApplication::translate("SaveOutput", "The words could not be saved to \"%1\".\n\n%2")
                        .arg(QDir::toNativeSeparators(path), reason));
}
