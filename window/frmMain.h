#pragma once

#include "WindowHost.h"

#include "engine/Engine.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class Dialogs;
class OutputBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The program's one window. It owns the engine and binds every widget to the engine's holder of
// the same name: widget events write the holders and call the engine's event, and changed
// holders go out to the widgets after each handler and around each pass of event processing.
class frmMain : public QWidget
{
    Q_OBJECT

public:
    // clock: seconds since midnight; by default the wall clock's, counting on steadily.
    explicit frmMain(Dialogs& dialogs, std::function<double()> clock = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    quilbex::Engine& engine();
    // The yields' passes of event processing, for the responsiveness benchmark.
    WindowHost& host();
    // Loads path as the dictionary exactly as Load Dictionary does once its dialog has a name,
    // failure message included.
    void loadDictionaryFile(const QString& path);

signals:
    // The window has closed and no handler of it is still running: the program may end.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectEvents();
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
    void loadFile(const QString& path);
    void btnSaveOutputClicked();
    void txtInputChanged(const QString& text);
    void txtOutputEdited();
    void chkClicked(QCheckBox* box, quilbex::CheckBox& holder, void (quilbex::Engine::*event)());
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

    // A value label with the static label that names it, and the caption revision last shown.
    struct ValueLabel
    {
        QLabel* label;
        const quilbex::Label* holder;
        QLabel* name;
        std::uint64_t shown;
    };
    std::vector<ValueLabel> valueLabels_;

    struct CheckBinding
    {
        QCheckBox* box;
        const quilbex::CheckBox* holder;
        std::uint64_t shownValue;
        std::uint64_t shownEnabled;
    };
    std::vector<CheckBinding> checkBindings_;

    struct ButtonBinding
    {
        QPushButton* button;
        const quilbex::Button* holder;
        std::uint64_t shown;
    };
    std::vector<ButtonBinding> buttonBindings_;

    static constexpr std::uint64_t kNeverShown = ~std::uint64_t{0};
    std::uint64_t shownInput_ = kNeverShown;
    std::uint64_t shownOutput_ = kNeverShown;
    std::uint64_t shownPointer_ = kNeverShown;

    int handlerDepth_ = 0;
    bool closed_ = false;
    bool pushing_ = false;
};
