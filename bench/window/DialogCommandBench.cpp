// Load Dictionary and Save Output as a user does them: the real window with the system's file
// dialogs, the name typed into the dialog and Return pressed, timed from that key to the end of
// the command, beside its yardstick in the same run. Meant to run under Xvfb with
// QT_QPA_PLATFORM=xcb.

#include "../ReadAndSplit.h"
#include "Dialogs.h"
#include "NullHost.h"
#include "RandomWords.h"
#include "ShownWindow.h"
#include "frmMain.h"

#include "engine/Engine.h"
#include "engine/FoundText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kShortListLines = 100'000;
const QString kHugeList = QStringLiteral("/usr/share/dict/american-english-huge");

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// kShortListLines random lowercase words of 3 to 12 letters in letter order, one a line, written
// once per run.
const QString& shortList()
{
    static const QString path = [] {
        const std::vector<std::string> words = randomSortedWords(18, kShortListLines);
        const QString p = QDir::temp().filePath(QStringLiteral("quilbex-dialog-bench-%1.txt").arg(::getpid()));
        std::ofstream out(QFile::encodeName(p).toStdString(), std::ios::binary);
        for (const auto& w : words)
            out << w << '\n';
        std::atexit([] { QFile::remove(shortList()); });
        return p;
    }();
    return path;
}

// By argument: the generated list, or the system's largest English list (Debian package
// wamerican-huge), skipped where it is missing.
QString listFile(benchmark::State& state)
{
    const QString file = state.range(0) == 0 ? shortList() : kHugeList;
    if (::access(QFile::encodeName(file).constData(), R_OK) != 0) {
        state.SkipWithError((file.toStdString() + " is missing (Debian package wamerican-huge)").c_str());
        return {};
    }
    return file;
}

void nameList(benchmark::internal::Benchmark* b)
{
    b->ArgName("list")->Arg(0)->Arg(1);
}

// The yardstick, into memory of the file's size made afresh each time.
std::size_t readAndSplit(const QString& file)
{
    std::string bytes;
    const std::vector<std::string_view> lines = ::readAndSplit(QFile::encodeName(file).toStdString(), bytes);
    benchmark::DoNotOptimize(lines.data());
    benchmark::ClobberMemory();
    return lines.size();
}

void BM_ReadAndSplitList(benchmark::State& state)
{
    const QString file = listFile(state);
    if (file.isEmpty())
        return;
    std::size_t lines = 0;
    for (auto _ : state)
        lines = readAndSplit(file);
    state.counters["lines"] = static_cast<double>(lines);
}

// The same load by the engine alone, for comparison.
void BM_EngineLoadList(benchmark::State& state)
{
    const QString file = listFile(state);
    if (file.isEmpty())
        return;
    NullHost host;
    quilbex::Engine engine(host);
    engine.cdLoadDict.FileName = QFile::encodeName(file).toStdString();
    for (auto _ : state) {
        if (!engine.btnLoadDictClick().ok()) {
            state.SkipWithError("the load failed");
            break;
        }
    }
    state.counters["lines"] = engine.lngDictWords;
}

// The window with the system's dialogs, shown and on the screen.
struct Window : ShownWindow<SystemDialogs>
{

    // Clicks button, waits for its file dialog, types name into it and presses Return: the time
    // from that key to the handler's return and one pass over the events it left (the window
    // idle again). A zero duration when no dialog came.
    Clock::duration answerDialog(const char* button, const QString& name)
    {
        Clock::time_point pressed{};
        QTimer poll;
        poll.setInterval(1);
        Clock::time_point shown{};
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
                return;
            // A user takes longer than this to type a name: the dialog has read its folder.
            if (shown == Clock::time_point{})
                shown = Clock::now();
            if (Clock::now() - shown < std::chrono::milliseconds(30))
                return;
            poll.stop();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit) {
                dialog->reject();
                return;
            }
            edit->setFocus();
            edit->setText(name);
            QCoreApplication::processEvents();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            pressed = Clock::now();
            QApplication::sendEvent(edit, &press);
            if (QApplication::activeModalWidget() == dialog)
                QApplication::sendEvent(edit, &release);
        });
        poll.start();
        find<QPushButton>(button)->click();
        QCoreApplication::processEvents();
        const auto done = Clock::now();
        poll.stop();
        return pressed == Clock::time_point{} ? Clock::duration{} : done - pressed;
    }
};

// Load Dictionary through its dialog: Return in the dialog to the list loaded and the window idle
// with the final count shown. Each repetition first reads and splits the file as the yardstick
// does (read_split_ms), and ratio is the load's time over that one's.
void BM_DialogLoadList(benchmark::State& state)
{
    const QString file = listFile(state);
    if (file.isEmpty())
        return;
    const std::size_t lines = readAndSplit(file);
    Window w;
    for (auto _ : state) {
        // The yardstick just before, so that both see the machine alike.
        const auto before = Clock::now();
        readAndSplit(file);
        const Clock::duration yardstick = Clock::now() - before;
        const Clock::duration took = w.answerDialog("btnLoadDict", file);
        if (took == Clock::duration{}) {
            state.SkipWithError("no file dialog came");
            break;
        }
        state.SetIterationTime(seconds(took));
        state.counters["read_split_ms"] = seconds(yardstick) * 1e3;
        state.counters["ratio"] = seconds(took) / seconds(yardstick);
        if (w.find<QLabel>("lblNumDictWords")->text() != QString::number(lines) ||
            w.window.engine().lngDictWords != static_cast<std::int32_t>(lines)) {
            state.SkipWithError("the list did not load whole");
            break;
        }
    }
    state.counters["lines"] = w.window.engine().lngDictWords;
}

BENCHMARK(BM_ReadAndSplitList)->Apply(nameList)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);
BENCHMARK(BM_EngineLoadList)->Apply(nameList)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);
BENCHMARK(BM_DialogLoadList)
    ->Apply(nameList)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15);

constexpr std::int32_t kWords = 9'864'100;
constexpr qint64 kBytes = 108'505'108;

// The same bytes as the saved file, as one block of memory, for the yardstick only.
const std::string& largestText()
{
    static const std::string text =
        quilbex::FoundTextReader::wholeText(quilbex::FoundWords::arrangements("", "abcdefghij", true, kWords));
    return text;
}

// One write() of text into a new file at path, then fdatasync(); zero when that failed.
Clock::duration writeAndSync(const QByteArray& path, const std::string& text)
{
    const auto start = Clock::now();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const ssize_t written = fd >= 0 ? ::write(fd, text.data(), text.size()) : -1;
    const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
    const bool closed = fd >= 0 && ::close(fd) == 0;
    const auto end = Clock::now();
    return written == static_cast<ssize_t>(text.size()) && synced && closed ? end - start : Clock::duration{};
}

// Save Output of the largest run there is ("abcdefghij" with Allow Shorter Words), through its
// dialog: Return in the dialog to the file complete (the command's handler returns then). Each
// repetition first writes the same bytes with write() and fdatasync() (write_fdatasync_ms), and
// ratio is the save's time over that one's: a shared disk's speed changes from one moment to
// the next.
void BM_DialogSaveLargest(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    Window w;
    w.find<QLineEdit>("txtInput")->setText(QStringLiteral("abcdefghij"));
    if (!w.find<QCheckBox>("chkShort")->isChecked())
        w.find<QCheckBox>("chkShort")->click();
    w.find<QPushButton>("btnFind")->click();
    QCoreApplication::processEvents();
    if (w.window.engine().lngFound != kWords) {
        state.SkipWithError("the run did not find every word");
        return;
    }
    const QByteArray plain = QFile::encodeName(dir.filePath(QStringLiteral("plain.txt")));
    const std::string& text = largestText();
    if (static_cast<qint64>(text.size()) != kBytes) {
        state.SkipWithError("the yardstick's text has the wrong size");
        return;
    }
    for (auto _ : state) {
        // The yardstick just before, into the same folder, so that both see the disk alike.
        // Each writes over its own last file, and starts with what others left written out:
        // in ext4's ordered mode a sync also writes out every file its transaction touched.
        ::unlink(plain.constData());
        ::sync();
        const Clock::duration yardstick = writeAndSync(plain, text);
        QFile::remove(path);
        ::sync();
        const Clock::duration took = w.answerDialog("btnSaveOutput", path);
        if (took == Clock::duration{}) {
            state.SkipWithError("no file dialog came");
            break;
        }
        state.SetIterationTime(seconds(took));
        state.counters["write_fdatasync_ms"] = seconds(yardstick) * 1e3;
        state.counters["ratio"] = seconds(took) / seconds(yardstick);
        if (yardstick == Clock::duration{} || QFile(path).size() != kBytes) {
            state.SkipWithError("the saved file has the wrong size");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}

// The yardstick: as many bytes into a new file of the same folder with one write(), then
// fdatasync(), as any save that survives a crash must do.
void BM_WriteAndSyncNewFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("plain.txt")));
    const std::string& text = largestText();
    if (static_cast<qint64>(text.size()) != kBytes) {
        state.SkipWithError("the yardstick's text has the wrong size");
        return;
    }
    for (auto _ : state) {
        ::unlink(path.constData());
        ::sync();
        const Clock::duration took = writeAndSync(path, text);
        if (took == Clock::duration{}) {
            state.SkipWithError("the plain write failed");
            break;
        }
        state.SetIterationTime(seconds(took));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}

BENCHMARK(BM_WriteAndSyncNewFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(15);
BENCHMARK(BM_DialogSaveLargest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(15);

} // namespace
