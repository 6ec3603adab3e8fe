// A word list dropped anywhere on the window loads as Load Dictionary loads a named file.

#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class DropTest : public WindowTest
{
protected:
    QString writeWords(const QString& name, int count)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < count; ++i)
            file.write("tea\n");
        return path;
    }

    // What a file manager offers when files are dragged: their addresses, also as plain text.
    static std::unique_ptr<QMimeData> files(const QList<QUrl>& urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        QStringList text;
        for (const QUrl& url : urls)
            text += url.toString();
        data->setText(text.join(u'\n'));
        return data;
    }

    // The widget a drop lands on: the text boxes' own, else the control; Qt hands the events on to
    // whichever of its containers takes drops.
    QWidget* target(const char* name)
    {
        QWidget* w = find(name);
        if (auto* box = qobject_cast<QPlainTextEdit*>(w))
            return box->viewport();
        return w;
    }

    // Drags data over the middle of the target and lets go; true when the window took the drop.
    bool drop(QWidget* on, const QMimeData& data)
    {
        const QPoint at = on->rect().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &dropped);
        return dropped.isAccepted();
    }

    // Whatever a drop might change.
    struct Seen
    {
        QString dictionaryWords;
        QString input;
        QString output;
        std::size_t warnings;
        bool operator==(const Seen&) const = default;
    };
    Seen seen() const
    {
        return {caption("lblNumDictWords"), find<QLineEdit>("txtInput")->text(), output(), dialogs.warnings.size()};
    }

    QTemporaryDir dir;
};

TEST_F(DropTest, OneFileLoadsWhereverItIsDropped)
{
    const char* targets[] = {"Label8", "lblFound", "btnFind", "Frame3", "chkSpell", "txtInput", "txtOutput"};
    int words = 10;
    for (const char* name : targets) {
        SCOPED_TRACE(name);
        ++words;
        const QString path = writeWords(QStringLiteral("%1.txt").arg(name), words);
        const auto data = files({QUrl::fromLocalFile(path)});
        ASSERT_TRUE(drop(target(name), *data));
        ASSERT_TRUE(QTest::qWaitFor([&] { return caption("lblNumDictWords") == QString::number(words); }));
        EXPECT_TRUE(find<QLineEdit>("txtInput")->text().isEmpty()) << "the address went into the input box";
        EXPECT_TRUE(output().isEmpty()) << "the address went into the output box";
        EXPECT_TRUE(dialogs.warnings.empty());
        EXPECT_TRUE(dialogs.openRequests.empty()) << "a drop needs no dialog";
    }
    // The words are the dictionary's: Spell Check finds them.
    QTest::keyClicks(find("txtInput"), "eat");
    click("chkSpell");
    click("btnFind");
    EXPECT_EQ(outputLines().size(), words);
}

// Whatever Load Dictionary says of a name, a drop of that file says too, and the old dictionary
// stays when it fails.
TEST_F(DropTest, FailsAsLoadDictionaryWithThatName)
{
    const QString good = writeWords("good.txt", 5);
    window->loadDictionaryFile(good);
    ASSERT_EQ(caption("lblNumDictWords"), "5");
    const QString paths[] = {dir.path(), dir.filePath("missing.txt")};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        dialogs.warnings.clear();
        window->loadDictionaryFile(path);
        ASSERT_EQ(dialogs.warnings.size(), 1u);
        const RecordingDialogs::Warning byName = dialogs.warnings.front();
        ASSERT_EQ(caption("lblNumDictWords"), "5");

        dialogs.warnings.clear();
        const auto data = files({QUrl::fromLocalFile(path)});
        ASSERT_TRUE(drop(target("Label3"), *data));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.warnings.empty(); }));
        EXPECT_EQ(dialogs.warnings.front().title, byName.title);
        EXPECT_EQ(dialogs.warnings.front().text, byName.text);
        EXPECT_EQ(caption("lblNumDictWords"), "5");
    }
}

TEST_F(DropTest, RefusesSeveralFilesAndOtherAddresses)
{
    const QString one = writeWords("one.txt", 3);
    const QString two = writeWords("two.txt", 4);
    const struct
    {
        const char* what;
        QList<QUrl> urls;
    } rows[] = {{"two files", {QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)}},
                {"a web address", {QUrl("https://example.org/words.txt")}},
                {"a remote file", {QUrl("sftp://host/words.txt")}}};
    for (const auto& row : rows) {
        for (const char* name : {"Label8", "txtInput", "txtOutput"}) {
            SCOPED_TRACE(std::string(row.what) + " on " + name);
            const Seen before = seen();
            const auto data = files(row.urls);
            EXPECT_FALSE(drop(target(name), *data));
            QTest::qWait(20);
            EXPECT_EQ(seen(), before);
        }
    }
}

TEST_F(DropTest, RefusedDuringARunAndDuringALoad)
{
    const QString words = writeWords("words.txt", 3000);
    const auto data = files({QUrl::fromLocalFile(writeWords("other.txt", 7))});

    // During a run: ten letters with shorter words take long enough to stop at will.
    find<QLineEdit>("txtInput")->setText("abcdefghij");
    click("chkShort");
    int tries = 0;
    bool refused = true;
    QString dictionaryDuring;
    atEachPass([&] {
        if (!engine().isRunning())
            return false;
        dictionaryDuring = caption("lblNumDictWords");
        for (const char* name : {"Label8", "txtInput", "txtOutput"})
            refused = refused && !drop(target(name), *data);
        if (++tries == 3)
            click("btnStop");
        return tries == 3;
    });
    click("btnFind");
    EXPECT_EQ(tries, 3);
    EXPECT_TRUE(refused);
    QTest::qWait(20);
    EXPECT_EQ(caption("lblNumDictWords"), "0");
    EXPECT_EQ(find<QLineEdit>("txtInput")->text(), "abcdefghij");

    // During a load.
    tries = 0;
    atEachPass([&] {
        if (!engine().isLoading())
            return false;
        for (const char* name : {"Label8", "txtInput", "txtOutput"})
            refused = refused && !drop(target(name), *data);
        return ++tries == 3;
    });
    dialogs.openAnswer = words;
    click("btnLoadDict");
    EXPECT_EQ(tries, 3);
    EXPECT_TRUE(refused);
    QTest::qWait(20);
    EXPECT_EQ(caption("lblNumDictWords"), "3000") << "a file dropped during the load replaced it";
}

// Text that is not a file goes into a text box as a paste would, limits included.
TEST_F(DropTest, PlainTextGoesIntoATextBoxUpToItsLimit)
{
    QMimeData text;
    text.setText("abcdefghijklmnop");
    auto* input = find<QLineEdit>("txtInput");
    ASSERT_TRUE(drop(input, text));
    EXPECT_EQ(input->text(), "abcdefghij");
    EXPECT_EQ(caption("lblPotential"), "3628800");
    EXPECT_EQ(caption("lblNumDictWords"), "0");

    QMimeData many;
    many.setText(QString(10005, u'x'));
    ASSERT_TRUE(drop(target("txtOutput"), many));
    EXPECT_EQ(output(), QString(10000, u'x'));
    EXPECT_EQ(engine().txtOutput.Text.get(), std::string(10000, 'x'));
}

} // namespace
