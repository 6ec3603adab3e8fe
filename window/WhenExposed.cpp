/*
 * Runs an action once a widget's native window is exposed: whenExposed puts an ExposureWatch on
 * the window handle, and at the first Expose event that leaves the window exposed the watch
 * removes itself, queues the action and deletes itself.
 */
#include "WhenExposed.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class ExposureWatch : public QObject
{
public:
    ExposureWatch(QWidget* widget, std::function<void()> action)
        : QObject(widget)
        , widget_(widget)
        , action_(std::move(action))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && widget_->windowHandle() && widget_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            // With widget as context, the queued action is dropped if the widget is gone by then.
            QTimer::singleShot(0, widget_, std::move(action_));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> action_;
};

} // namespace

void whenExposed(QWidget* widget, std::function<void()> action)
{
    widget->winId(); // the window handle exists from here on
    widget->windowHandle()->installEventFilter(new ExposureWatch(widget, std::move(action)));
}
