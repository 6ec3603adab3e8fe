#include "Dialogs.h"

#include "WordListDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

SystemDialogs::~SystemDialogs()
{
    // Dialogs of a window already gone went with it.
    delete openDialog_.data();
    delete saveDialog_.data();
}

bool SystemDialogs::keep(QPointer<QFileDialog>& kept, QWidget* parent, const QString& title, const QString& filter,
                         const QString& folder)
{
    if (kept &&
        (kept->parentWidget() != parent || kept->windowTitle() != title ||
         kept->nameFilters().join(QStringLiteral(";;")) != filter)) {
        delete kept.data();
    }
    if (!kept) {
        kept = new QFileDialog(parent, title, folder, filter);
        return true;
    }
    // Opened again as a new dialog would open: in the folder asked for (else in the one a file
    // dialog was last left in), under the first filter, with no name typed and nothing chosen.
    if (!folder.isEmpty())
        kept->setDirectory(folder);
    kept->selectNameFilter(kept->nameFilters().value(0));
    if (auto* name = kept->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->clear();
    for (const QString& files : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
        if (auto* view = kept->findChild<QAbstractItemView*>(files); view && view->selectionModel())
            view->selectionModel()->clear();
    }
    return false;
}

QString SystemDialogs::ask(QFileDialog& dialog)
{
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A kept dialog is only hidden, and the completions its name box still listed stay open with
    // it: the user's next click anywhere would go to closing them. Only the dialog's own popups
    // can be open here, as the window behind it took no input.
    for (int open = 0; open < 8; ++open) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !popup->close())
            break;
    }
    lastFolder_ = dialog.directory().absolutePath();
    return accepted ? dialog.selectedFiles().value(0) : QString();
}

QString SystemDialogs::openFileName(QWidget* parent, const QString& title, const QString& filter)
{
    // As QFileDialog::getOpenFileName, with Load Dictionary's filtering and sidebar.
    const bool wordLists = filter == wordlists::filters();
    if (keep(openDialog_, parent, title, filter, lastFolder_)) {
        openDialog_->setFileMode(QFileDialog::ExistingFile);
        if (wordLists)
            wordlists::prepare(*openDialog_);
    } else if (wordLists) {
        wordlists::reset(*openDialog_);
    }
    return ask(*openDialog_);
}

QString SystemDialogs::saveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    // As QFileDialog::getSaveFileName, which asks before replacing an existing file.
    if (keep(saveDialog_, parent, title, filter, folder))
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    return ask(*saveDialog_);
}

void SystemDialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}
