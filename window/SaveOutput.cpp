#include "SaveOutput.h"

#include "Announcer.h"
#include "Dialogs.h"
#include "SystemReason.h"

#include <engine/FileReplacement.h>
#include <engine/FoundList.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::chrono::milliseconds progressDelay{500};
std::atomic<bool> cancelEverySave{false};

constexpr std::size_t kChunk = 256 * 1024;
constexpr int kChunks = 4;

QString reasonFor(int error)
{
    // In English, as every message is; never empty.
    return systemReason(error);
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

// The size of the text, for a file written in place: made once without being kept.
std::uint64_t textSize(const quilbex::FoundWords& words)
{
    quilbex::FoundTextReader reader(words);
    std::vector<char> scratch(kChunk);
    std::uint64_t size = 0;
    while (const std::size_t n = reader.read(scratch.data(), scratch.size()))
        size += n;
    return size;
}

SaveResult failure(const quilbex::FileReplacement& replacement)
{
    if (replacement.failure() == quilbex::FileReplacement::Failure::NotRegularFile)
        return {false,
                QCoreApplication::translate("SaveOutput",
                                            "It is not a regular file but a pipe, device or socket, so it "
                                            "is not replaced")};
    return {false, reasonFor(replacement.error())};
}

} // namespace

SaveResult saveFoundWords(const QString& path, const quilbex::FoundWords& words, SaveProgress* progress)
{
    quilbex::FileReplacement replacement;
    if (!replacement.begin(QFile::encodeName(path).toStdString()))
        return failure(replacement);
    const auto cancelled = [&] {
        // Text written in place cannot be taken back: such a save always finishes.
        return ((progress && progress->cancel.load(std::memory_order_relaxed)) ||
                cancelEverySave.load(std::memory_order_relaxed)) &&
            !replacement.pastReturn();
    };
    if (replacement.needsSize() && !replacement.reserve(textSize(words)))
        return failure(replacement);
    {
        ChunkPipe pipe(words, progress);
        std::size_t n = 0;
        while (const std::vector<char>* chunk = pipe.next(&n)) {
            if (cancelled())
                return {false, {}, true};
            if (!replacement.write(chunk->data(), n))
                return failure(replacement);
            pipe.done(chunk);
        }
    }
    if (cancelled())
        return {false, {}, true};
    if (!replacement.commit())
        return failure(replacement);
    return {true, {}};
}

SaveResult saveFoundWords(const QString& path, const std::string& text)
{
    return saveFoundWords(path, quilbex::FoundWords::stored(std::string_view(text), 1));
}

void setSaveProgressDelay(std::chrono::milliseconds delay)
{
    progressDelay = delay;
}

void cancelAllSaves()
{
    cancelEverySave = true;
}

namespace {

// The progress of a long save: a small window that shows itself without becoming the active
// one, so the keyboard stays with the main window (Enter, Space and Esc keep their meaning
// there). Its Cancel button takes no focus; it answers a click, or its access key once the user
// has clicked the window active.
class SaveProgressWindow : public QWidget
{
public:
    SaveProgressWindow(QWidget* parent, const QString& path, SaveProgress& progress)
        : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("saveProgress"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWindowTitle(QCoreApplication::translate("SaveOutput", "Save Output"));
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QCoreApplication::translate("SaveOutput", "Saving the words to \"%1\"...")
                                     .arg(QDir::toNativeSeparators(path)),
                                 this);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        bar_ = new QProgressBar(this);
        bar_->setRange(0, 1000);
        layout->addWidget(bar_);
        cancel_ = new QPushButton(QCoreApplication::translate("SaveOutput", "&Cancel"), this);
        cancel_->setObjectName(QStringLiteral("cancelSave"));
        cancel_->setFocusPolicy(Qt::NoFocus);
        cancel_->setAutoDefault(false);
        layout->addWidget(cancel_, 0, Qt::AlignRight);
        QObject::connect(cancel_, &QPushButton::clicked, this, [this, &progress] {
            progress.cancel = true;
            cancel_->setEnabled(false);
        });
        if (parent) {
            adjustSize();
            move(parent->frameGeometry().center() - rect().center());
        }
    }

    void setValue(int permille) { bar_->setValue(permille); }

    void showWithoutTakingFocus()
    {
        returnTo_ = QApplication::activeWindow();
        shown_.start();
        show();
    }

protected:
    // Some platforms (and window managers) make every new window the active one whatever it
    // asks; such an activation, coming at once, goes straight back to the window that had it. A
    // user's click on this window later makes it active for good, and its access key works there.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && returnTo_ && returnTo_ != this &&
            shown_.isValid() && shown_.elapsed() < 250) {
            shown_.invalidate();
            returnTo_->activateWindow();
        }
        QWidget::changeEvent(event);
    }

    // The window goes when the save is done, not before: closing it would neither cancel nor
    // finish anything.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPointer<QWidget> returnTo_;
    QElapsedTimer shown_;
};

} // namespace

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

    std::unique_ptr<SaveProgressWindow> window;
    QTimer appear;
    appear.setSingleShot(true);
    QObject::connect(&appear, &QTimer::timeout, [&] {
        window = std::make_unique<SaveProgressWindow>(parent, path, progress);
        window->showWithoutTakingFocus();
    });
    appear.start(progressDelay);
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window)
            window->setValue(progress.permille.load());
    });
    poll.start();
    loop.exec();
    // Also when the loop was told to end early (the program quits): the file is finished first.
    worker.join();
    poll.stop();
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
    if (result.ok) {
        announce(parent, savedAnnouncement(words.count(), path));
        return;
    }
    if (result.cancelled) {
        dialogs.warning(
            parent, title,
            QCoreApplication::translate("SaveOutput", "The save to \"%1\" was cancelled: the file is as it was before.")
                .arg(QDir::toNativeSeparators(path)));
        return;
    }
    dialogs.warning(parent, title,
                    QCoreApplication::translate("SaveOutput", "The words could not be saved to \"%1\".\n\n%2")
                        .arg(QDir::toNativeSeparators(path), result.errorString));
}
