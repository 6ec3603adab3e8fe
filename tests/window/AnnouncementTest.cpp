#include "WindowFixture.h"

#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// What a screen reader would hear: each time the window's notification object comes into view,
// its name. (Qt sends accessibility events only to a running accessibility bridge, which the
// offscreen platform has not; the AT-SPI test follows them to the bus.)
class Listener : public QObject
{
public:
    std::vector<QString> heard;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            heard.push_back(QAccessible::queryAccessibleInterface(watched)->text(QAccessible::Name));
        return false;
    }
};

class AnnouncementTest : public WindowTest
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        WindowTest::SetUp();
        QWidget* announcer = find("announcer");
        ASSERT_TRUE(announcer);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announcer);
        ASSERT_TRUE(accessible);
        ASSERT_EQ(accessible->role(), QAccessible::Notification);
        // Never drawn: it changes nothing of the window's look.
        EXPECT_TRUE(announcer->size().isEmpty());
        announcer->installEventFilter(&listener);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    Listener listener;
    std::vector<QString>& announced = listener.heard;
};

using Heard = std::vector<QString>;

// Once at the end, however many statistics ticks and passes the run made.
TEST_F(AnnouncementTest, ARunTellsItsOutcomeOnceWhenItEnds)
{
    QTest::keyClicks(find("txtInput"), "tea");
    click("btnFind");
    EXPECT_EQ(announced, Heard({"6 words found"}));

    announced.clear();
    find<QLineEdit>("txtInput")->setText("abcdefg");
    int passes = 0;
    atEachPass([&] {
        ++passes;
        if (passes == 5) {
            EXPECT_TRUE(announced.empty()) << "announced during the run";
        }
        return !engine().isRunning();
    });
    click("btnFind");
    EXPECT_GT(passes, 5);
    EXPECT_EQ(announced, Heard({"5,040 words found"}));

    announced.clear();
    find<QLineEdit>("txtInput")->setText("a");
    click("btnFind");
    EXPECT_EQ(announced, Heard({"1 word found"}));
}

// Find during a run starts it over: the one announcement comes when the run that ends does.
TEST_F(AnnouncementTest, FindDuringARunAnnouncesOnlyTheEnd)
{
    find<QLineEdit>("txtInput")->setText("abcdefghij");
    bool pressed = false;
    atEachPass([&] {
        if (!pressed) {
            find<QLineEdit>("txtInput")->setText("tea");
            click("btnFind");
            pressed = true;
        }
        return pressed;
    });
    click("btnFind");
    EXPECT_EQ(announced, Heard({"6 words found"}));
}

TEST_F(AnnouncementTest, ALoadAndASaveTellTheirOutcomes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile list(dir.filePath("words"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    for (int i = 0; i < 1234; ++i)
        list.write(QByteArray::number(i).replace('0', 'a').replace('1', 'b') + "x\n");
    list.close();
    dialogs.openAnswer = list.fileName();
    click("btnLoadDict");
    EXPECT_EQ(announced, Heard({"Dictionary loaded: 1,234 words"}));

    announced.clear();
    QTest::keyClicks(find("txtInput"), "tea");
    click("btnFind");
    dialogs.saveAnswer = dir.filePath("x.txt");
    click("btnSaveOutput");
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.size() == 2; }));
    EXPECT_EQ(announced, Heard({"6 words found", "Saved 6 words to x.txt"}));
}

// A failure is told by its warning, which a screen reader reads as a dialog; nothing else.
TEST_F(AnnouncementTest, FailuresAndCancelledDialogsAnnounceNothing)
{
    QTemporaryDir dir;
    dialogs.openAnswer = dir.filePath("missing");
    click("btnLoadDict");
    dialogs.openAnswer.clear();
    click("btnLoadDict");
    QTest::keyClicks(find("txtInput"), "tea");
    click("btnFind");
    announced.clear();
    dialogs.saveAnswer = dir.filePath("no/such/folder/x.txt");
    click("btnSaveOutput");
    dialogs.saveAnswer.clear();
    click("btnSaveOutput");
    QTest::qWait(50);
    EXPECT_EQ(dialogs.warnings.size(), 2u);
    EXPECT_TRUE(announced.empty()) << announced.front().toStdString();
}

} // namespace
