#include "WindowFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>

#include <functional>
#include <vector>

namespace {

struct Way
{
    const char* name;
    std::function<void(QCheckBox*)> change;
};

class CheckBoxTest : public WindowTest
{
protected:
    // Every way a box can change: each must reach the engine exactly as a click does.
    std::vector<Way> ways()
    {
        return {
            {"mouse click", [this](QCheckBox* box) { click(qPrintable(box->objectName())); }},
            {"Space",
             [](QCheckBox* box) {
                 box->setFocus();
                 QTest::keyClick(box, Qt::Key_Space);
             }},
            {"assistive Toggle",
             [](QCheckBox* box) {
                 QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
                 ASSERT_TRUE(accessible && accessible->actionInterface());
                 const QString toggle = QAccessibleActionInterface::toggleAction();
                 ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(toggle));
                 accessible->actionInterface()->doAction(toggle);
             }},
            {"setChecked", [](QCheckBox* box) { box->setChecked(!box->isChecked()); }},
            {"toggle", [](QCheckBox* box) { box->toggle(); }},
        };
    }
};

TEST_F(CheckBoxTest, EveryWayOfTickingAllowShorterWordsReachesTheEngine)
{
    QTest::keyClicks(find("txtInput"), "abc");
    auto* box = find<QCheckBox>("chkShort");
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        ASSERT_FALSE(box->isChecked());
        way.change(box);
        ASSERT_TRUE(box->isChecked());
        EXPECT_TRUE(engine().blnShort);
        EXPECT_EQ(caption("lblPotential"), "15");
        way.change(box);
        ASSERT_FALSE(box->isChecked());
        EXPECT_FALSE(engine().blnShort);
        EXPECT_EQ(caption("lblPotential"), "6");
    }
    // And the next run follows the box.
    box->setChecked(true);
    click("btnFind");
    EXPECT_EQ(caption("lblFound"), "15");
}

TEST_F(CheckBoxTest, EveryWayOfUntickingStatisticsReachesTheEngine)
{
    auto* box = find<QCheckBox>("chkStats");
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(box->isChecked());
        way.change(box);
        ASSERT_FALSE(box->isChecked());
        // The value a run reads, and what the box's handler set at once.
        EXPECT_EQ(engine().chkStats.Value.get(), quilbex::CheckState::Unchecked);
        EXPECT_FALSE(engine().blnStats);
        way.change(box);
        EXPECT_EQ(engine().chkStats.Value.get(), quilbex::CheckState::Checked);
        EXPECT_TRUE(engine().blnStats);
    }
}

// A mouse click changes the value and clicks the box: its handler runs once, not once for each.
TEST_F(CheckBoxTest, AMouseClickRunsTheHandlerOnce)
{
    QTest::keyClicks(find("txtInput"), "abc");
    const std::uint64_t before = engine().lblPotential.Caption.revision();
    click("chkShort");
    EXPECT_EQ(engine().lblPotential.Caption.revision(), before + 1);
    EXPECT_EQ(caption("lblPotential"), "15");
}

// Spell Check and Anagram Output have no handler of their own, but a run reads their values.
TEST_F(CheckBoxTest, ARunReadsBoxesChangedFromCode)
{
    QTest::keyClicks(find("txtInput"), "abc");
    find<QCheckBox>("chkTextOutput")->setChecked(false);
    click("btnFind");
    EXPECT_TRUE(output().isEmpty());
    EXPECT_EQ(caption("lblFound"), "6");
}

} // namespace
