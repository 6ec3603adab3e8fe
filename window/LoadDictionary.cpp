/*
 * Loads a word list through the engine. A failed load becomes the warning text shown to the user,
 * and a successful one is announced instead. loadAndReport stops after the load, reporting
 * nothing, once the engine is closed.
 */
#include "LoadDictionary.h"

#include "Announcer.h"
#include "Dialogs.h"
#include "SystemReason.h"

#include "engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <cerrno>

// Loaded gives an empty string. Every other status returns its own message, naming the file with
// native separators.
QString loadFailureText(const QString& path, const quilbex::LoadResult& result)
{
    using Status = quilbex::LoadResult::Status;
    const QString file = QDir::toNativeSeparators(path);
    switch (result.status) {
    case Status::Loaded:
        break;
    case Status::TooLarge:
        return QObject::tr("Cannot load the word list %1:\nIt is larger than 4 GiB, more than a word list can hold.")
            .arg(file);
    case Status::NotText:
        return QObject::tr("Cannot load the word list %1:\nIt is not a text file: it holds NUL bytes.").arg(file);
    case Status::TooLittleMemory:
        // memoryAvailable is shifted by 20 to give whole MiB, rounded down; for example,
        // 3,221,225,472 shows as 3072.
        return QObject::tr("Cannot load the word list %1:\nIt needs more memory than this computer has free (%2 MiB); "
                           "the list loaded before stays.")
            .arg(file)
            .arg(result.memoryAvailable >> 20);
    case Status::NoWords:
        return QObject::tr("Cannot load the word list %1:\nIt holds no words: it is empty or has only blank lines.")
            .arg(file);
    case Status::CannotOpen:
    case Status::CannotRead: {
        // The loader refuses devices, pipes and sockets with ENODEV, whose own text would puzzle.
        const QString reason =
            result.systemError == ENODEV ? QObject::tr("It is not a regular file") : systemReason(result.systemError);
        return result.status == Status::CannotOpen
            ? QObject::tr("Cannot open the word list %1:\n%2.").arg(file, reason)
            : QObject::tr("Cannot read the word list %1:\n%2.").arg(file, reason);
    }
    }
    return {};
}

quilbex::LoadResult loadDictionaryFile(quilbex::Engine& engine, const QString& path, const QByteArray& fileName)
{
    // A non-empty fileName is passed as it is, in place of the path's own encoding. It is set as
    // the engine's dialog file name, which the click then loads.
    engine.cdLoadDict.FileName = (fileName.isEmpty() ? QFile::encodeName(path) : fileName).toStdString();
    return engine.btnLoadDictClick();
}

quilbex::LoadResult loadAndReport(QWidget* parent, Dialogs& dialogs, quilbex::Engine& engine, const QString& path,
                                  const std::function<void()>& beforeWarning, const QByteArray& fileName)
{
    const quilbex::LoadResult result = loadDictionaryFile(engine, path, fileName);
    // A closed engine gets neither announcement nor warning, and the result is returned untouched.
    if (engine.isClosed())
        return result;
    if (result.ok()) {
        announce(parent, loadedAnnouncement(engine.lngDictWords));
        return result;
    }
    // beforeWarning runs only on failure, just before the warning, and an empty function is
    // skipped.
    if (beforeWarning)
        beforeWarning();
    dialogs.warning(parent, QObject::tr("Load Dictionary"), loadFailureText(path, result));
    return result;
}
