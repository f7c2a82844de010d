// Mouse input through the GUI manager: activation, hit testing, focus, rollover, dragging.
#include <gtest/gtest.h>

#include "gui/dialog.h"
#include "tests/gui/gui_test_support.h"

using namespace kestrova_test;
using Tamrik::CGUI;

namespace {

using GUIInput = ProbeTest;

// Each activation and each deactivation is logged, but the two activations register the listeners
// only once, so one press gives one gain and one down. After switching off, fired events reach no
// window and do not move the cursor, and the focus stays where the press left it.
TEST_F(GUIInput, SetActiveRegistersTheListenersOnceAndLogsEveryCall)
{
    gui.SetActive(true);
    gui.SetActive(true);
    EXPECT_TRUE(gui.GetActive());
    Probe* w = Add("w", nullptr, 0, 0, 800, 600);
    system.FireMouseButtonDown(0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"w:gain", "w:down"}));
    gui.SetActive(false);
    gui.SetActive(false);
    system.FireMouseButtonUp(0);
    system.FireMouseMove(5, 5);
    EXPECT_TRUE(Take().empty());
    // The five-pixel move fired while switched off would have changed this x, so it is still 320.
    EXPECT_EQ(gui.cursor.points[0].x, 320);
    EXPECT_EQ(gui.focusedWindow, w);
    std::string line = "\r\n\r\nvoid CGUI::SetActive(bool status) is invoked!\r\n\r\n";
    EXPECT_EQ(Log(), line + line + line + line);
}

TEST_F(GUIInput, TheFrontWindowUnderThePointOwnsItAndInsideItTheDeepestThenLatestIsHit)
{
    Probe* back = Add("back", nullptr, 0, 0, 100, 100);
    Probe* under = Add("under", back, 10, 10, 20, 20); // hidden by the front window
    Add("beside", back, 60, 60, 20, 20);
    Probe* front = Add("front", nullptr, 0, 0, 50, 50);
    Probe* early = Add("early", front, 0, 30, 20, 20);
    Add("late", front, 10, 40, 20, 10);
    // deep sits at (0,0) inside early, which is at (0,30), so (2,32) reaches it.
    Add("deep", early, 0, 0, 5, 5);
    struct Point {
        int x, y;
        const char* hit;
    };
    auto hits = [&](std::initializer_list<Point> points) {
        for (const Point& p : points) {
            MoveTo(p.x, p.y);
            CGUI::CWindow* hit = gui.HitTest();
            EXPECT_EQ(hit ? static_cast<Probe*>(hit)->name : "-", p.hit) << p.x << "," << p.y;
        }
    };
    hits({{15, 15, "front"}, {50, 50, "front"}, {51, 50, "back"}, {65, 65, "beside"}, {15, 45, "late"},
          {2, 32, "deep"}, {8, 32, "early"}, {101, 0, "-"}});
    // A hidden window hides its children as well, so (15,45) falls through late to back.
    front->visible = false;
    hits({{15, 15, "under"}, {15, 45, "back"}});
    under->visible = false;
    hits({{15, 15, "back"}});
    // under is visible again but its parent is not, so nothing is hit.
    back->visible = false;
    under->visible = true;
    hits({{15, 15, "-"}, {65, 65, "-"}});
}

// Eight same-sized windows are stacked, so only the front one of Windows() is ever hit.
TEST_F(GUIInput, ThroughManyBringForwardsTheHitTestFollowsTheListsOrder)
{
    std::vector<Probe*> overlapping;
    for (int i = 0; i < 8; ++i)
        overlapping.push_back(Add("w" + std::to_string(i), nullptr, 0, 0, 50, 50));
    // A hit test that finds nothing looks at every entry of the front order.
    auto missUnits = [&] {
        MoveTo(700, 500);
        Tamrik::CSystem::WorkScope work(&system);
        // Units are counted only inside a WorkScope, so the span spent is read before and after
        // the hit test.
        const uint64_t before = system.vm->UnitsLeft();
        EXPECT_EQ(gui.HitTest(), nullptr);
        return before - system.vm->UnitsLeft();
    };
    const uint64_t fresh = missUnits();
    MoveTo(10, 10);
    // Far more bring-forwards than windows: the stale entries they leave are swept again and again.
    uint32_t x = 1;
    for (int k = 0; k < 200; ++k) {
        // This fixed linear congruential step makes the sequence of windows brought forward the
        // same on every run.
        x = x * 1103515245u + 12345u;
        Probe* w = overlapping[(x >> 16) % overlapping.size()];
        gui.BringToFront(w);
        ASSERT_EQ(gui.Windows().back(), w);
        ASSERT_EQ(gui.HitTest(), w);
    }
    // After 200 bring-forwards a miss costs less than twice what it cost at the start, so the
    // front order does not keep growing with them.
    EXPECT_LT(missUnits(), 2 * fresh);
    MoveTo(10, 10);
    // Hidden one by one from the front, each window gives way to the one behind it in the list.
    const std::vector<CGUI::CWindow*> frontToBack(gui.Windows().rbegin(), gui.Windows().rend());
    for (CGUI::CWindow* w : frontToBack) {
        EXPECT_EQ(gui.HitTest(), w);
        w->visible = false;
    }
    EXPECT_EQ(gui.HitTest(), nullptr);
}

TEST_F(GUIInput, APressMovesTheFocusAlongBothChainsAndBringsTheWindowToTheFront)
{
    Probe* dialog = Add("dialog", nullptr, 0, 0, 200, 200);
    Probe* a = Add("a", dialog, 10, 10, 20, 20);
    Add("b", dialog, 100, 10, 20, 20);
    Probe* other = Add("other", nullptr, 300, 0, 50, 50);
    ASSERT_EQ(gui.Windows().back(), other);

    // The events of a press (or, with up, a release) at (x, y), past those of getting there.
    auto pressAt = [&](int x, int y, bool up = false) {
        MoveTo(x, y);
        Take();
        up ? gui.HandleMouseButtonUp(0, 0) : gui.HandleMouseButtonDown(0, 0);
        return Take();
    };
    // The focus gain runs from the pressed child up to its ancestor before the press itself
    // arrives, and the press brings dialog in front of other.
    EXPECT_EQ(pressAt(15, 15), (std::vector<std::string>{"a:gain", "dialog:gain", "a:down"}));
    EXPECT_EQ(gui.Windows().back(), dialog);
    EXPECT_EQ(gui.focusedWindow, a);

    gui.HandleMouseButtonDown(1, 0); // the focused window again: only the press
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:down"}));

    // dialog loses the focus and then gains it again even though a and b share it as their
    // ancestor.
    EXPECT_EQ(pressAt(105, 15), (std::vector<std::string>{"a:lose", "dialog:lose", "b:gain", "dialog:gain", "b:down"}));

    // Up over another window sends nothing.
    EXPECT_TRUE(pressAt(15, 15, true).empty());

    // A press on empty space only takes the focus away.
    EXPECT_EQ(pressAt(500, 500), (std::vector<std::string>{"b:lose", "dialog:lose"}));
    EXPECT_EQ(gui.focusedWindow, nullptr);
    // A press on empty space leaves the front order as it was.
    EXPECT_EQ(gui.Windows().back(), dialog);
}

TEST_F(GUIInput, MovingSendsMoveThenRolloverAndZeroMovesStillArrive)
{
    Add("a", nullptr, 0, 0, 100, 100);
    Add("b", nullptr, 200, 0, 100, 100);
    MoveTo(50, 50);
    // The cursor starts at (320,320), so MoveTo(50,50) arrives as a move of 50 - 320 = -270 on
    // each axis, followed by the enter.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:move-270,-270", "a:enter"}));
    gui.HandleMouseMove(0, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:move0,0"}));
    // x goes from 50 to 210, which is inside b (200..300). The move goes to b before a gets its
    // leave and b its enter.
    gui.HandleMouseMove(160, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:move160,0", "a:leave", "b:enter"}));
    gui.HandleMouseMove(200, 0);
    // x = 410 is past b, so only a leave is sent and nothing stays under the cursor.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:leave"}));
    EXPECT_EQ(gui.windowUnderCursor, nullptr);
}

TEST_F(GUIInput, TheCursorHotSpotStaysInsideTheMainWindow)
{
    MoveTo(0, 5);
    gui.HandleMouseMove(-10, 0);
    EXPECT_EQ(gui.cursor.points[0].x, 0);
    EXPECT_EQ(gui.cursor.points[0].y, 5);
    MoveTo(790, 5);
    // 790 + 30 and 5 + 1000 are clamped to the 800x600 main window. The cursor's far corner,
    // points[2], stays 32 pixels past the hot spot, outside that window.
    gui.HandleMouseMove(30, 1000);
    EXPECT_EQ(gui.cursor.points[0].x, 800);
    EXPECT_EQ(gui.cursor.points[0].y, 600);
    EXPECT_EQ(gui.cursor.points[2].x, 832);
    EXPECT_EQ(gui.cursor.points[2].y, 632);
    // Even the extreme deltas end at the edges: x at 0 and y at 600.
    gui.HandleMouseMove(INT32_MIN, INT32_MAX);
    EXPECT_EQ(gui.cursor.points[0].x, 0);
    EXPECT_EQ(gui.cursor.points[0].y, 600);
}

TEST_F(GUIInput, DraggingMovesTheWindowWithItsChildrenUntilTheButtonGoesUp)
{
    Probe* w = Add("w", nullptr, 0, 0, 100, 100);
    Probe* c = Add("c", w, 10, 10, 10, 10);
    Add("x", nullptr, 150, 150, 100, 100);
    w->draggable = true;
    MoveTo(50, 50);
    gui.HandleMouseButtonDown(0, 0);
    Take();
    gui.HandleMouseMove(5, 3);
    // w now spans (105,103) to (205,203). With the cursor at (155,153), x is under it too, yet
    // only drag events reach w.
    gui.HandleMouseMove(100, 100); // over x: no rollover while dragging
    EXPECT_EQ(Take(), (std::vector<std::string>{"w:drag5,3", "w:drag100,100"}));
    // Rects read left, top, right, bottom. 0 + 5 + 100 = 105 and 0 + 3 + 100 = 103, and the child
    // at offset 10 follows to 115 and 113.
    EXPECT_EQ(RectOf(w), (Rect{105, 103, 205, 203}));
    EXPECT_EQ(RectOf(c), (Rect{115, 113, 125, 123}));
    gui.HandleMouseButtonUp(0, 0); // the dragged window is under the cursor
    EXPECT_EQ(Take(), (std::vector<std::string>{"w:up"}));
    EXPECT_FALSE(gui.dragging);
    // The pressed window came to the front over x; it is still the window under the cursor.
    gui.HandleMouseMove(1, 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"w:move1,1"}));
}

TEST_F(GUIInput, SwitchingTheGUIOffEndsADragSoTheWindowStaysPutWhenItComesBack)
{
    gui.SetActive(true);
    Probe* w = Add("w", nullptr, 0, 0, 100, 100);
    w->draggable = true;
    MoveTo(50, 50);
    system.FireMouseButtonDown(0);
    system.FireMouseMove(5, 3);
    // Switching off ends the drag, so after switching back on the next move arrives as a plain
    // move and w stays at (5,3).
    gui.SetActive(false); // F10 with the button still held
    gui.SetActive(true);
    Take();
    system.FireMouseMove(10, 10);
    EXPECT_EQ(RectOf(w), (Rect{5, 3, 105, 103}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"w:move10,10"}));
}

TEST_F(GUIInput, APressOnADraggableDialogsCaptionDragsTheDialogButOnTheBodyItDoesNot)
{
    Build(R"(<gui><dialog name="d" visible="true" draggable="true" position="100x100" size="200x150"/></gui>)");
    auto* d = dynamic_cast<CGUI::CDialog*>(Window("d"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tray->texture, Tamrik::GUI_TEXTURE_DIALOG_TRAY_ACTIVE);
    // (150,200) is on the dialog's body, below its caption tray.
    MoveTo(150, 200);
    gui.HandleMouseButtonDown(0, 0);
    EXPECT_FALSE(gui.dragging);
    gui.HandleMouseButtonUp(0, 0);
    MoveTo(150, 110);
    gui.HandleMouseButtonDown(0, 0);
    EXPECT_EQ(gui.focusedWindow, d->tray);
    EXPECT_TRUE(gui.dragging);
    gui.HandleMouseMove(-20, 7);
    // The dialog, its 24-pixel tray and its 2-pixel right frame all move by (-20,7).
    EXPECT_EQ(RectOf(d), (Rect{80, 107, 280, 257}));
    EXPECT_EQ(RectOf(d->tray), (Rect{80, 107, 280, 131}));
    EXPECT_EQ(RectOf(d->rightFrame), (Rect{278, 131, 280, 255}));
}

} // namespace
