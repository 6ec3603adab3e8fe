#pragma once

#include "engine/WordListReader.h"

#include <QString>

#include <functional>

class Dialogs;
class QWidget;

namespace quilbex {
class Engine;
}

// The message a failed load shows, naming the file and the reason.
QString loadFailureText(const QString& path, const quilbex::LoadResult& result);

// Loads path as the dictionary, as Load Dictionary does once its dialog has a name. The caller
// words a failure with loadFailureText unless the window closed during the load. fileName, when
// given, is the name to open byte for byte (one that is not valid text, from the command line).
quilbex::LoadResult loadDictionaryFile(quilbex::Engine& engine, const QString& path, const QByteArray& fileName = {});

// The Load Dictionary command once its dialog has a name: loads path and, when that fails and
// the window is still open, shows one warning naming the file and the reason. beforeWarning
// runs just before the warning shows (the window brings its widgets up to date).
quilbex::LoadResult loadAndReport(QWidget* parent, Dialogs& dialogs, quilbex::Engine& engine, const QString& path,
                                  const std::function<void()>& beforeWarning = {}, const QByteArray& fileName = {});
