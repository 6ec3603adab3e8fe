#include "TextBoxes.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

using InputLimitTest = WindowTest;

QString repeated(const QString& piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

struct InputCase
{
    const char* name;
    QString before; // already in the box, cursor at cursorAt
    int cursorAt;
    enum { Type, Paste, ProgramSet } how;
    QString entered;
    QString expected;
};

// Ten characters, a character being a code point: an 11th is refused when typed, and a paste or
// a text set by the program is cut off after the tenth. Control characters in a paste are dropped.
TEST_F(InputLimitTest, HoldsAtMostTenCharacters)
{
    const QString e = QStringLiteral("\u00e9");
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const InputCase cases[] = {
        {"eleventhTypedLetter", "", 0, InputCase::Type, "abcdefghijk", "abcdefghij"},
        {"eleventhTypedAccented", "", 0, InputCase::Type, repeated(e, 11), repeated(e, 10)},
        {"eleventhTypedEmoji", "", 0, InputCase::Type, repeated(smile, 11), repeated(smile, 10)},
        {"emojiFitsAsOneCharacter", "abcdefghi", 9, InputCase::Type, smile, "abcdefghi" + smile},
        {"typedIntoTheMiddleOfAFullBox", "abcdefghij", 3, InputCase::Type, "X", "abcdefghij"},
        {"pasteCutOff", "", 0, InputCase::Paste, "abcdefghijklmn", "abcdefghij"},
        {"pasteIntoTheMiddleKeepsTheEnd", "abcdefghi", 3, InputCase::Paste, "XYZ", "abcXdefghi"},
        {"pasteOfEmojiCutOff", "abcdefgh", 8, InputCase::Paste, repeated(smile, 3), "abcdefgh" + repeated(smile, 2)},
        {"pasteOfAccentedCutOff", "", 0, InputCase::Paste, repeated(e, 12), repeated(e, 10)},
        {"pasteDropsControlCharacters", "", 0, InputCase::Paste, QString("ab") + QChar(0) + "c\td\r\ne\x7f" + smile,
         "abcde" + smile},
        {"pasteOfControlsIntoTheMiddle", "abcd", 2, InputCase::Paste, QString("X") + QChar(1) + "Y", "abXYcd"},
        {"controlsDoNotCountTowardsTheLimit", "abcdefgh", 8, InputCase::Paste, QString("\n\n\nXYZ"), "abcdefghXY"},
        {"programSetCutOff", "", 0, InputCase::ProgramSet, "abcdefghijkl", "abcdefghij"},
        {"programSetEmojiCutOff", "", 0, InputCase::ProgramSet, repeated(smile, 12), repeated(smile, 10)},
    };
    auto* input = find<QLineEdit>("txtInput");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        input->clear();
        typeInto(input, row.before);
        input->setCursorPosition(static_cast<int>(QStringView(row.before).first(row.cursorAt).size()));
        switch (row.how) {
        case InputCase::Type:
            typeInto(input, row.entered);
            break;
        case InputCase::Paste:
            QGuiApplication::clipboard()->setText(row.entered);
            QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
            break;
        case InputCase::ProgramSet:
            input->setText(row.entered);
            break;
        }
        EXPECT_EQ(input->text(), row.expected);
        // The engine counts what the box holds.
        EXPECT_EQ(engine().txtInput.Text.get(), row.expected.toStdString());
        EXPECT_EQ(engine().txtInput.Text.length(), static_cast<std::size_t>(row.expected.toUcs4().size()));
    }
}

TEST_F(InputLimitTest, PotentialWordsFollowTheTyping)
{
    auto* input = find<QLineEdit>("txtInput");
    const char* shown[] = {"1", "2", "6", "24"};
    const char* letters[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClicks(input, letters[i]);
        EXPECT_EQ(caption("lblPotential"), shown[i]) << "after " << i + 1 << " letters";
    }
    click("chkShort");
    EXPECT_EQ(caption("lblPotential"), "64");
    click("chkShort");
    EXPECT_EQ(caption("lblPotential"), "24");

    QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_EQ(caption("lblPotential"), "6");
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Delete);
    EXPECT_EQ(caption("lblPotential"), "0");

    // Two emoji are two characters.
    typeInto(input, QString::fromUcs4(U"\U0001F600\U0001F601"));
    EXPECT_EQ(caption("lblPotential"), "2");
}

using OutputLimitTest = WindowTest;

// 1000 words of eight letters and a line break fill the box's 10000 characters exactly; the run
// then drops the last line break, and later words are still recorded.
TEST_F(OutputLimitTest, ShowsWhatFitsInTenThousandCharacters)
{
    QTest::keyClicks(find("txtInput"), "abcdefgh");
    click("btnFind");
    const auto words = engine().strFound.words();
    ASSERT_EQ(words.size(), 40320u);
    const QStringList lines = outputLines();
    ASSERT_EQ(lines.size(), 1000);
    for (int i : {0, 1, 500, 999})
        EXPECT_EQ(lines[i].toStdString(), words[static_cast<std::size_t>(i)]) << "line " << i;
    // The box shows the engine's text with its CR LF as line breaks.
    EXPECT_EQ(output().replace(u'\n', QLatin1String("\r\n")).toStdString(), engine().txtOutput.Text.get());
    EXPECT_EQ(engine().txtOutput.Text.length(), 9998u);
}

// The user may type or paste into the output box too; a line break counts two characters there.
TEST_F(OutputLimitTest, UserEditsAreCutAtTheLimitAndReachTheEngineWithCrLf)
{
    auto* box = find<QPlainTextEdit>("txtOutput");
    QGuiApplication::clipboard()->setText("one\ntwo");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(output(), "one\ntwo");
    EXPECT_EQ(engine().txtOutput.Text.get(), "one\r\ntwo");

    // Fill to 9998 characters with a run, then paste at the end.
    QTest::keyClicks(find("txtInput"), "abcdefgh");
    click("btnFind");
    ASSERT_EQ(engine().txtOutput.Text.length(), 9998u);
    const std::string full = engine().txtOutput.Text.get();
    struct
    {
        const char* name;
        QString pasted;
        std::string added;
    } rows[] = {
        {"twoLettersFit", "xyz", "xy"},
        {"lineBreakNeedsTwo", "x\ny", "x"},
        {"lineBreakFitsExactly", "\nyz", "\r\n"},
        {"emojiIsOne", QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600"), "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Setting the box's text is an edit like any other: it reaches the engine.
        box->setPlainText(QString::fromStdString(full).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        box->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(row.pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(engine().txtOutput.Text.get(), full + row.added);
        EXPECT_LE(engine().txtOutput.Text.length(), 10000u);
    }
    // Once full, a typed letter is refused.
    box->setPlainText(QString::fromStdString(full).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "ab");
    QTest::keyClicks(box, "c");
    EXPECT_EQ(engine().txtOutput.Text.get(), full + "ab");
}

// What the engine drops from the end of its text leaves the box, no more: a line break, an emoji
// and a letter with a combining accent are one step of the cursor each but more than one unit.
TEST(OutputBoxCut, RemovesExactlyWhatWasDroppedFromTheEnd)
{
    const struct
    {
        const char* name;
        std::string before;
        std::string after;
    } rows[] = {
        {"letters", "abcdef", "abc"},
        {"lineBreak", "one\r\ntwo\r\n", "one\r\n"},
        {"emoji",
         "ab\xF0\x9F\x98\x80"
         "c",
         "a"},
        {"emojiKept",
         "a\xF0\x9F\x98\x80"
         "bc",
         "a\xF0\x9F\x98\x80"},
        {"combiningAccent", "abe\xCC\x81x", "ab"},
        {"everything", "one\r\ntwo", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OutputBox box(10000);
        box.setHolderText(row.before);
        box.setHolderText(row.after);
        EXPECT_EQ(box.toPlainText(), textboxes::toDisplay(row.after));
        EXPECT_EQ(box.holderText(), row.after);
    }
}

} // namespace
