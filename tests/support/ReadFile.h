#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's whole contents; "<unreadable>" when it cannot be opened, which no expected content is.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}
