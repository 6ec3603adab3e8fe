#pragma once

#include <QPointer>
#include <QString>

class QFileDialog;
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

// The system's own dialogs. A file dialog, once made, is kept for the next time: tearing one
// down (it writes its settings to disk and stops the thread that watches its folder) takes longer
// than loading most word lists. A kept dialog opens as a new one would.
class SystemDialogs : public Dialogs
{
public:
    SystemDialogs() = default;
    ~SystemDialogs() override;
    SystemDialogs(const SystemDialogs&) = delete;
    SystemDialogs& operator=(const SystemDialogs&) = delete;

    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& folder) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;

private:
    // Makes kept afresh (true) unless it is already there for this parent, title and filter;
    // then readies it to open in folder (Qt's last folder when empty) as a new dialog would.
    bool keep(QPointer<QFileDialog>& kept, QWidget* parent, const QString& title, const QString& filter,
              const QString& folder);
    QString ask(QFileDialog& dialog);

    QPointer<QFileDialog> openDialog_;
    QPointer<QFileDialog> saveDialog_;
    QString lastFolder_; // the folder the last file dialog was left in
};
