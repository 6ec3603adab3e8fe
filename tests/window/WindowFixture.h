#pragma once

#include "Dialogs.h"
#include "RecordingDialogs.h"
#include "frmMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Failures show a QString as text rather than as its bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A fresh, shown and active window per test, with a clock the test sets by hand.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<frmMain>(dialogs, [this] { return clock; });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        // A test that fails mid-run must not leave a handler of a deleted window on the stack.
        if (window && window->engine().isRunning())
            window->close();
        window.reset();
    }

    template <typename T = QWidget>
    T* find(const char* name) const
    {
        T* widget = window->findChild<T*>(QLatin1String(name));
        if (!widget)
            ADD_FAILURE() << "no control named " << name;
        return widget;
    }

    QString caption(const char* label) const { return find<QLabel>(label)->text(); }
    QString output() const { return find<QPlainTextEdit>("txtOutput")->toPlainText(); }
    QStringList outputLines() const { return output().split(u'\n'); }

    // Clicks like a user: only an enabled control takes the click.
    void click(const char* name)
    {
        auto* button = find<QAbstractButton>(name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
        QPoint at = button->rect().center();
        if (auto* box = qobject_cast<QCheckBox*>(button)) {
            // On the tick box itself, wherever the caption ends.
            QStyleOptionButton option;
            option.initFrom(box);
            at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
        }
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Types text character by character, one key event per code point, as a keyboard does.
    static void typeInto(QWidget* widget, const QString& text)
    {
        for (const char32_t c : text.toUcs4())
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }

    // Runs action at every pass of event processing (every yield is then a pass) until it
    // returns true. For acting at an exact point of a run.
    void atEachPass(std::function<bool()> action)
    {
        window->host().setInterval(WindowHost::Clock::duration::zero());
        auto* timer = new QTimer(window.get());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
            if (action()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }

    quilbex::Engine& engine() { return window->engine(); }

    RecordingDialogs dialogs;
    double clock = 3600.0;
    std::unique_ptr<frmMain> window;
};
