// Loaded into the real program by the window state tests (-plugin quilbexprobe:STEPS). It asks
// for window states from the program's own window, as a title bar's maximize button does, so the
// request goes through the compositor or window manager and comes back as the system decides.
// After each step it reports the window's size and whether the controls kept their layout; at
// the end it types letters, presses Enter, reports the words found and closes the window.
//   quilbexprobe:WIDTHxHEIGHT:STEPS  the designed size; comma-separated steps max, full, normal, pause,
//   and boxes: the About box (F1) and a message box, each maximized from its own title bar
#include <QApplication>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void report(const QString& line)
{
    std::fprintf(stderr, "probe: %s\n", qPrintable(line));
    std::fflush(stderr);
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

class Probe : public QObject
{
public:
    explicit Probe(const QString& specification)
    {
        const QStringList parts = specification.split(u':');
        const QStringList size = parts.value(0).split(u'x');
        design_ = QSize(size.value(0).toInt(), size.value(1).toInt());
        steps_ = parts.value(1).split(u',', Qt::SkipEmptyParts);
        QTimer::singleShot(0, this, [this] { run(); });
    }

private:
    static QWidget* programWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmMain") && w->windowHandle() && w->windowHandle()->isExposed())
                return w;
        }
        return nullptr;
    }

    // The direct children's places, which move together or not at all.
    QMap<QString, QRect> places() const
    {
        QMap<QString, QRect> result;
        for (QWidget* child : window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->objectName().isEmpty() && child->isVisible() && !child->size().isEmpty())
                result.insert(child->objectName(), child->geometry());
        }
        return result;
    }

    // "kept" at the designed size, "centred" in a larger window, otherwise what moved.
    QPoint centringOffset() const
    {
        const QSize now = window_->size();
        return QPoint(std::max(0, (now.width() - design_.width()) / 2),
                      std::max(0, (now.height() - design_.height()) / 2));
    }

    QString layoutText() const
    {
        const QPoint offset = centringOffset();
        const QMap<QString, QRect> current = places();
        if (current.keys() != designPlaces_.keys())
            return QStringLiteral("broken(children)");
        for (auto it = designPlaces_.cbegin(); it != designPlaces_.cend(); ++it) {
            if (current.value(it.key()) != it.value().translated(offset))
                return QStringLiteral("broken(%1)").arg(it.key());
        }
        return offset.isNull() ? QStringLiteral("kept") : QStringLiteral("centred");
    }

    void run()
    {
        if (!QTest::qWaitFor([this] { return (window_ = programWindow()) != nullptr; }, 20000)) {
            report(QStringLiteral("no window"));
            return;
        }
        QTest::qWait(300);
        // Where the controls sit in a window of the designed size, wherever the window opened.
        const QPoint offset = centringOffset();
        for (auto [name, place] : places().asKeyValueRange())
            designPlaces_.insert(name, place.translated(-offset));
        report(QStringLiteral("shown %1 layout %2").arg(sizeText(window_->size()), layoutText()));

        for (const QString& step : steps_) {
            if (step == QLatin1String("boxes")) {
                maximizeBoxes();
                continue;
            }
            if (step == QLatin1String("pause")) {
                QTest::qWait(2000); // time to look, or to take a screenshot
                continue;
            }
            Qt::WindowStates wanted = Qt::WindowNoState;
            if (step == QLatin1String("max"))
                wanted = Qt::WindowMaximized;
            else if (step == QLatin1String("full"))
                wanted = Qt::WindowFullScreen;
            window_->windowHandle()->setWindowStates(wanted);
            // Until the system has answered with a new size, or has evidently declined.
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    return wanted == Qt::WindowNoState
                        ? window_->size() == design_ && window_->minimumSize() == window_->maximumSize()
                        : window_->size() != design_;
                },
                3000));
            // Long enough for the frame drawn at the new size to reach the compositor and for
            // any protocol error to come back.
            QTest::qWait(500);
            report(QStringLiteral("%1 size %2 fixed %3 layout %4")
                       .arg(step, sizeText(window_->size()),
                            window_->minimumSize() == window_->maximumSize() ? QStringLiteral("yes")
                                                                             : QStringLiteral("no"),
                            layoutText()));
        }

        auto* input = window_->findChild<QLineEdit*>(QStringLiteral("txtInput"));
        auto* found = window_->findChild<QLabel*>(QStringLiteral("lblFound"));
        if (!input || !found) {
            report(QStringLiteral("controls missing"));
            return;
        }
        input->setFocus();
        input->clear();
        QTest::keyClicks(input, QStringLiteral("tea"));
        QTest::keyClick(input, Qt::Key_Return);
        report(QStringLiteral("found %1").arg(found->text()));
        window_->close();
    }

    // Each box asks to be maximized as its title bar button would, and the answer comes back.
    void maximizeBoxes()
    {
        // F1 as the window's own key would press it: a compositor need not make the window active.
        for (QShortcut* shortcut : window_->findChildren<QShortcut*>()) {
            if (shortcut->key() == QKeySequence(Qt::Key_F1))
                emit shortcut->activated();
        }
        QWidget* about = nullptr;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                about = window_->findChild<QMessageBox*>(QStringLiteral("dlgAbout"));
                return about && about->windowHandle() && about->windowHandle()->isExposed();
            },
            5000));
        auto* warning = new QMessageBox(QMessageBox::Warning, QStringLiteral("Load Dictionary"),
                                        QStringLiteral("Cannot open the word list."), QMessageBox::Ok, window_);
        warning->setAttribute(Qt::WA_DeleteOnClose);
        warning->show();
        for (QWidget* box : {about, static_cast<QWidget*>(warning)}) {
            if (!box || !QTest::qWaitForWindowExposed(box, 5000)) {
                report(QStringLiteral("box missing"));
                continue;
            }
            const QSize before = box->size();
            box->windowHandle()->setWindowStates(Qt::WindowMaximized);
            static_cast<void>(QTest::qWaitFor([&] { return box->size() != before; }, 3000));
            QTest::qWait(500);
            report(QStringLiteral("box %1 maximized size %2").arg(box->windowTitle(), sizeText(box->size())));
            box->close();
        }
    }

    QStringList steps_;
    QWidget* window_ = nullptr;
    QSize design_;
    QMap<QString, QRect> designPlaces_;
};

} // namespace

class WindowStateProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "quilbexprobe.json")

public:
    QObject* create(const QString& key, const QString& specification) override
    {
        if (key != QLatin1String("quilbexprobe"))
            return nullptr;
        return new Probe(specification);
    }
};

#include "WindowStateProbe.moc"
