#include "FixedSizeWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr char kWatched[] = "quilbexWatchedStates";
constexpr char kFreed[] = "quilbexFreedSize";

bool isLarger(Qt::WindowStates states)
{
    return states & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

} // namespace

FixedSizeWindows::FixedSizeWindows(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FixedSizeWindows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::LayoutRequest) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWindow* handle = widget->isWindow() ? widget->windowHandle() : nullptr;
    if (!handle || widget->objectName() == QLatin1String("frmMain"))
        return false;
    if (type == QEvent::LayoutRequest) {
        // A message box fixes its size again whenever its layout is asked to fit; while it is
        // shown larger that would undo the freeing, so the request waits for the normal state.
        if (!handle->property(kFreed).toBool())
            return false;
        if (isLarger(handle->windowStates()))
            return true;
        handle->setProperty(kFreed, false);
        return false;
    }
    if (handle->property(kWatched).toBool())
        return false;
    handle->setProperty(kWatched, true);
    // The request is seen here before the system answers it, so the answer finds the size free.
    connect(handle, &QWindow::windowStateChanged, widget, [widget, handle](Qt::WindowState state) {
        if (isLarger(state)) {
            if (widget->minimumSize() != widget->maximumSize())
                return;
            handle->setProperty(kFreed, true);
            widget->setMinimumSize(0, 0);
            widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else if (!(state & Qt::WindowMinimized) && handle->property(kFreed).toBool()) {
            // Back to normal: the window fits itself again, as it did before.
            QCoreApplication::postEvent(widget, new QEvent(QEvent::LayoutRequest));
        }
    });
    return false;
}
