#pragma once

#include <QObject>

// Qt 6.4's Wayland client holds a window of fixed size to that size when the compositor configures
// it maximized or full screen, which the compositor takes as a protocol error that ends the
// program; its title bars offer those states whatever the window asks. So every other top-level
// window (message boxes, the About box, the save progress) gives up its fixed size the moment such
// a state is asked for. The main window lays itself out for those states and is left alone.
class FixedSizeWindows : public QObject
{
public:
    // Watches every top-level window the application shows while this object lives.
    explicit FixedSizeWindows(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
