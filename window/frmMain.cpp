#include "frmMain.h"

#include "Dialogs.h"
#include "LoadDictionary.h"
#include "SaveOutput.h"
#include "TextBoxes.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using quilbex::CheckState;

namespace {

constexpr QColor kLightGrey(192, 192, 192);

template <typename W>
W* place(W* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel* valueLabel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* label = place(new QLabel(parent), name, geometry);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    return label;
}

Qt::CheckState toQt(CheckState value)
{
    switch (value) {
    case CheckState::Unchecked:
        return Qt::Unchecked;
    case CheckState::Checked:
        return Qt::Checked;
    case CheckState::Grayed:
        return Qt::PartiallyChecked;
    }
    return Qt::Unchecked;
}

CheckState fromQt(Qt::CheckState value)
{
    switch (value) {
    case Qt::Unchecked:
        return CheckState::Unchecked;
    case Qt::Checked:
        return CheckState::Checked;
    case Qt::PartiallyChecked:
        return CheckState::Grayed;
    }
    return CheckState::Unchecked;
}

} // namespace

frmMain::frmMain(Dialogs& dialogs, std::function<double()> clock, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs)
    , host_([this] { passEvents(); }, std::move(clock))
    , engine_(host_)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quilbex v1e"));
    // A fixed border: minimize, but neither maximize nor resize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips::size(4740, 5985));

    // The layout was drawn for an 8-point sans serif; wider system fonts would clip the captions.
    QFont small = font();
    small.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                       QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                       small.family()});
    small.setPointSize(8);
    setFont(small);

    buildControls();
    // Frames with the line through the middle of their caption, so the controls placed near
    // the top of a frame stay clear of its border.
    for (QGroupBox* frame : {Frame1, Frame3, Frame5, Frame2})
        frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; "
                                            "margin-top: 6px; }"
                                            "QGroupBox::title { subcontrol-origin: margin; left: 6px; "
                                            "padding: 0 2px; }"));
    connectEvents();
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
    Frame1 = place(new QGroupBox(QStringLiteral("Anagram Input"), this), "Frame1", twips::rect(60, 60, 2775, 915));
    txtInput = place(new QLineEdit(Frame1), "txtInput", twips::rect(120, 240, 2535, 555));
    QFont inputFont = txtInput->font();
    inputFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                           QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                           inputFont.family()});
    inputFont.setPointSize(18);
    txtInput->setFont(inputFont);
    txtInput->setValidator(new CharacterLimit(static_cast<int>(engine_.txtInput.Text.maxLength()), txtInput));
    txtInput->setAccessibleName(QStringLiteral("Anagram Input"));

    btnLoadDict = place(new QPushButton(QStringLiteral("&Load Dictionary"), this), "btnLoadDict",
                        twips::rect(75, 1065, 1440, 380));
    btnSaveOutput = place(new QPushButton(QStringLiteral("&Save Output"), this), "btnSaveOutput",
                          twips::rect(1620, 1065, 1200, 380));

    Frame3 = place(new QGroupBox(QStringLiteral("Options"), this), "Frame3", twips::rect(60, 1500, 2775, 1545));
    chkSpell = place(new QCheckBox(QStringLiteral("Spell Check"), Frame3), "chkSpell", twips::rect(120, 240, 1800, 300));
    chkShort = place(new QCheckBox(QStringLiteral("Allow Shorter Words"), Frame3), "chkShort",
                     twips::rect(120, 540, 1800, 300));
    chkStats = place(new QCheckBox(QStringLiteral("Statistics"), Frame3), "chkStats", twips::rect(120, 840, 1800, 300));
    chkTextOutput = place(new QCheckBox(QStringLiteral("Anagram Output"), Frame3), "chkTextOutput",
                          twips::rect(120, 1140, 1800, 300));

    Frame5 = place(new QGroupBox(QStringLiteral("Statistics"), this), "Frame5", twips::rect(60, 3060, 2775, 2450));
    Label2 = place(new QLabel(QStringLiteral("Potential Words:"), Frame5), "Label2", twips::rect(120, 270, 1215, 285));
    lblPotential = valueLabel(Frame5, "lblPotential", twips::rect(1560, 240, 1095, 270));
    Label6 = place(new QLabel(QStringLiteral("Dictionary Words:"), Frame5), "Label6", twips::rect(120, 570, 1395, 285));
    lblNumDictWords = valueLabel(Frame5, "lblNumDictWords", twips::rect(1560, 540, 1100, 260));
    Label3 = place(new QLabel(QStringLiteral("Words Found:"), Frame5), "Label3", twips::rect(120, 870, 1215, 285));
    Label3->setAutoFillBackground(true);
    QPalette grey = Label3->palette();
    grey.setColor(QPalette::Window, kLightGrey);
    Label3->setPalette(grey);
    lblFound = valueLabel(Frame5, "lblFound", twips::rect(1560, 840, 1100, 260));
    Label1 = place(new QLabel(QStringLiteral("% Complete:"), Frame5), "Label1", twips::rect(120, 1170, 1215, 285));
    lblComplete = valueLabel(Frame5, "lblComplete", twips::rect(1560, 1140, 1100, 260));
    Label7 = place(new QLabel(QStringLiteral("Time Elapsed:"), Frame5), "Label7", twips::rect(120, 1470, 1215, 285));
    lblElapsed = valueLabel(Frame5, "lblElapsed", twips::rect(1560, 1440, 1100, 260));
    Label5 = place(new QLabel(QStringLiteral("Time Remaining:"), Frame5), "Label5", twips::rect(120, 1770, 1455, 285));
    lblRemaining = valueLabel(Frame5, "lblRemaining", twips::rect(1560, 1740, 1100, 260));
    Label4 = place(new QLabel(QStringLiteral("Words Per Second:"), Frame5), "Label4", twips::rect(120, 2070, 1455, 285));
    lblWPS = valueLabel(Frame5, "lblWPS", twips::rect(1560, 2040, 1100, 260));
    for (QLabel* label : {Label2, Label6, Label3, Label1, Label7, Label5, Label4})
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tmrStats = new QTimer(Frame5);
    tmrStats->setObjectName(QStringLiteral("tmrStats"));
    tmrStats->setInterval(engine_.tmrStats.Interval);

    Frame2 = place(new QGroupBox(QStringLiteral("Anagram Output"), this), "Frame2", twips::rect(2940, 60, 1695, 4935));
    txtOutput = place(new OutputBox(static_cast<qsizetype>(engine_.txtOutput.Text.maxLength()), Frame2), "txtOutput",
                      twips::rect(120, 240, 1455, 4575));
    txtOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtOutput->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette base = txtOutput->palette();
    base.setColor(QPalette::Base, kLightGrey);
    txtOutput->setPalette(base);
    txtOutput->setAccessibleName(QStringLiteral("Anagram Output"));

    btnFind = place(new QPushButton(QStringLiteral("&Find Anagrams"), this), "btnFind",
                    twips::rect(2940, 5100, 1695, 390));
    btnStop = place(new QPushButton(QStringLiteral("S&top"), this), "btnStop", twips::rect(2940, 5550, 800, 365));
    btnReset = place(new QPushButton(QStringLiteral("&Reset"), this), "btnReset", twips::rect(3840, 5550, 800, 365));
    Label8 = place(new QLabel(QStringLiteral("Quilbex - a free anagram finder"), this), "Label8",
                   twips::rect(60, 5640, 2775, 195));
    Label8->setAlignment(Qt::AlignCenter);

    // These keep the arrow while the window shows the busy pointer during a run.
    for (QWidget* w : std::initializer_list<QWidget*>{chkStats, chkTextOutput, btnFind, btnStop, btnReset})
        w->setCursor(Qt::ArrowCursor);

    QWidget* order[] = {txtInput, btnLoadDict, btnSaveOutput, chkSpell, chkShort, chkStats,
                        chkTextOutput, btnFind, btnStop, btnReset, txtOutput};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    valueLabels_ = {
        {lblPotential, &engine_.lblPotential, Label2, kNeverShown},
        {lblNumDictWords, &engine_.lblNumDictWords, Label6, kNeverShown},
        {lblFound, &engine_.lblFound, Label3, kNeverShown},
        {lblComplete, &engine_.lblComplete, Label1, kNeverShown},
        {lblElapsed, &engine_.lblElapsed, Label7, kNeverShown},
        {lblRemaining, &engine_.lblRemaining, Label5, kNeverShown},
        {lblWPS, &engine_.lblWPS, Label4, kNeverShown},
    };
    checkBindings_ = {
        {chkSpell, &engine_.chkSpell, kNeverShown, kNeverShown},
        {chkShort, &engine_.chkShort, kNeverShown, kNeverShown},
        {chkStats, &engine_.chkStats, kNeverShown, kNeverShown},
        {chkTextOutput, &engine_.chkTextOutput, kNeverShown, kNeverShown},
    };
    buttonBindings_ = {
        {btnFind, &engine_.btnFind, kNeverShown},
        {btnStop, &engine_.btnStop, kNeverShown},
        {btnReset, &engine_.btnReset, kNeverShown},
        {btnLoadDict, &engine_.btnLoadDict, kNeverShown},
        {btnSaveOutput, &engine_.btnSaveOutput, kNeverShown},
    };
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
    connect(chkSpell, &QCheckBox::clicked, this, [this] { chkClicked(chkSpell, engine_.chkSpell, nullptr); });
    connect(chkShort, &QCheckBox::clicked, this,
            [this] { chkClicked(chkShort, engine_.chkShort, &quilbex::Engine::chkShortClick); });
    connect(chkStats, &QCheckBox::clicked, this,
            [this] { chkClicked(chkStats, engine_.chkStats, &quilbex::Engine::chkStatsClick); });
    connect(chkTextOutput, &QCheckBox::clicked, this, [this] { chkClicked(chkTextOutput, engine_.chkTextOutput, nullptr); });
    connect(tmrStats, &QTimer::timeout, this, &frmMain::tmrStatsTicked);

    // Enter and Esc belong to the window wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    }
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

void frmMain::pushHolders()
{
    if (closed_)
        return;
    pushing_ = true;
    auto& e = engine_;

    if (e.txtInput.Text.revision() != shownInput_) {
        shownInput_ = e.txtInput.Text.revision();
        const QString text = QString::fromStdString(e.txtInput.Text.get());
        if (text != txtInput->text())
            txtInput->setText(text);
    }
    if (e.txtOutput.Text.revision() != shownOutput_) {
        shownOutput_ = e.txtOutput.Text.revision();
        txtOutput->setHolderText(e.txtOutput.Text.get());
    }
    for (auto& v : valueLabels_) {
        if (v.holder->Caption.revision() != v.shown) {
            v.shown = v.holder->Caption.revision();
            const QString caption = QString::fromStdString(v.holder->Caption.get());
            v.label->setText(caption);
            v.label->setAccessibleName(v.name->text() + u' ' + caption);
        }
    }
    for (auto& c : checkBindings_) {
        if (c.holder->Value.revision() != c.shownValue) {
            c.shownValue = c.holder->Value.revision();
            c.box->setCheckState(toQt(c.holder->Value.get()));
        }
        if (c.holder->Enabled.revision() != c.shownEnabled) {
            c.shownEnabled = c.holder->Enabled.revision();
            c.box->setEnabled(c.holder->Enabled.get());
        }
    }
    for (auto& b : buttonBindings_) {
        if (b.holder->Enabled.revision() != b.shown) {
            b.shown = b.holder->Enabled.revision();
            b.button->setEnabled(b.holder->Enabled.get());
        }
    }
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
    pushing_ = false;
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
        const QString path = dialogs_.openFileName(this, QStringLiteral("Load Dictionary"),
                                                   QStringLiteral("Text (*.txt);;All files (*)"));
        if (path.isEmpty() || closed_)
            return;
        loadFile(path);
    });
}

void frmMain::loadDictionaryFile(const QString& path)
{
    handle([this, &path] { loadFile(path); });
}

void frmMain::loadFile(const QString& path)
{
    loadAndReport(this, dialogs_, engine_, path, [this] { pushHolders(); });
}

void frmMain::btnSaveOutputClicked()
{
    handle([this] { runSaveOutput(this, dialogs_, engine_.strFound); });
}

void frmMain::txtInputChanged(const QString& text)
{
    if (pushing_)
        return;
    handle([this, &text] {
        engine_.txtInput.Text = text.toStdString();
        shownInput_ = engine_.txtInput.Text.revision();
        engine_.txtInputChange();
    });
}

void frmMain::txtOutputEdited()
{
    handle([this] {
        engine_.txtOutput.Text = txtOutput->holderText();
        shownOutput_ = engine_.txtOutput.Text.revision();
    });
}

void frmMain::chkClicked(QCheckBox* box, quilbex::CheckBox& holder, void (quilbex::Engine::*event)())
{
    handle([&] {
        for (auto& c : checkBindings_) {
            if (c.holder == &holder) {
                holder.Value = fromQt(box->checkState());
                c.shownValue = holder.Value.revision();
            }
        }
        if (event)
            (engine_.*event)();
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
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && windowKey(static_cast<QKeyEvent*>(event), qobject_cast<QPushButton*>(watched)))
        return true;
    return QWidget::eventFilter(watched, event);
}
