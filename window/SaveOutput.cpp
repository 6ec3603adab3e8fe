#include "SaveOutput.h"

#include "Announcer.h"
#include "Dialogs.h"

#include <engine/FoundList.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::chrono::milliseconds progressDelay{500};

constexpr std::size_t kChunk = 256 * 1024;
constexpr int kChunks = 4;

QString reasonFor(int error)
{
    QString reason = qt_error_string(error);
    // Never leave the user with an empty reason.
    if (reason.trimmed().isEmpty())
        reason = QCoreApplication::translate("SaveOutput", "System error %1").arg(error);
    return reason;
}

// The file the words end up in: a symbolic link is followed, so the link stays and its target
// gets the words.
QString finalPath(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// A new file with a short name in folder, created for writing only by us. The name stays well
// below the system's limit whatever the target's name is.
int createTemporary(const QString& folder, mode_t mode, QByteArray* name, int* error)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray base = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder) + "/.quilbex-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = base;
        for (int i = 0; i < 8; ++i)
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            *error = errno;
            return -1;
        }
    }
    *error = EEXIST;
    return -1;
}

bool writeAll(int fd, const char* data, std::size_t size, int* error)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (written == 0) {
            *error = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the text on a thread of its own, a few chunks ahead of the writer, so that making words
// and writing them to the system overlap.
class ChunkPipe
{
public:
    ChunkPipe(const quilbex::FoundWords& words, SaveProgress* progress)
        : reader_(words)
        , progress_(progress)
    {
        for (int i = 0; i < kChunks; ++i) {
            buffers_[i].resize(kChunk);
            free_.push_back(i);
        }
        maker_ = std::thread([this] { make(); });
    }
    ~ChunkPipe()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        maker_.join();
    }

    // The next chunk in order, or nullptr once all are through; give it back with done().
    const std::vector<char>* next(std::size_t* size)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !full_.empty() || finished_; });
        if (full_.empty())
            return nullptr;
        const auto [index, n] = full_.front();
        full_.pop_front();
        *size = n;
        return &buffers_[index];
    }
    void done(const std::vector<char>* chunk)
    {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(static_cast<int>(chunk - buffers_));
        }
        changed_.notify_all();
    }

private:
    void make()
    {
        for (;;) {
            int index;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !free_.empty() || stop_; });
                if (stop_)
                    break;
                index = free_.front();
                free_.pop_front();
            }
            const std::size_t n = reader_.read(buffers_[index].data(), kChunk);
            if (progress_)
                progress_->permille.store(static_cast<int>(reader_.progress() * 1000), std::memory_order_relaxed);
            {
                std::lock_guard lock(mutex_);
                if (n > 0)
                    full_.emplace_back(index, n);
                else
                    finished_ = true;
            }
            changed_.notify_all();
            if (n == 0)
                break;
        }
    }

    quilbex::FoundTextReader reader_;
    SaveProgress* progress_;
    std::vector<char> buffers_[kChunks];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> free_;
    std::deque<std::pair<int, std::size_t>> full_;
    bool finished_ = false;
    bool stop_ = false;
    std::thread maker_;
};

} // namespace

SaveResult saveFoundWords(const QString& path, const quilbex::FoundWords& words, SaveProgress* progress)
{
    const QString target = finalPath(path);
    const QByteArray targetName = QFile::encodeName(target);

    // A new file gets the usual mode for new files; a replaced file keeps its own.
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat old
    {
    };
    if (::stat(targetName.constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            return {false, reasonFor(EISDIR)};
        mode = 0600;
        keepMode = true;
    }

    QByteArray temporary;
    int error = 0;
    const int fd = createTemporary(QFileInfo(target).path(), mode, &temporary, &error);
    if (fd < 0)
        return {false, reasonFor(error)};
    auto fail = [&](int why, bool cancelled = false) {
        ::close(fd);
        ::unlink(temporary.constData());
        SaveResult result{false, cancelled ? QString() : reasonFor(why), cancelled};
        return result;
    };
    if (keepMode && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno);

    {
        ChunkPipe pipe(words, progress);
        std::size_t n = 0;
        while (const std::vector<char>* chunk = pipe.next(&n)) {
            if (progress && progress->cancel.load(std::memory_order_relaxed))
                return fail(0, true);
            if (!writeAll(fd, chunk->data(), n, &error))
                return fail(error);
            pipe.done(chunk);
        }
    }
    // On disk before it takes the old file's place, so a crash leaves one or the other whole.
    if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    if (progress && progress->cancel.load())
        return fail(0, true);
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return {false, reasonFor(error)};
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return {false, reasonFor(error)};
    }
    return {true, {}};
}

SaveResult saveFoundWords(const QString& path, const std::string& text)
{
    return saveFoundWords(path, quilbex::FoundWords::stored(std::make_shared<const std::string>(text), 1));
}

void setSaveProgressDelay(std::chrono::milliseconds delay)
{
    progressDelay = delay;
}

SaveResult saveWhileResponsive(QWidget* parent, const QString& path, const quilbex::FoundWords& words)
{
    SaveProgress progress;
    SaveResult result;
    QEventLoop loop;
    std::thread worker([&] {
        result = saveFoundWords(path, words, &progress);
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    QElapsedTimer clock;
    clock.start();
    QPointer<QProgressDialog> dialog;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!dialog && clock.elapsed() >= progressDelay.count()) {
            dialog = new QProgressDialog(QCoreApplication::translate("SaveOutput", "Saving the words to \"%1\"...")
                                             .arg(QDir::toNativeSeparators(path)),
                                         QCoreApplication::translate("SaveOutput", "Cancel"), 0, 1000, parent);
            dialog->setObjectName(QStringLiteral("saveProgress"));
            dialog->setWindowTitle(QCoreApplication::translate("SaveOutput", "Save Output"));
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->setMinimumDuration(0);
            QObject::connect(dialog, &QProgressDialog::canceled, [&progress] { progress.cancel = true; });
            dialog->show();
        }
        if (dialog)
            dialog->setValue(progress.permille.load());
    });
    poll.start();
    loop.exec();
    // Also when the loop was told to end early (the program quits): the file is finished first.
    worker.join();
    poll.stop();
    delete dialog;
    return result;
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
    // The words as they stand now: whatever happens to the list while the file is written, the
    // file holds these.
    const quilbex::FoundWords words = found.snapshot();
    const QString title = QCoreApplication::translate("SaveOutput", "Save Output");
    const QString path = dialogs.saveFileName(parent, title, QCoreApplication::translate("SaveOutput", "Text (*.txt)"),
                                              defaultSaveFolder());
    if (path.isEmpty())
        return;

    const SaveResult result = saveWhileResponsive(parent, path, words);
    if (result.ok)
        announce(parent, savedAnnouncement(words.count(), path));
    if (result.ok || result.cancelled)
        return;
    dialogs.warning(parent, title,
                    QCoreApplication::translate("SaveOutput", "The words could not be saved to \"%1\".\n\n%2")
                        .arg(QDir::toNativeSeparators(path), result.errorString));
}
