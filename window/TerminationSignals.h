#pragma once

#include <QObject>

class QSocketNotifier;

// Brings SIGTERM (logout, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal went
// away) into the event loop: the handler only writes the signal's number to a pipe, and the loop
// reads it and emits received(), where the program can close as the user would. One object at a
// time; while it lives, these signals no longer end the program at once.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};
