#pragma once

#include "Binding.h"
#include "WindowHost.h"

#include "engine/Engine.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class Dialogs;
namespace fonts {
struct Choice;
}
class QMimeData;
class OutputBox;
class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class FontChoiceCache;
class FontChooser;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QTimer;
class QWindow;

// The program's one window. It owns the engine, builds its controls from the layout table and
// binds each to the engine's holder of the same name: widget events write the holders and call
// the engine's event, and changed holders go out to the widgets after each handler and around
// each pass of event processing.
class frmMain : public QWidget
{
    Q_OBJECT

public:
    // clock: seconds since midnight; by default the wall clock's, counting on steadily. fontCache,
    // when given, keeps the fonts chosen for the next start.
    explicit frmMain(Dialogs& dialogs, std::function<double()> clock = {}, QWidget* parent = nullptr,
                     const FontChoiceCache* fontCache = nullptr);
    ~frmMain() override;

    quilbex::Engine& engine();
    // The yields' passes of event processing, for the responsiveness benchmark.
    WindowHost& host();
    // Loads path as the dictionary exactly as Load Dictionary does once its dialog has a name,
    // failure message included. fileName, when given, is the name to open byte for byte (path
    // then only names it in a message).
    void loadDictionaryFile(const QString& path, const QByteArray& fileName = {});

signals:
    // The window has closed and no handler of it is still running: the program may end.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void chooseFonts();
    void applyFonts(const fonts::Choice& choice);
    void bindHolders();
    // A run, a load, a dialog or a dropped file waiting to load: a drop now is refused.
    bool busy() const;
    // The file a drop would load, or empty when the drop is refused.
    QString droppedFile(const QMimeData* mime) const;
    // Drag and drop events on the window or a text box; true when they were file drops.
    bool fileDropEvent(QEvent* event);
    void connectEvents();
    void addShortcuts();
    void showAbout();
    // The window keeps its designed size, except while the system shows it maximized or full
    // screen: then it takes the size given and the designed layout stays whole in its middle.
    void watchWindowStates();
    void freeSize();
    void fitReportedState();
    void fixSizeWhenNormal();
    void placeControls();
    static QSize designSize();
    void pushHolders();
    void passEvents();
    bool windowKey(QKeyEvent* key, QPushButton* focusedButton);
    // Runs one event handler; afterwards the changed holders go out, or, once the window has
    // closed and the last handler returns, the program is told it may end.
    template <typename F>
    void handle(F&& handler);

    void btnFindClicked();
    void btnStopClicked();
    void btnResetClicked();
    void btnLoadDictClicked();
    void loadFile(const QString& path, const QByteArray& fileName = {});
    void btnSaveOutputClicked();
    void txtInputChanged(const QString& text);
    void txtOutputEdited();
    void chkClicked(QCheckBox* box, void (quilbex::Engine::*onClick)());
    void tmrStatsTicked();

    Dialogs& dialogs_;
    WindowHost host_;
    quilbex::Engine engine_;

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtInput = nullptr;
    QPushButton* btnLoadDict = nullptr;
    QPushButton* btnSaveOutput = nullptr;
    QGroupBox* Frame3 = nullptr;
    QCheckBox* chkSpell = nullptr;
    QCheckBox* chkShort = nullptr;
    QCheckBox* chkStats = nullptr;
    QCheckBox* chkTextOutput = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblPotential = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblNumDictWords = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblFound = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblComplete = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lblElapsed = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblRemaining = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblWPS = nullptr;
    QTimer* tmrStats = nullptr;
    QGroupBox* Frame2 = nullptr;
    OutputBox* txtOutput = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnReset = nullptr;
    QLabel* Label8 = nullptr;
    QMessageBox* about_ = nullptr;

    Binding binding_;
    std::uint64_t shownPointer_ = ~std::uint64_t{0};

    std::unique_ptr<FontChooser> fontChooser_;
    bool fontsSettling_ = false;

    QWindow* watchedWindow_ = nullptr;
    int handlerDepth_ = 0;
    bool closed_ = false;
    bool dropPending_ = false;
};
