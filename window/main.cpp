#include "Dialogs.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// For the tests that drive the real program with X input: what the window showed, written once
// it has closed. Set QUILBEX_DUMP_ON_EXIT to a file name to have it.
void dumpWindow(const frmMain& window, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QString text;
    for (const char* name : {"lblPotential", "lblNumDictWords", "lblFound", "lblComplete", "lblElapsed",
                             "lblRemaining", "lblWPS"}) {
        if (const auto* label = window.findChild<QLabel*>(QLatin1String(name)))
            text += QLatin1String(name) + u'=' + label->text() + u'\n';
    }
    if (const auto* output = window.findChild<QPlainTextEdit*>(QStringLiteral("txtOutput")))
        text += QStringLiteral("txtOutput=\n") + output->toPlainText();
    file.write(text.toUtf8());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quilbex"));
    QApplication::setQuitOnLastWindowClosed(false);

    SystemDialogs dialogs;
    frmMain window(dialogs);
    const QString dumpPath = qEnvironmentVariable("QUILBEX_DUMP_ON_EXIT");
    // Ends the program once the window has closed and its handlers have returned.
    QObject::connect(
        &window, &frmMain::finished, &app,
        [&] {
            if (!dumpPath.isEmpty())
                dumpWindow(window, dumpPath);
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    window.show();
    return app.exec();
}
