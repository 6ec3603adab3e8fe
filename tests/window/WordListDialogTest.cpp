// Load Dictionary's dialog shows the word lists a Linux system has: files without an extension
// as well as .txt files, and /usr/share/dict in its sidebar. Driven through the real QFileDialog
// (Qt's own dialog, as under the offscreen platform) that the window opens.

#include "WordListDialog.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace {

const QString kDict = QStringLiteral("/usr/share/dict");

// The names the dialog's list shows, sorted.
QStringList shownNames(QFileDialog* dialog)
{
    const auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!list)
        return {QStringLiteral("(no list view)")};
    QStringList names;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
        names += model->index(row, 0, list->rootIndex()).data().toString();
    names.sort();
    return names;
}

struct Seen
{
    QStringList firstFilter;
    QStringList textFilter;
    QList<QUrl> sidebar;
    QString filterChosen;
};

// Opens Load Dictionary's dialog from the window, looks into folder under the first filter and
// under "Text (*.txt)", and cancels.
Seen lookInto(const QString& folder)
{
    SystemDialogs dialogs;
    frmMain window(dialogs);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    Seen seen;
    bool looked = false;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog open";
            return;
        }
        dialog->setDirectory(folder);
        // The folder is read on a thread of the model's own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames(dialog).contains(QLatin1String("list.txt")); }));
        QTest::qWait(50);
        seen.firstFilter = shownNames(dialog);
        seen.sidebar = dialog->sidebarUrls();
        seen.filterChosen = dialog->selectedNameFilter();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (types && types->count() > 1) {
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            // The comparison in the test tells whether it ever did.
            static_cast<void>(
                QTest::qWaitFor([&] { return !shownNames(dialog).contains(QLatin1String("words")); }, 2000));
            seen.textFilter = shownNames(dialog);
        }
        looked = true;
        dialog->reject();
    });
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("btnLoadDict")), Qt::LeftButton);
    EXPECT_TRUE(looked);
    return seen;
}

// Qt's dialog keeps its sidebar and last folder in the user's settings; the tests start from none
// and leave the user's alone.
class WordListDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    }
    void TearDown() override
    {
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
        QStandardPaths::setTestModeEnabled(false);
    }
};

TEST_F(WordListDialog, ShowsTextFilesAndFilesWithoutAnExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name :
         {"words", "american-english", "list.txt", "LIST2.TXT", "notes.md", "picture.png", "words.tar.gz", ".hidden"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("tea\n");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("more")));

    const Seen seen = lookInto(dir.path());
    EXPECT_EQ(seen.filterChosen, "Word lists (*.txt *)");
    EXPECT_EQ(seen.firstFilter, QStringList({"LIST2.TXT", "american-english", "list.txt", "more", "words"}));
    // "Text (*.txt)" is still there to choose, and shows the .txt files only.
    EXPECT_EQ(seen.textFilter, QStringList({"LIST2.TXT", "list.txt", "more"}));
    if (QDir(kDict).exists()) {
        EXPECT_TRUE(seen.sidebar.contains(QUrl::fromLocalFile(kDict)));
    }
}

// The sidebar offers the folder only where it exists.
TEST_F(WordListDialog, SidebarLeavesOutAMissingDictFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("dict"));
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "exists" : "missing");
        if (exists) {
            ASSERT_TRUE(QDir().mkdir(missing));
        }
        QFileDialog dialog(nullptr, QStringLiteral("Load Dictionary"), QString(), wordlists::filters());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const QList<QUrl> before = dialog.sidebarUrls();
        wordlists::prepare(dialog, missing);
        QList<QUrl> expected = before;
        if (exists)
            expected << QUrl::fromLocalFile(missing);
        EXPECT_EQ(dialog.sidebarUrls(), expected);
    }
}

// What a file dialog showed when it opened.
struct Opened
{
    QString folder;
    QString filter;
    QString name; // typed in the name field
    QStringList chosen; // highlighted in the list of files
    QStringList shown;
    QList<QUrl> sidebar;
};

// Opens a dialog through ask; once it is up, notes what it shows, then act() answers it.
Opened openAndAnswer(const std::function<QString()>& ask, const std::function<void(QFileDialog*)>& act, QString* answer)
{
    Opened opened;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog open";
            return;
        }
        // The folder is read on a thread of the model's own.
        QTest::qWait(100);
        opened.folder = dialog->directory().absolutePath();
        opened.filter = dialog->selectedNameFilter();
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            opened.name = name->text();
        if (auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"))) {
            for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
                opened.chosen += index.data().toString();
        }
        opened.shown = shownNames(dialog);
        opened.sidebar = dialog->sidebarUrls();
        act(dialog);
    });
    *answer = ask();
    return opened;
}

// The user picks "All files", types name and presses Return.
void chooseAnyFile(QFileDialog* dialog, const QString& name)
{
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && types->count() > 2) {
        types->setFocus();
        QTest::keyClick(types, Qt::Key_End);
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
        ADD_FAILURE() << "no name field";
        dialog->reject();
        return;
    }
    edit->setFocus();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Opening Load Dictionary's or Save Output's dialog again shows what a new dialog shows: the
// folder the last file dialog was left in (or the one asked for), the first filter, no name typed
// and nothing chosen, whatever was done in it the time before.
TEST_F(WordListDialog, OpensAgainAsNew)
{
    QTemporaryDir lists;
    QTemporaryDir saves;
    ASSERT_TRUE(lists.isValid() && saves.isValid());
    for (const char* name : {"words", "list.txt", "notes.md"}) {
        QFile file(lists.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("tea\n");
    }
    const QString wordLists = QStringLiteral("Word lists (*.txt *)");
    const QString listsFolder = QDir(lists.path()).canonicalPath();
    const QString savesFolder = QDir(saves.path()).canonicalPath();
    SystemDialogs dialogs;
    const auto load = [&] {
        return dialogs.openFileName(nullptr, QStringLiteral("Load Dictionary"), wordlists::filters());
    };
    const auto save = [&] {
        return dialogs.saveFileName(nullptr, QStringLiteral("Save Output"), QStringLiteral("Text (*.txt)"),
                                    savesFolder);
    };
    const auto cancel = [](QFileDialog* dialog) { dialog->reject(); };
    QString answer;

    openAndAnswer(
        load,
        [&](QFileDialog* dialog) {
            dialog->setDirectory(listsFolder);
            // The user takes the word lists' folder out of the sidebar.
            dialog->setSidebarUrls({});
            QTest::qWait(100);
            chooseAnyFile(dialog, QStringLiteral("notes.md"));
        },
        &answer);
    EXPECT_EQ(QFileInfo(answer).canonicalFilePath(), QDir(listsFolder).filePath(QStringLiteral("notes.md")));

    Opened again = openAndAnswer(load, cancel, &answer);
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_EQ(again.folder, listsFolder);
    EXPECT_EQ(again.filter, wordLists);
    EXPECT_EQ(again.name, QString());
    EXPECT_EQ(again.chosen, QStringList());
    EXPECT_EQ(again.shown, QStringList({"list.txt", "words"}));
    EXPECT_EQ(again.sidebar.contains(QUrl::fromLocalFile(kDict)), QDir(kDict).exists());

    Opened saving = openAndAnswer(
        save, [](QFileDialog* dialog) { chooseAnyFile(dialog, QStringLiteral("out.txt")); }, &answer);
    EXPECT_EQ(saving.folder, savesFolder);
    EXPECT_EQ(saving.name, QString());
    EXPECT_EQ(answer, QDir(savesFolder).filePath(QStringLiteral("out.txt")));

    // The save dialog was left in its folder, where Load Dictionary's opens next.
    again = openAndAnswer(load, cancel, &answer);
    EXPECT_EQ(again.folder, savesFolder);
    EXPECT_EQ(again.filter, wordLists);
    EXPECT_EQ(again.name, QString());

    // Saving again starts in the folder asked for, with no name typed.
    const Opened savingAgain = openAndAnswer(
        save,
        [&](QFileDialog* dialog) {
            dialog->setDirectory(listsFolder);
            QTest::qWait(50);
            dialog->reject();
        },
        &answer);
    EXPECT_EQ(savingAgain.folder, savesFolder);
    EXPECT_EQ(savingAgain.name, QString());
    EXPECT_TRUE(answer.isEmpty());
}

} // namespace
