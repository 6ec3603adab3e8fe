/*
 * Readies a Qt open-file dialog for word lists. filters() puts the word-list filter first;
 * prepare() installs a proxy that, while that filter is chosen, hides files with any extension but
 * .txt, and follows the user's filter choice through filterSelected. Because choosing a filter
 * from code sends no signal, reset() switches the proxy back on itself. Both add the folder to the
 * sidebar when it exists.
 */
#include "WordListDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QUrl>

namespace wordlists {

namespace {

// "*" lets every name through the dialog's own filtering; the proxy then keeps the names
// without an extension.
const QString kWordLists = QStringLiteral("Word lists (*.txt *)");

class WordListFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Re-filtering only on a real change spares the view a rebuild when the same filter is chosen
    // again.
    void setActive(bool active)
    {
        if (active == active_)
            return;
        active_ = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!active_)
            return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        // Folders always pass, so the user can still browse into them.
        if (files->isDir(index))
            return true;
        const QString name = files->fileName(index);
        // A leading dot starts a hidden file's name, not an extension.
        const qsizetype dot = name.lastIndexOf(u'.');
        // "words" (dot -1) and ".bashrc" (dot 0) pass, "notes.TXT" passes, "a.csv" is hidden.
        return dot <= 0 || name.sliced(dot + 1).compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
    }

private:
    bool active_ = true;
};

void offerFolder(QFileDialog& dialog, const QString& dictFolder)
{
    if (QFileInfo(dictFolder).isDir()) {
        QList<QUrl> places = dialog.sidebarUrls();
        const QUrl dict = QUrl::fromLocalFile(dictFolder);
        // Checking first keeps repeated prepare() and reset() calls from listing the folder twice.
        if (!places.contains(dict))
            dialog.setSidebarUrls(places << dict);
    }
}

} // namespace

QString filters()
{
    return kWordLists + QStringLiteral(";;Text (*.txt);;All files (*)");
}

void prepare(QFileDialog& dialog, const QString& dictFolder)
{
    auto* filter = new WordListFilter(&dialog);
    dialog.setProxyModel(filter);
    dialog.selectNameFilter(kWordLists);
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter,
                     [filter](const QString& chosen) { filter->setActive(chosen == kWordLists); });
    offerFolder(dialog, dictFolder);
}

void reset(QFileDialog& dialog, const QString& dictFolder)
{
    offerFolder(dialog, dictFolder);
    // Choosing a filter from the program, unlike the user's choice, tells no one.
    dialog.selectNameFilter(kWordLists);
    // A dialog that prepare() never readied has no such proxy, and the cast gives null.
    if (auto* filter = dynamic_cast<WordListFilter*>(dialog.proxyModel()))
        filter->setActive(true);
}

} // namespace wordlists
