#include "Dialogs.h"
#include "FontChoiceCache.h"
#include "FontconfigWarmUp.h"
#include "SaveOutput.h"
#include "TerminationSignals.h"
#include "WhenExposed.h"
#include "frmMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

const QString kProgramName = QStringLiteral("quilbex");

// No translation is installed, not even Qt's own for its dialogs and its command-line parser: the
// window's captions and the program's messages are English, and Qt's German "Aufruf:" or
// "Abbrechen" beside them would put two languages into one screen.

// Options that QApplication takes out of the command line itself; known here too, hidden from
// --help, so that reading the command line before QApplication exists does not refuse them.
constexpr const char* kQtOptionsWithValue[] = {"platform",        "platformpluginpath", "platformtheme", "plugin",
                                               "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
                                               "style",           "stylesheet",         "display",       "geometry",
                                               "qmljsdebugger"};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};

struct Command
{
    // Set when the program has done its work (--help, --version or an error) and should end.
    std::optional<int> exitCode;
    QString wordList;
    // The word list's name as given, byte for byte: a name that is not valid in the system's
    // encoding cannot survive a trip through QString.
    QByteArray wordListBytes;
};

// The argument the parser read as text, as it was given.
QByteArray argumentBytes(int argc, char* argv[], const QStringList& arguments, const QString& argument)
{
    for (qsizetype i = std::min<qsizetype>(argc, arguments.size()) - 1; i > 0; --i) {
        if (arguments[i] == argument)
            return QByteArray(argv[i]);
    }
    return QFile::encodeName(argument);
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(qPrintable(text), stream);
    std::fflush(stream);
}

// The program's options and argument, and Qt's own options hidden from --help.
void describe(QCommandLineParser& parser, const QCommandLineOption& help, const QCommandLineOption& version)
{
    // Qt's own options are single-dash words (-style fusion).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Quilbex finds the anagrams of up to ten letters, or the words "
                                                    "of a word list that the letters spell."));
    // Not addHelpOption(): its --help-all would need the Qt options that only QApplication lists.
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("WORDLIST"),
                                 QStringLiteral("Word list to load at start, one word per line."),
                                 QStringLiteral("[WORDLIST]"));
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Reads the command line. A command line that starts the window is read without any application
// object, which would cost start-up time; one that asks for help or the version, or holds a
// mistake, is answered with a QCoreApplication only, so that it needs no display.
Command readCommandLine(int& argc, char* argv[])
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this summary and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the program's name and version and exit."));
    {
        // As QCoreApplication::arguments() would give them. The options it takes out of argv
        // itself (-qmljsdebugger) are known to the parser too, so either way they are taken.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments += QString::fromLocal8Bit(argv[i]);
        QCommandLineParser parser;
        describe(parser, help, version);
        if (parser.parse(arguments) && !parser.isSet(help) && !parser.isSet(version) &&
            parser.positionalArguments().size() <= 1) {
            const QStringList files = parser.positionalArguments();
            if (files.isEmpty())
                return Command{std::nullopt, {}, {}};
            return Command{std::nullopt, files[0], argumentBytes(argc, argv, arguments, files[0])};
        }
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgramName);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILBEX_VERSION));
    QCommandLineParser parser;
    describe(parser, help, version);
    const auto fail = [](const QString& message) {
        print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgramName, message));
        return Command{EXIT_FAILURE, {}, {}};
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return Command{EXIT_SUCCESS, {}, {}};
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(kProgramName, QCoreApplication::applicationVersion()));
        return Command{EXIT_SUCCESS, {}, {}};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("only one word list can be given, not %1.").arg(files.size()));
    if (files.isEmpty())
        return Command{std::nullopt, {}, {}};
    return Command{std::nullopt, files[0], argumentBytes(argc, argv, QCoreApplication::arguments(), files[0])};
}

// A window that the window manager keeps off the screen at first (minimized, on another desktop)
// still gets its icon for the task bar after this long.
constexpr std::chrono::milliseconds kIconAtTheLatest(250);

// Every size of the icon built into the program (window/CMakeLists.txt embeds them).
QIcon programIcon()
{
    QIcon icon;
    QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral(QUILBEX_APP_ID ".png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    const Command command = readCommandLine(argc, argv);
    if (command.exitCode)
        return *command.exitCode;

    FontconfigWarmUp fontconfig;
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProgramName);
    QApplication::setApplicationVersion(QStringLiteral(QUILBEX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(QUILBEX_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);

    fontconfig.wait();
    SystemDialogs dialogs;
    const FontChoiceCache fontCache(FontChoiceCache::standardFileName());
    frmMain window(dialogs, {}, nullptr, &fontCache);
    // Ends the program once the window has closed and its handlers have returned.
    QObject::connect(&window, &frmMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Ended by a signal, the program closes as the user would close it: a save in progress is
    // finished (a second signal cancels it), open dialogs are dismissed, then the program ends.
    TerminationSignals terminationSignals;
    int signalsReceived = 0;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &window, [&window, &signalsReceived] {
        if (++signalsReceived > 1)
            cancelAllSaves();
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (!modal->close())
                break;
        }
        window.close();
    });
    window.show();
    // Decoding the icon's eight sizes and handing them to the display would hold the window back
    // by several milliseconds; the title bar takes the icon as soon as the window is on the
    // screen, or a moment later should the window manager not show it yet.
    bool iconSet = false;
    const auto setIcon = [&iconSet] {
        if (!std::exchange(iconSet, true))
            QApplication::setWindowIcon(programIcon());
    };
    whenExposed(&window, setIcon);
    QTimer::singleShot(kIconAtTheLatest, &window, setIcon);
    if (!command.wordList.isEmpty()) {
        // Loaded from the event loop, as Load Dictionary would be, once the window is on the
        // screen, so that a message about the file stands over it.
        whenExposed(&window,
                    [&window, &command] { window.loadDictionaryFile(command.wordList, command.wordListBytes); });
    }
    return app.exec();
}
