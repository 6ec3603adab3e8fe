// The window as a desktop user meets it: colour schemes, where the focus goes, tooltips.

#include "Layout.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark scheme as Fusion-based desktops give it: light text on dark grounds.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(35, 35, 35));
    p.setColor(QPalette::Mid, QColor(90, 90, 90));
    return p;
}

// The colour of the darkest pixel of an image, which on a light ground is the text's.
QColor darkest(const QImage& image)
{
    QColor result = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (luminance(c) < luminance(result))
                result = c;
        }
    }
    return result;
}

class DarkSchemeTest : public WindowTest
{
protected:
    void SetUp() override
    {
        before = QApplication::palette();
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        QApplication::setPalette(before);
    }
    QPalette before;
};

// Switched while the window is open, as a desktop does when the user picks another scheme, and
// in place before a second window opens.
TEST_F(DarkSchemeTest, LightGreyAreasKeepReadableText)
{
    const QColor grey(192, 192, 192);
    QApplication::setPalette(darkPalette());
    frmMain second(dialogs, [this] { return clock; });
    second.show();
    for (frmMain* w : {window.get(), &second}) {
        SCOPED_TRACE(w == &second ? "opened under the dark scheme" : "switched while open");
        auto* out = w->findChild<QPlainTextEdit*>("txtOutput");
        auto* label = w->findChild<QLabel*>("Label3");
        ASSERT_TRUE(out && label);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QPalette o = out->palette();
            EXPECT_EQ(o.color(group, QPalette::Base), grey);
            EXPECT_GE(contrast(o.color(group, QPalette::Base), o.color(group, QPalette::Text)), 4.5);
            EXPECT_GE(contrast(o.color(group, QPalette::Highlight), o.color(group, QPalette::HighlightedText)), 4.5);
            const QPalette l = label->palette();
            EXPECT_EQ(l.color(group, QPalette::Window), grey);
            EXPECT_GE(contrast(l.color(group, QPalette::Window), l.color(group, QPalette::WindowText)), 4.5);
        }

        // And drawn so: the darkest pixel is the text's, the lightest the ground's.
        const QImage drawnLabel = label->grab().toImage();
        EXPECT_EQ(drawnLabel.pixelColor(drawnLabel.width() - 1, drawnLabel.height() - 1), grey);
        EXPECT_GE(contrast(darkest(drawnLabel), grey), 4.5);
        out->setPlainText(QStringLiteral("abc\nacb\nbac"));
        const QImage drawnBox = out->viewport()->grab().toImage();
        EXPECT_GE(contrast(darkest(drawnBox), grey), 4.5);
    }
}

using FocusTest = WindowTest;

// Load Dictionary is disabled while it loads, which sends the focus on to Save Output; the
// next Enter must not open the Save dialog.
TEST_F(FocusTest, ComesBackToLoadDictionaryAfterALoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("words.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 2000; ++i)
        file.write("word\n");
    file.close();

    window->host().setInterval(WindowHost::Clock::duration::zero());
    bool movedAway = false;
    atEachPass([&] {
        if (engine().isLoading() && QApplication::focusWidget() != find("btnLoadDict"))
            movedAway = true;
        return !engine().isLoading() && movedAway;
    });
    dialogs.openAnswer = path;
    click("btnLoadDict");
    ASSERT_EQ(caption("lblNumDictWords"), "2000");
    EXPECT_TRUE(movedAway) << "the focus never left the disabled button, so this shows nothing";
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "btnLoadDict");

    dialogs.openAnswer.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialogs.saveRequests.empty()) << "Enter opened Save Output";
    EXPECT_EQ(dialogs.openRequests.size(), 2u);
}

// A run disables Spell Check and Allow Shorter Words; Space afterwards must tick the box that had
// the focus, not Statistics.
TEST_F(FocusTest, ComesBackToTheCheckBoxARunStartedFrom)
{
    for (const char* name : {"chkSpell", "chkShort"}) {
        SCOPED_TRACE(name);
        auto* input = find<QLineEdit>("txtInput");
        input->setText("abcdefg");
        auto* box = find<QCheckBox>(name);
        box->setFocus();
        const Qt::CheckState stateBefore = box->checkState();
        bool movedAway = false;
        atEachPass([&] {
            if (engine().isRunning() && QApplication::focusWidget() != box)
                movedAway = true;
            return !engine().isRunning() && movedAway;
        });
        QTest::keyClick(box, Qt::Key_Return); // Enter is Find Anagrams wherever the focus is
        ASSERT_FALSE(engine().isRunning());
        EXPECT_TRUE(movedAway);
        ASSERT_EQ(QApplication::focusWidget(), box);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_NE(box->checkState(), stateBefore);
        EXPECT_EQ(find<QCheckBox>("chkStats")->checkState(), Qt::Checked) << "Space reached Statistics";
        QTest::keyClick(box, Qt::Key_Space);
        ASSERT_EQ(box->checkState(), stateBefore);
    }
}

// The user may move the focus during a run; its end leaves it where the user put it.
TEST_F(FocusTest, StaysWhereTheUserMovedItDuringARun)
{
    find<QLineEdit>("txtInput")->setText("abcdefg");
    auto* box = find<QCheckBox>("chkShort");
    box->setFocus();
    bool moved = false;
    atEachPass([&] {
        if (engine().isRunning() && !moved) {
            find("btnStop")->setFocus(Qt::MouseFocusReason);
            moved = true;
        }
        return moved && !engine().isRunning();
    });
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(moved);
    EXPECT_EQ(QApplication::focusWidget(), find("btnStop"));
}

TEST_F(FocusTest, TabLeavesTheOutputBoxWhichStaysEditable)
{
    auto* out = find<QPlainTextEdit>("txtOutput");
    out->setFocus();
    typeInto(out, "ab");
    QTest::keyClick(out, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), find("txtInput"));
    out->setFocus();
    QTest::keyClick(out, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), find("btnReset"));
    EXPECT_EQ(output(), "ab") << "a tab went into the box";
    EXPECT_EQ(engine().txtOutput.Text.get(), "ab");
}

TEST(Tooltips, EveryControlHasOneAndValueLabelsAreDescribed)
{
    RecordingDialogs dialogs;
    frmMain window(dialogs);
    for (const layout::Control& c : layout::controls()) {
        SCOPED_TRACE(c.name);
        const QWidget* w = window.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->toolTip().isEmpty());
        if (c.kind == layout::Kind::ValueLabel || c.kind == layout::Kind::OutputBox) {
            EXPECT_FALSE(w->accessibleDescription().isEmpty());
        }
    }
    const QString output = window.findChild<QWidget*>("txtOutput")->accessibleDescription();
    EXPECT_TRUE(output.contains("first 10,000 characters")) << output.toStdString();
    EXPECT_TRUE(output.contains("Save Output writes every word found")) << output.toStdString();
}

} // namespace
