#include "FontChoiceCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

const QByteArray kFirstLine = QByteArrayLiteral("quilbex font choice 1");
// Far more than an entry takes: a larger file is not one of ours.
constexpr qint64 kLargest = 4096;

// Sizes the choice can make: a quarter point from 5 to 18.
bool plausibleSize(qreal points)
{
    return std::isfinite(points) && points >= 5 && points <= 18 && points * 4 == std::floor(points * 4);
}

} // namespace

FontChoiceCache::FontChoiceCache(QString fileName)
    : fileName_(std::move(fileName))
{
}

QString FontChoiceCache::standardFileName()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/fonts");
}

std::optional<FontChoiceCache::Entry> FontChoiceCache::read() const
{
    // Not opened unless a plain file: opening a FIFO would wait for a writer.
    if (fileName_.isEmpty() || !QFileInfo(fileName_).isFile())
        return std::nullopt;
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.read(kLargest + 1);
    if (text.size() > kLargest || !text.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    if (lines.size() != 5 || lines[0] != kFirstLine || lines[1].isEmpty() || lines[2].isEmpty())
        return std::nullopt;
    bool captionsRead = false;
    bool inputRead = false;
    Entry entry{lines[1],
                {QString::fromUtf8(lines[2]), lines[3].toDouble(&captionsRead), lines[4].toDouble(&inputRead)}};
    if (!captionsRead || !inputRead || !plausibleSize(entry.choice.captionPoints) ||
        !plausibleSize(entry.choice.inputPoints))
        return std::nullopt;
    return entry;
}

bool FontChoiceCache::write(const Entry& entry) const
{
    const QByteArray family = entry.choice.family.toUtf8();
    if (fileName_.isEmpty() || family.isEmpty() || family.contains('\n') || entry.key.contains('\n'))
        return false;
    const QString folder = QFileInfo(fileName_).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile file(folder + QStringLiteral("/fonts.XXXXXX"));
    if (!file.open())
        return false;
    const QByteArray text = kFirstLine + '\n' + entry.key + '\n' + family + '\n' +
        QByteArray::number(entry.choice.captionPoints) + '\n' + QByteArray::number(entry.choice.inputPoints) + '\n';
    if (file.write(text) != text.size() || !file.flush())
        return false;
    // rename(2) replaces the old file in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(fileName_).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}
