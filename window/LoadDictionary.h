#pragma once

#include "engine/Dictionary.h"

#include <QString>

namespace quilbex {
class Engine;
}

// The message a failed load shows, naming the file and the reason.
QString loadFailureText(const QString& path, const quilbex::LoadResult& result);

// Loads path as the dictionary, as Load Dictionary does once its dialog has a name. The caller
// words a failure with loadFailureText unless the window closed during the load.
quilbex::LoadResult loadDictionaryFile(quilbex::Engine& engine, const QString& path);
