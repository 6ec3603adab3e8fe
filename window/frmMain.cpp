#include "frmMain.h"

#include "About.h"
#include "Announcer.h"
#include "Dialogs.h"
#include "FixedSizeWindows.h"
#include "FontChooser.h"
#include "Fonts.h"
#include "FrameBox.h"
#include "Layout.h"
#include "LoadDictionary.h"
#include "SaveOutput.h"
#include "TextBoxes.h"
#include "Twips.h"
#include "WhenExposed.h"
#include "WordListDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace {

constexpr QColor kLightGrey(192, 192, 192);

// The two light-grey areas keep their colour under any scheme, so their text and selection are
// fixed too: a dark scheme's white text would be unreadable on them.
void keepLightGrey(QWidget* widget, QPalette::ColorRole background, QPalette::ColorRole text)
{
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, background, kLightGrey);
        palette.setColor(group, text, group == QPalette::Disabled ? QColor(64, 64, 64) : QColor(Qt::black));
        palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    widget->setPalette(palette);
}

} // namespace

frmMain::frmMain(Dialogs& dialogs, std::function<double()> clock, QWidget* parent, const FontChoiceCache* fontCache)
    : QWidget(parent)
    , dialogs_(dialogs)
    , host_([this] { passEvents(); }, std::move(clock))
    , engine_(host_)
    , fontChooser_(std::make_unique<FontChooser>(fontCache, layout::fontFamilies(), font()))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quilbex v1e"));
    // A fixed border: minimize, but neither maximize nor resize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(designSize());
    new FixedSizeWindows(this);
    setAcceptDrops(true);
    // The layout and the captions are English: a right-to-left locale must not mirror the tick
    // boxes and the scroll bar inside the fixed left-to-right geometry.
    setLayoutDirection(Qt::LeftToRight);

    setFont(fontChooser_->buildingFont());
    buildControls();
    chooseFonts();
    bindHolders();
    connectEvents();
    addShortcuts();
    pushHolders();
    txtInput->setFocus();
}

frmMain::~frmMain() = default;

quilbex::Engine& frmMain::engine()
{
    return engine_;
}

WindowHost& frmMain::host()
{
    return host_;
}

void frmMain::buildControls()
{
    using layout::Kind;
    for (const layout::Control& c : layout::controls()) {
        QWidget* container = c.container ? findChild<QWidget*>(QLatin1String(c.container)) : this;
        const QString caption = QString::fromUtf8(c.caption);
        QWidget* widget = nullptr;
        switch (c.kind) {
        case Kind::Frame:
            widget = new FrameBox(caption, container);
            break;
        case Kind::InputBox:
            widget = new QLineEdit(container);
            break;
        case Kind::OutputBox:
            widget = new OutputBox(static_cast<qsizetype>(engine_.txtOutput.Text.maxLength()), container);
            break;
        case Kind::Button:
            widget = new QPushButton(caption, container);
            break;
        case Kind::CheckBox:
            widget = new QCheckBox(caption, container);
            break;
        case Kind::Label:
        case Kind::ValueLabel: {
            auto* label = new QLabel(caption, container);
            label->setTextFormat(Qt::PlainText);
            if (c.kind == Kind::ValueLabel) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setLineWidth(1);
                label->setAccessibleDescription(QString::fromUtf8(c.tooltip));
            } else {
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            widget = label;
            break;
        }
        }
        widget->setObjectName(QLatin1String(c.name));
        widget->setGeometry(layout::geometry(c));
        widget->setToolTip(QString::fromUtf8(c.tooltip));
    }

    const auto get = [this]<typename W>(W*& member, const char* name) {
        member = findChild<W*>(QLatin1String(name));
        Q_ASSERT(member);
    };
    get(Frame1, "Frame1");
    get(txtInput, "txtInput");
    get(btnLoadDict, "btnLoadDict");
    get(btnSaveOutput, "btnSaveOutput");
    get(Frame3, "Frame3");
    get(chkSpell, "chkSpell");
    get(chkShort, "chkShort");
    get(chkStats, "chkStats");
    get(chkTextOutput, "chkTextOutput");
    get(Frame5, "Frame5");
    get(Label2, "Label2");
    get(lblPotential, "lblPotential");
    get(Label6, "Label6");
    get(lblNumDictWords, "lblNumDictWords");
    get(Label3, "Label3");
    get(lblFound, "lblFound");
    get(Label1, "Label1");
    get(lblComplete, "lblComplete");
    get(Label7, "Label7");
    get(lblElapsed, "lblElapsed");
    get(Label5, "Label5");
    get(lblRemaining, "lblRemaining");
    get(Label4, "Label4");
    get(lblWPS, "lblWPS");
    get(Frame2, "Frame2");
    get(txtOutput, "txtOutput");
    get(btnFind, "btnFind");
    get(btnStop, "btnStop");
    get(btnReset, "btnReset");
    get(Label8, "Label8");

    new Announcer(this);

    txtInput->setValidator(new CharacterLimit(static_cast<int>(engine_.txtInput.Text.maxLength()), txtInput));
    txtInput->setAccessibleName(Frame1->title());

    Label3->setAutoFillBackground(true);
    keepLightGrey(Label3, QPalette::Window, QPalette::WindowText);
    Label8->setAlignment(Qt::AlignCenter);

    tmrStats = new QTimer(Frame5);
    tmrStats->setObjectName(QStringLiteral("tmrStats"));
    tmrStats->setInterval(engine_.tmrStats.Interval);

    txtOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtOutput->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in the other boxes, rather than typing a tab.
    txtOutput->setTabChangesFocus(true);
    keepLightGrey(txtOutput, QPalette::Base, QPalette::Text);
    txtOutput->setAccessibleName(Frame2->title());
    txtOutput->setAccessibleDescription(txtOutput->toolTip());

    // These keep the arrow while the window shows the busy pointer during a run.
    for (QWidget* w : std::initializer_list<QWidget*>{chkStats, chkTextOutput, btnFind, btnStop, btnReset})
        w->setCursor(Qt::ArrowCursor);

    QWidget* order[] = {txtInput,      btnLoadDict, btnSaveOutput, chkSpell, chkShort, chkStats,
                        chkTextOutput, btnFind,     btnStop,       btnReset, txtOutput};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmMain::chooseFonts()
{
    // The geometry was drawn for an 8-point sans serif; where the system's fonts are wider, the
    // captions shrink together rather than lose their ends.
    fonts::Rooms rooms;
    for (const layout::Control& c : layout::controls()) {
        if (*c.caption)
            rooms.captions += fonts::captionRoom(findChild<QWidget*>(QLatin1String(c.name)));
    }
    rooms.input = fonts::inputRoom(txtInput);
    applyFonts(fontChooser_->choose(rooms));
}

void frmMain::applyFonts(const fonts::Choice& choice)
{
    setFont(choice.captions(fontChooser_->fallback()));
    txtInput->setFont(choice.input(fontChooser_->fallback()));
}

void frmMain::bindHolders()
{
    auto& e = engine_;
    binding_.bindInput(txtInput, e.txtInput);
    binding_.bindOutput(txtOutput, e.txtOutput);
    binding_.bindValueLabel(lblPotential, e.lblPotential, Label2);
    binding_.bindValueLabel(lblNumDictWords, e.lblNumDictWords, Label6);
    binding_.bindValueLabel(lblFound, e.lblFound, Label3);
    binding_.bindValueLabel(lblComplete, e.lblComplete, Label1);
    binding_.bindValueLabel(lblElapsed, e.lblElapsed, Label7);
    binding_.bindValueLabel(lblRemaining, e.lblRemaining, Label5);
    binding_.bindValueLabel(lblWPS, e.lblWPS, Label4);
    binding_.bindCheckBox(chkSpell, e.chkSpell);
    binding_.bindCheckBox(chkShort, e.chkShort);
    binding_.bindCheckBox(chkStats, e.chkStats);
    binding_.bindCheckBox(chkTextOutput, e.chkTextOutput);
    binding_.bindButton(btnFind, e.btnFind);
    binding_.bindButton(btnStop, e.btnStop);
    binding_.bindButton(btnReset, e.btnReset);
    binding_.bindButton(btnLoadDict, e.btnLoadDict);
    binding_.bindButton(btnSaveOutput, e.btnSaveOutput);
}

void frmMain::connectEvents()
{
    connect(btnFind, &QPushButton::clicked, this, &frmMain::btnFindClicked);
    connect(btnStop, &QPushButton::clicked, this, &frmMain::btnStopClicked);
    connect(btnReset, &QPushButton::clicked, this, &frmMain::btnResetClicked);
    connect(btnLoadDict, &QPushButton::clicked, this, &frmMain::btnLoadDictClicked);
    connect(btnSaveOutput, &QPushButton::clicked, this, &frmMain::btnSaveOutputClicked);
    connect(txtInput, &QLineEdit::textChanged, this, &frmMain::txtInputChanged);
    connect(txtOutput, &OutputBox::edited, this, &frmMain::txtOutputEdited);
    // A box's Click follows every change of its value: a mouse click, Space, its access key, an
    // assistive tool's Toggle or setChecked. clicked() misses the last two, and a mouse click sends
    // both signals, so only the change is taken.
    connect(chkSpell, &QCheckBox::stateChanged, this, [this] { chkClicked(chkSpell, nullptr); });
    connect(chkShort, &QCheckBox::stateChanged, this,
            [this] { chkClicked(chkShort, &quilbex::Engine::chkShortClick); });
    connect(chkStats, &QCheckBox::stateChanged, this,
            [this] { chkClicked(chkStats, &quilbex::Engine::chkStatsClick); });
    connect(chkTextOutput, &QCheckBox::stateChanged, this, [this] { chkClicked(chkTextOutput, nullptr); });
    connect(tmrStats, &QTimer::timeout, this, &frmMain::tmrStatsTicked);

    // Enter and Esc belong to the window wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    }
    // The text boxes would take a dropped file's address as text; the window loads the file instead.
    txtOutput->viewport()->installEventFilter(this);
}

void frmMain::addShortcuts()
{
    // The keys add nothing to the window's look. Load and Save press their buttons, which do
    // nothing while disabled; Ctrl+Q closes as the title bar's button does.
    const auto bind = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { btnLoadDict->click(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { btnSaveOutput->click(); });
    bind(QKeySequence(Qt::Key_F1), [this] { showAbout(); });
}

void frmMain::showAbout()
{
    if (closed_)
        return;
    if (!about_) {
        about_ = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About Quilbex"), aboutText(), QMessageBox::Close,
                                 this);
        about_->setObjectName(QStringLiteral("dlgAbout"));
        about_->setTextFormat(Qt::RichText);
        about_->setIconPixmap(QApplication::windowIcon().pixmap(64));
        // A run or a load goes on while the box is open.
        about_->setWindowModality(Qt::NonModal);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

template <typename F>
void frmMain::handle(F&& handler)
{
    if (closed_)
        return;
    ++handlerDepth_;
    host_.restartPacing();
    handler();
    --handlerDepth_;
    if (!closed_)
        pushHolders();
    else if (handlerDepth_ == 0)
        emit finished();
}

void frmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindowStates();
    if (!fontsSettling_) {
        fontsSettling_ = true;
        // After the first paint, where the search it may make costs the user no wait.
        whenExposed(this, [this] {
            if (const auto searched = fontChooser_->settle())
                applyFonts(*searched);
        });
    }
}

void frmMain::watchWindowStates()
{
    QWindow* handle = windowHandle();
    if (!handle || handle == watchedWindow_)
        return;
    watchedWindow_ = handle;
    // On Wayland the size is freed as soon as a larger state is asked for (a title bar's maximize
    // button asks from inside the program): the compositor requires a maximized window to take
    // exactly the size it gives, and Qt would hold a window of fixed size to its old one.
    const bool freeOnRequest = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    connect(handle, &QWindow::windowStateChanged, this, [this, freeOnRequest] {
        if (windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            if (freeOnRequest)
                freeSize();
        } else if (size() == designSize()) {
            fixSizeWhenNormal(); // nothing to wait for, also when the request went unanswered
        }
    });
    handle->installEventFilter(this);
}

void frmMain::freeSize()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void frmMain::fitReportedState()
{
    const QWindow* handle = windowHandle();
    if (!handle)
        return;
    if (handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        freeSize();
    else
        fixSizeWhenNormal();
}

void frmMain::fixSizeWhenNormal()
{
    const QWindow* handle = windowHandle();
    if (!handle || (handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    setFixedSize(designSize());
}

QSize frmMain::designSize()
{
    return twips::size(layout::kWindowWidth, layout::kWindowHeight);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void frmMain::placeControls()
{
    const QSize design = designSize();
    const QPoint offset(std::max(0, (width() - design.width()) / 2), std::max(0, (height() - design.height()) / 2));
    for (const layout::Control& c : layout::controls()) {
        if (c.container)
            continue;
        if (QWidget* widget = findChild<QWidget*>(QLatin1String(c.name), Qt::FindDirectChildrenOnly))
            widget->setGeometry(layout::geometry(c).translated(offset));
    }
}

void frmMain::pushHolders()
{
    if (closed_)
        return;
    binding_.push();
    auto& e = engine_;
    if (e.MousePointer.revision() != shownPointer_) {
        shownPointer_ = e.MousePointer.revision();
        // The text boxes bring an I-beam of their own, which would hide the busy pointer.
        if (e.MousePointer.get() == quilbex::MousePointer::Hourglass) {
            setCursor(Qt::WaitCursor);
            txtInput->setCursor(Qt::WaitCursor);
            txtOutput->viewport()->setCursor(Qt::WaitCursor);
        } else {
            unsetCursor();
            txtInput->setCursor(Qt::IBeamCursor);
            txtOutput->viewport()->setCursor(Qt::IBeamCursor);
        }
    }
    if (e.tmrStats.Enabled.get() != tmrStats->isActive()) {
        if (e.tmrStats.Enabled.get())
            tmrStats->start();
        else
            tmrStats->stop();
    }
}

void frmMain::passEvents()
{
    pushHolders();
    QCoreApplication::processEvents();
    pushHolders();
}

void frmMain::btnFindClicked()
{
    handle([this] { engine_.btnFindClick(); });
    // Once, when the run ends: not for a Find that only started the running one over.
    if (!closed_ && !engine_.isRunning())
        announce(this, foundAnnouncement(engine_.lngFound));
}

void frmMain::btnStopClicked()
{
    handle([this] { engine_.btnStopClick(); });
}

void frmMain::btnResetClicked()
{
    handle([this] { engine_.btnResetClick(); });
}

void frmMain::btnLoadDictClicked()
{
    handle([this] {
        const QString path = dialogs_.openFileName(this, QStringLiteral("Load Dictionary"), wordlists::filters());
        if (path.isEmpty() || closed_)
            return;
        // The dialog answered events until the user chose: a load shorter than a pass's interval
        // needs none.
        host_.eventsProcessed();
        loadFile(path);
    });
}

void frmMain::loadDictionaryFile(const QString& path, const QByteArray& fileName)
{
    handle([this, &path, &fileName] { loadFile(path, fileName); });
}

void frmMain::loadFile(const QString& path, const QByteArray& fileName)
{
    loadAndReport(
        this, dialogs_, engine_, path, [this] { pushHolders(); }, fileName);
}

void frmMain::btnSaveOutputClicked()
{
    handle([this] { runSaveOutput(this, dialogs_, engine_.strFound); });
}

void frmMain::txtInputChanged(const QString& text)
{
    if (binding_.isPushing())
        return;
    handle([this, &text] {
        binding_.takeInput(text);
        engine_.txtInputChange();
    });
}

void frmMain::txtOutputEdited()
{
    handle([this] { binding_.takeOutput(); });
}

void frmMain::chkClicked(QCheckBox* box, void (quilbex::Engine::*onClick)())
{
    // The window itself showing the holder's value is no user's change.
    if (binding_.isPushing())
        return;
    handle([&] {
        binding_.takeCheckBox(box);
        if (onClick)
            (engine_.*onClick)();
    });
}

void frmMain::tmrStatsTicked()
{
    handle([this] { engine_.tmrStatsTimer(); });
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (closed_)
        return;
    // Nothing more of a run or a load happens; the handler that runs it returns at its next step.
    engine_.Unload();
    host_.stop();
    tmrStats->stop();
    closed_ = true;
    if (about_)
        about_->close();
    if (handlerDepth_ == 0)
        emit finished();
}

bool frmMain::windowKey(QKeyEvent* key, QPushButton* focusedButton)
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A button with the focus takes Enter for itself, as buttons do; elsewhere it is Find.
        (focusedButton ? focusedButton : btnFind)->click();
        return true;
    case Qt::Key_Escape:
        btnReset->click();
        return true;
    default:
        return false;
    }
}

void frmMain::keyPressEvent(QKeyEvent* event)
{
    if (!windowKey(event, nullptr))
        QWidget::keyPressEvent(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_) {
        // The system reports a state; the window's own record of it follows this event.
        if (event->type() == QEvent::WindowStateChange)
            QMetaObject::invokeMethod(this, &frmMain::fitReportedState, Qt::QueuedConnection);
        return false;
    }
    if ((watched == txtInput || watched == txtOutput->viewport()) &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) &&
        fileDropEvent(event))
        return true;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        windowKey(static_cast<QKeyEvent*>(event), qobject_cast<QPushButton*>(watched)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool frmMain::busy() const
{
    return closed_ || handlerDepth_ > 0 || dropPending_ || engine_.isRunning() || engine_.isLoading();
}

QString frmMain::droppedFile(const QMimeData* mime) const
{
    if (busy())
        return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    return urls.front().toLocalFile();
}

bool frmMain::fileDropEvent(QEvent* event)
{
    // QDragEnterEvent and QDragMoveEvent are drop events too.
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData() || !drop->mimeData()->hasUrls())
        return false;
    const QString path = droppedFile(drop->mimeData());
    if (path.isEmpty()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        // The load runs once the drop has been answered, so the program the file came from is
        // not kept waiting for it.
        dropPending_ = true;
        QTimer::singleShot(0, this, [this, path] {
            dropPending_ = false;
            if (!busy())
                loadDictionaryFile(path);
        });
    }
    return true;
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!fileDropEvent(event))
        event->ignore();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (!fileDropEvent(event))
        event->ignore();
}

void frmMain::dropEvent(QDropEvent* event)
{
    if (!fileDropEvent(event))
        event->ignore();
}
