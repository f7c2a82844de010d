// Windows and widgets: visibility notifications, dialog geometry and skins, checked states.
#include <gtest/gtest.h>

#include "gui/check_box.h"
#include "gui/dialog.h"
#include "gui/radio_button.h"
#include "tests/gui/gui_test_support.h"

using namespace kestrova_test;
using Tamrik::CGUI;

namespace {

using Widgets = GUITest;

// Each child made visible reports its gain before w and top do, so events run from the deepest
// window up, and each gain is preceded by the focused window other losing.
TEST_F(ProbeTest, ShowingAWindowNotifiesItsSubtreeDeepestFirst)
{
    Probe* other = Add("other", nullptr, 0, 0, 10, 10);
    Probe* top = Add("top", nullptr, 0, 0, 10, 10);
    Probe* w = Add("w", top, 0, 0, 10, 10);
    for (const char* name : {"a", "b", "c", "d"})
        Add(name, w, 0, 0, 10, 10);
    // Making other the focused window makes it report a loss before every gain, and the first
    // Take() drains what was logged while building.
    gui.focusedWindow = other;
    Take();
    w->SetVisible(true);
    std::vector<std::string> expected;
    for (std::string c : {"a", "b", "c", "d"})
        expected.insert(expected.end(), {"other:lose", c + ":gain", "w:gain", "top:gain"});
    expected.insert(expected.end(), {"other:lose", "w:gain", "top:gain"});
    EXPECT_EQ(Take(), expected);
    // Only parentless windows sit in the GUI's list, in the order they were added, and the focus
    // stays on other.
    EXPECT_EQ(gui.Windows(), (std::list<CGUI::CWindow*>{other, top}));
    EXPECT_EQ(gui.focusedWindow, other);

    // With no focused window, hiding b logs no other:lose; the loss still climbs to w and top, yet
    // w stays visible.
    gui.focusedWindow = nullptr;
    w->children[1]->SetVisible(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:lose", "w:lose", "top:lose"}));
    EXPECT_FALSE(w->children[1]->visible);
    EXPECT_TRUE(w->visible);
}

TEST_F(Widgets, ADialogSizesItsCaptionAndFramesAndSwitchesSkinsWithTheFocus)
{
    CGUI::CDialog d(&gui);
    d.SetSize(300, 200);
    // The tray takes the top 24 rows, the 2-wide side frames run from 24 down to 198, and the
    // 2-row bottom frame takes the rest of the 300 x 200.
    EXPECT_EQ(RectOf(&d), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(RectOf(d.tray), (Rect{0, 0, 300, 24}));
    EXPECT_EQ(RectOf(d.leftFrame), (Rect{0, 24, 2, 198}));
    EXPECT_EQ(RectOf(d.rightFrame), (Rect{298, 24, 300, 198}));
    EXPECT_EQ(RectOf(d.bottomFrame), (Rect{0, 198, 300, 200}));
    // Gaining focus gives the tray texture 8 and the frames 10, losing it gives 9 and 11.
    d.OnGainFocus(0, 0);
    EXPECT_EQ(d.tray->texture, 8);
    EXPECT_EQ(d.leftFrame->texture, 10);
    d.OnLoseFocus(0, 0);
    EXPECT_EQ(d.tray->texture, 9);
    EXPECT_EQ(d.rightFrame->texture, 11);
    // The colour goes to the tray, while the dialog's own blue component stays 255.
    d.SetTextColor(1, 2, 3);
    EXPECT_EQ(d.tray->textColor[2], 3);
    EXPECT_EQ(d.textColor[2], 255);
}

TEST_F(Widgets, ACheckBoxTogglesOnButtonUpAndItsSkinFollowsCursorAndState)
{
    Build(R"(<gui><checkbox name="c" visible="true" position="10x10"/></gui>)");
    auto* c = As<CGUI::CCheckBox>("c");
    ASSERT_NE(c, nullptr);
    // Textures read 13 unchecked and 14 checked with the cursor away, 15 unchecked and 16 checked
    // with it over the box; 15,15 lies inside the box placed at 10,10.
    EXPECT_EQ(c->texture, 13);
    ClickAt(15, 15);
    EXPECT_TRUE(c->IsChecked());
    EXPECT_EQ(c->texture, 16);
    MoveTo(100, 100);
    EXPECT_EQ(c->texture, 14);
    ClickAt(15, 15);
    EXPECT_FALSE(c->IsChecked());
    EXPECT_EQ(c->texture, 15);
}

TEST_F(Widgets, OneRadioButtonOfAParentStaysCheckedAndTheGroupReportsItsPosition)
{
    // Indices count every child of the group: label 0, a 1, b 2, check box x 3, c 4;
    // GetCheckedIndex gives -1 while none is checked.
    Build(R"(<gui><radiobuttongroup name="g" visible="true" size="200x20">
        <label visible="true"/>
        <radiobutton name="a" position="20x0" visible="true"/>
        <radiobutton name="b" position="40x0" visible="true"/>
        <checkbox name="x" position="60x0" visible="true"/>
        <radiobutton name="c" position="80x0" visible="true"/>
    </radiobuttongroup>
    <radiobuttongroup name="h" position="0x100" visible="true" size="200x20">
        <radiobutton name="d" position="0x0" visible="true"/>
        <radiobutton name="e" position="20x0" visible="true"/>
    </radiobuttongroup></gui>)");
    auto* g = As<CGUI::CRadioButtonGroup>("g");
    auto* a = As<CGUI::CRadioButton>("a");
    auto* b = As<CGUI::CRadioButton>("b");
    auto* c = As<CGUI::CRadioButton>("c");
    auto* x = As<CGUI::CCheckBox>("x");
    ASSERT_TRUE(g && a && b && c && x);
    EXPECT_EQ(g->GetCheckedIndex(), -1);
    // The point 42,5 falls on b, placed at 40,0; it shows 20 while checked under the cursor and 17
    // once unchecked away from it.
    ClickAt(42, 5);
    EXPECT_EQ(g->GetCheckedIndex(), 2);
    EXPECT_EQ(b->texture, 20);
    ClickAt(62, 5);
    EXPECT_TRUE(x->checked);
    // Checking c unchecks b but leaves the check box x alone.
    ClickAt(82, 5);
    EXPECT_EQ(g->GetCheckedIndex(), 4);
    EXPECT_FALSE(b->checked);
    EXPECT_EQ(b->texture, 17);
    EXPECT_TRUE(x->checked);
    ClickAt(82, 5); // a checked one stays checked
    EXPECT_TRUE(c->checked);
    MoveTo(300, 300);
    // Checked with the cursor away, c shows 18.
    EXPECT_EQ(c->texture, 18);
    ClickAt(22, 5);
    EXPECT_EQ(g->GetCheckedIndex(), 1);

    // The group's first child checked, then the next.
    auto* h = As<CGUI::CRadioButtonGroup>("h");
    auto* d = As<CGUI::CRadioButton>("d");
    ASSERT_TRUE(h && d);
    // In group h, at 0,100, checking e after d unchecks d, giving index 1.
    ClickAt(2, 105);
    ClickAt(22, 105);
    EXPECT_EQ(h->GetCheckedIndex(), 1);
    EXPECT_FALSE(d->checked);
}

} // namespace
