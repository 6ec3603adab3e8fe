#pragma once

#include <QString>

class QWidget;

// The modal dialogs the window shows, behind a seam so tests can answer them without a user.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // An empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    // Asks before an existing file is replaced; empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& folder) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The system's own dialogs.
class SystemDialogs : public Dialogs
{
public:
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& folder) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
};
