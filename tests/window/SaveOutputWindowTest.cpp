#include "SaveOutput.h"
#include "WindowFixture.h"

#include <engine/Engine.h>
#include <engine/FileReplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> splitLines(const QByteArray& bytes)
{
    std::vector<std::string> lines;
    if (bytes.isEmpty())
        return lines;
    const std::string text = bytes.toStdString();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// Every arrangement of distinct letters in the order the arrangement search makes them: for
// letters typed in ascending order, that is lexicographic order.
std::vector<std::string> firstArrangements(std::string letters, std::size_t count)
{
    std::vector<std::string> words;
    std::sort(letters.begin(), letters.end());
    do {
        if (words.size() == count)
            break;
        words.push_back(letters);
    } while (std::next_permutation(letters.begin(), letters.end()));
    return words;
}

QByteArray joined(const std::vector<std::string>& words)
{
    QByteArray text;
    for (const std::string& word : words) {
        if (!text.isEmpty())
            text += "\r\n";
        text += QByteArray::fromStdString(word);
    }
    return text;
}

class SaveOutputWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dialogs.saveAnswer = dir.filePath("words.txt");
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        for (const RecordingDialogs::Warning& warning : dialogs.warnings)
            ADD_FAILURE() << "unexpected warning: " << warning.text.toStdString();
        WindowTest::TearDown();
    }

    void type(const QString& letters)
    {
        auto* input = find<QLineEdit>("txtInput");
        ASSERT_TRUE(input);
        input->clear();
        typeInto(input, letters);
    }
    QByteArray save()
    {
        const std::size_t before = dialogs.saveRequests.size();
        click("btnSaveOutput");
        EXPECT_EQ(dialogs.saveRequests.size(), before + 1) << "Save Output asked for a file";
        QFile file(dialogs.saveAnswer);
        if (!file.open(QIODevice::ReadOnly))
            return "<no file>";
        return file.readAll();
    }

    QTemporaryDir dir;
};

TEST_F(SaveOutputWindowTest, SavesTheWordsOfTheRun)
{
    type("abc");
    click("btnFind");
    // Nothing but the words, CR LF between them and none after the last.
    EXPECT_EQ(save(), joined(firstArrangements("abc", 6)));
    EXPECT_EQ(save(), joined(firstArrangements("abc", 6))) << "saving again";
}

TEST_F(SaveOutputWindowTest, AStoppedRunSavesOnlyTheWordsRecordedBeforeTheStop)
{
    const std::string letters = "abcdefghij"; // millions of words: the run is still going when Stop comes
    bool stopClicked = false;
    type(QString::fromStdString(letters));
    QTimer::singleShot(0, window.get(), [&] {
        stopClicked = true;
        click("btnStop");
    });
    click("btnFind");
    ASSERT_TRUE(stopClicked);

    const std::vector<std::string> saved = splitLines(save());
    const std::size_t recorded = static_cast<std::size_t>(engine().lngFound);
    ASSERT_GT(recorded, 0u);
    ASSERT_LT(recorded, 3628800u) << "the run was not stopped early";
    EXPECT_EQ(saved.size(), recorded);
    EXPECT_EQ(saved, firstArrangements(letters, recorded));
}

TEST_F(SaveOutputWindowTest, AnagramOutputOffStillSavesEveryWord)
{
    auto* textOutput = find<QCheckBox>("chkTextOutput");
    ASSERT_TRUE(textOutput);
    ASSERT_TRUE(textOutput->isChecked());
    click("chkTextOutput");
    ASSERT_FALSE(textOutput->isChecked());

    type("abcd");
    click("btnFind");
    EXPECT_TRUE(output().isEmpty()) << "the words were not shown";
    EXPECT_EQ(splitLines(save()), firstArrangements("abcd", 24));
}

TEST_F(SaveOutputWindowTest, WithNoWordRecordedTheFileIsEmpty)
{
    // An older file of that name is replaced, not left as it was.
    QFile old(dialogs.saveAnswer);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older save");
    old.close();

    EXPECT_EQ(save(), QByteArray()) << "before any run";

    type("abc");
    click("btnFind");
    ASSERT_FALSE(save().isEmpty());
    click("btnReset");
    EXPECT_EQ(save(), QByteArray()) << "after Reset";
}

TEST_F(SaveOutputWindowTest, ASpellCheckRunSavesTheDictionaryWordsItFound)
{
    // Every letter begins a line, as a word list must; the words of "tea" stand among others.
    std::vector<std::string> dictionary;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        dictionary.push_back(std::string(1, letter) + "zz");
    for (const char* word : {"ate", "eat", "eta", "tae", "tea", "tee", "tease", "at"})
        dictionary.push_back(word);
    std::stable_sort(dictionary.begin(), dictionary.end(),
                     [](const std::string& a, const std::string& b) { return a.front() < b.front(); });
    const QString dictionaryPath = dir.filePath("words-list.txt");
    QFile list(dictionaryPath);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(joined(dictionary) + "\r\n");
    list.close();

    dialogs.openAnswer = dictionaryPath;
    click("btnLoadDict");
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().lngDictWords == static_cast<int>(dictionary.size()); }))
        << "the word list did not load";

    const std::string input = "tea";
    click("chkSpell");
    type(QString::fromStdString(input));
    click("btnFind");

    // The same-length words that are arrangements of the input's letters, in list order.
    std::string sortedInput = input;
    std::sort(sortedInput.begin(), sortedInput.end());
    std::vector<std::string> expected;
    for (std::string word : dictionary) {
        const std::string original = word;
        std::sort(word.begin(), word.end());
        if (word == sortedInput)
            expected.push_back(original);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(save(), joined(expected));
}

class SaveWhileBusyTest;

// Something the user does while a save is being written.
struct BusyCase
{
    const char* name;
    std::function<void(SaveWhileBusyTest&)> act;
};

void PrintTo(const BusyCase& row, std::ostream* os)
{
    *os << row.name;
}

class SaveWhileBusyTest : public SaveOutputWindowTest, public ::testing::WithParamInterface<BusyCase>
{
public:
    using SaveOutputWindowTest::click;
    using SaveOutputWindowTest::type;
    std::unique_ptr<frmMain>& theWindow() { return window; }
};

// The window goes on answering while the file is written, and whatever the user does meanwhile,
// the file holds the words of the run as they stood when Save Output was chosen; closing the
// window waits for the file.
TEST_P(SaveWhileBusyTest, TheFileHoldsTheWordsOfTheMomentSaveWasChosen)
{
    const std::string letters = "abcdefghij";
    type(QString::fromStdString(letters));
    click("btnFind");
    ASSERT_EQ(engine().lngFound, 3628800);
    QByteArray expected;
    expected.reserve(43545598);
    std::string word = letters;
    do {
        if (!expected.isEmpty())
            expected += "\r\n";
        expected += QByteArray::fromStdString(word);
    } while (std::next_permutation(word.begin(), word.end()));

    QSignalSpy finished(window.get(), &frmMain::finished);
    bool duringSave = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // A replacement of the file has begun: the words are being written right now.
        if (quilbex::FileReplacement::pending() != 1)
            return;
        user.stop();
        duringSave = true;
        GetParam().act(*this);
    });
    user.start();
    const std::size_t before = dialogs.saveRequests.size();
    click("btnSaveOutput");
    ASSERT_EQ(dialogs.saveRequests.size(), before + 1);
    user.stop();
    EXPECT_TRUE(duringSave) << "nothing happened during the save";

    QFile file(dialogs.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == expected) << "the file holds other words";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"words.txt"});
    if (std::string(GetParam().name) == "close") {
        EXPECT_EQ(finished.count(), 1) << "the program may end once the file is written";
    }
}

INSTANTIATE_TEST_SUITE_P(SaveOutput, SaveWhileBusyTest,
                         ::testing::Values(BusyCase{"reset", [](SaveWhileBusyTest& test) { test.click("btnReset"); }},
                                           BusyCase{"findWithNewLetters",
                                                    [](SaveWhileBusyTest& test) {
                                                        test.type("xyz");
                                                        test.click("btnFind");
                                                        EXPECT_EQ(test.theWindow()->engine().lngFound, 6);
                                                    }},
                                           BusyCase{"close",
                                                    [](SaveWhileBusyTest& test) { test.theWindow()->close(); }}),
                         [](const ::testing::TestParamInfo<BusyCase>& row) { return std::string(row.param.name); });

// Save A of a long run is still being written when the user resets, runs again and saves B to the
// same file; B finishes first. A, finishing last, must not bring its older words back.
TEST_F(SaveOutputWindowTest, ALaterSaveOfTheSameFileWins)
{
    type("abcdefghij");
    click("btnFind");
    ASSERT_EQ(engine().lngFound, 3628800);
    bool savedB = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (quilbex::FileReplacement::pending() != 1)
            return;
        user.stop();
        click("btnReset");
        type("xyz");
        click("btnFind");
        click("btnSaveOutput"); // B, inside A's save
        savedB = true;
    });
    user.start();
    click("btnSaveOutput"); // A
    user.stop();
    ASSERT_TRUE(savedB) << "B was not chosen while A was being written";
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);
    QFile file(dialogs.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), joined(firstArrangements("xyz", 6))) << "B's words, saved last, stay";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"words.txt"});
}

// The progress of a long save shows while the user goes on typing: it never takes the keyboard,
// so Space, Enter (Find) and Esc (Reset) keep their meaning in the main window and the save runs
// on to its end.
TEST_F(SaveOutputWindowTest, TheProgressNeverTakesTheKeyboard)
{
    type("abcdefghij");
    click("btnFind");
    ASSERT_EQ(engine().lngFound, 3628800);
    setSaveProgressDelay(std::chrono::milliseconds(0));
    bool pressed = false;
    int seen = 0;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* progress = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "saveProgress" && w->isVisible())
                progress = w;
        }
        // The user types on a moment after the progress appeared.
        if (!progress || quilbex::FileReplacement::pending() != 1 || ++seen < 5)
            return;
        user.stop();
        pressed = true;
        // The keyboard stays where it was: with Save Output, just clicked, in the main window.
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("btnSaveOutput"));
        // The user goes back to the input box and types on.
        find<QLineEdit>("txtInput")->setFocus();
        const int runsBefore = engine().lngFound;
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            ASSERT_TRUE(target);
            QTest::keyClick(target, key);
            if (key == Qt::Key_Return) {
                EXPECT_EQ(engine().lngFound, runsBefore) << "Enter ran Find Anagrams again";
            }
        }
        EXPECT_EQ(engine().lngFound, 0) << "Esc reset the results";
    });
    user.start();
    click("btnSaveOutput");
    user.stop();
    setSaveProgressDelay(std::chrono::milliseconds(500));
    ASSERT_TRUE(pressed) << "the progress never showed";
    QFile file(dialogs.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 43545598) << "the save was not carried through";
}

// Cancel, clicked in the progress window, stops the save, and the user is told so.
TEST_F(SaveOutputWindowTest, ACancelledSaveSaysSo)
{
    type("abcdefghij");
    click("btnFind");
    setSaveProgressDelay(std::chrono::milliseconds(0));
    bool clicked = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* cancel = w->findChild<QPushButton*>("cancelSave");
            if (w->objectName() == "saveProgress" && w->isVisible() && cancel) {
                user.stop();
                EXPECT_EQ(cancel->focusPolicy(), Qt::NoFocus) << "Space or Enter could press it";
                QTest::mouseClick(cancel, Qt::LeftButton);
                clicked = true;
            }
        }
    });
    user.start();
    click("btnSaveOutput");
    user.stop();
    setSaveProgressDelay(std::chrono::milliseconds(500));
    ASSERT_TRUE(clicked);
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_TRUE(dialogs.warnings[0].text.contains("cancelled")) << dialogs.warnings[0].text.toStdString();
    EXPECT_TRUE(dialogs.warnings[0].text.contains(QDir::toNativeSeparators(dialogs.saveAnswer)));
    dialogs.warnings.clear();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing was saved";
}

} // namespace
