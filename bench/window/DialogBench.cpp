// The system's Load Dictionary dialog: from OK (accept) to the chosen name handed back to the
// window, which is mostly the dialog's teardown. Meant to run under Xvfb with QT_QPA_PLATFORM=xcb.

#include "Dialogs.h"
#include "WordListDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

void BM_OpenDialogAcceptToReturn(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("words.txt"));
    std::ofstream(file.toStdString()) << "word\n";
    SystemDialogs dialogs;
    for (auto _ : state) {
        Clock::time_point accepted = Clock::now();
        // Answered as a user would: the file chosen, then OK.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->selectFile(file);
            accepted = Clock::now();
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString chosen = dialogs.openFileName(nullptr, QStringLiteral("Load Dictionary"), wordlists::filters());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - accepted).count());
        if (chosen != file) {
            state.SkipWithError("the dialog did not hand back the chosen file");
            break;
        }
    }
}
BENCHMARK(BM_OpenDialogAcceptToReturn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(15);

} // namespace
