#include "Dialogs.h"

#include "WordListDialog.h"

#include <QFileDialog>
#include <QMessageBox>

QString SystemDialogs::openFileName(QWidget* parent, const QString& title, const QString& filter)
{
    // As QFileDialog::getOpenFileName, with Load Dictionary's filtering and sidebar.
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (filter == wordlists::filters())
        wordlists::prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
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
