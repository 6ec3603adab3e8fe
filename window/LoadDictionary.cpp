#include "LoadDictionary.h"

#include "engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <cerrno>

QString loadFailureText(const QString& path, const quilbex::LoadResult& result)
{
    // The loader refuses devices, pipes and sockets with ENODEV, whose own text would puzzle.
    const QString reason = result.systemError == ENODEV ? QObject::tr("It is not a regular file")
                                                        : qt_error_string(result.systemError);
    const QString file = QDir::toNativeSeparators(path);
    return result.status == quilbex::LoadResult::Status::CannotOpen
               ? QObject::tr("Cannot open the word list %1:\n%2.").arg(file, reason)
               : QObject::tr("Cannot read the word list %1:\n%2.").arg(file, reason);
}

quilbex::LoadResult loadDictionaryFile(quilbex::Engine& engine, const QString& path)
{
    engine.cdLoadDict.FileName = QFile::encodeName(path).toStdString();
    return engine.btnLoadDictClick();
}
