#include "Dialogs.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quilbex"));
    QApplication::setQuitOnLastWindowClosed(false);

    SystemDialogs dialogs;
    frmMain window(dialogs);
    // Ends the program once the window has closed and its handlers have returned.
    QObject::connect(&window, &frmMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
