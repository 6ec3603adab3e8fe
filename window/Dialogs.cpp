#include "Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

QString SystemDialogs::openFileName(QWidget* parent, const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString SystemDialogs::saveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    // QFileDialog asks before replacing an existing file.
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

void SystemDialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}
