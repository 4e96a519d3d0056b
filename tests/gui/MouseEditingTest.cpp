// Mouse editing in the running program with the input simulator: a
// rectangle drawn with the rectangle command, scaled by a corner and by an
// edge with Ctrl, rotated with angle snap, saved and read back by qeltool;
// a polygon drawn by clicks and ended by a double-click; the rubber band
// drawn into the view while it is dragged; wheel zoom with the raster at
// the new zoom as a fresh drawing makes it; a box dragged into a table cell;
// the drawing tools chosen by their buttons on the Tools bar; undo, redo,
// save and new chosen from the menu; the menu items and buttons greyed
// while they cannot act.
#include "app/BandLayout.h"
#include "app/view/DocumentEditCommands.h"
#include "app/view/ViewSettings.h"
#include "gui/GuiAppTest.h"
#include "model/content/table/Table.h"
#include "model/core/FolderGlobals.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProjectPages.h"
#include "ui/dialogs/TipsDialog.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewMouse.h"
#include "ui/frame/XuToolBar.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gui {
namespace {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadiansPerSnappedDegree = 0.0174533;

// Notches of the wheel through the X server: button 4 away from the user,
// 5 towards.
void Wheel(unsigned button, int notches) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (int k = 0; k < notches; ++k) {
        XTestFakeButtonEvent(display, button, True, 0);
        XTestFakeButtonEvent(display, button, False, 0);
    }
    XFlush(display);
    XCloseDisplay(display);
}

// The number after `"key":` in the record of `qeltool dump` that follows
// `anchor`.
double DumpNumber(const std::string& dump, const std::string& anchor, const std::string& key) {
    const size_t start = dump.find(anchor);
    if (start == std::string::npos)
        return NAN;
    const size_t at = dump.find("\"" + key + "\":", start);
    if (at == std::string::npos)
        return NAN;
    return std::strtod(dump.c_str() + at + key.size() + 3, nullptr);
}

std::string RunDump(const std::string& project) {
    const std::string command = std::string(QELTOOL_PATH) + " dump '" + project + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, read);
        pclose(pipe);
    }
    return output;
}

using MouseEditingTestBase = GuiAppTest;

class MouseEditingTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        m_project = SaveOnePageProject("mouse.qel", RECT{0, 0, 1000, 1000}, m_fill);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({m_project}));
        Frame()->SetSize(900, 700);
        RunFor(300);
        ASSERT_NE(View(), nullptr);
        View()->Core().SetScale(1.0);
        View()->Core().SetDisplayFlags(kViewShowBorder);
        m_simulator.MouseMove(ScreenPoint(View(), wxPoint(600, 500)));
        RunFor(80);
    }
    void TearDown() override {
        // The edits are the test's: no save question on closing.
        if (View() && View()->GetDocument())
            View()->GetDocument()->SetModifiedFlag(FALSE);
        MouseEditingTestBase::TearDown();
    }
    CQELView* View() { return Frame() ? Frame()->GetView() : nullptr; }
    CEditModes& Modes() { return View()->Mouse().Modes(); }
    wxPoint Screen(POINT page) {
        const POINT device = View()->Core().LogicalToDevice(page);
        return ScreenPoint(View(), wxPoint(device.x, device.y));
    }
    void Command(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        View()->GetEventHandler()->ProcessEvent(event);
        RunFor(50);
    }
    // A drag with the left button from `from` to `to` in `steps` moves.
    void Drag(POINT from, POINT to, int steps = 5, int modifiers = 0) {
        m_simulator.MouseMove(Screen(from));
        RunFor(60);
        if (modifiers)
            m_simulator.KeyDown(0, modifiers);
        m_simulator.MouseDown();
        RunFor(60);
        for (int step = 1; step <= steps; ++step) {
            m_simulator.MouseMove(Screen(POINT{from.x + (to.x - from.x) * step / steps,
                                               from.y + (to.y - from.y) * step / steps}));
            RunFor(30);
        }
        m_simulator.MouseUp();
        RunFor(60);
        if (modifiers)
            m_simulator.KeyUp(0, modifiers);
        // Each drag starts far from the last press: the view's own
        // double-click test lets it through.
        ASSERT_TRUE(RunUntil([this] { return Modes().GetEditMode() == kModeObjectEdit; }));
    }
    // The page point nearest to `near` where the current object's handle
    // test answers `kind` (and `handle`, when not negative).
    POINT FindHandle(POINT near, int kind, int handle) {
        CDocumentEditCommands& commands = View()->Mouse().Commands();
        const DWORD mask = View()->Core().GetHandleMask();
        const int style = 6 + ((mask & 0x8) ? 0x20 : 0) + int((mask & 0x300) >> 5);
        for (int radius = 0; radius <= 30; ++radius)
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    if (std::abs(dx) != radius && std::abs(dy) != radius)
                        continue;
                    const POINT page{near.x + dx, near.y + dy};
                    int found = -1;
                    if (commands.HitTestCurrentHandles(page, style, &found) == kind &&
                        (handle < 0 || found == handle))
                        return page;
                }
        ADD_FAILURE() << "no handle of kind " << kind << " near " << near.x << "," << near.y
                      << " with the mask 0x" << std::hex << mask;
        return near;
    }
    bool StatusShows(const char* text) {
        wxStatusBar* bar = Frame()->GetStatusBar();
        for (int pane = 0; bar && pane < bar->GetFieldsCount(); ++pane)
            if (bar->GetStatusText(pane).Contains(text))
                return true;
        return false;
    }

    std::function<void(CQELScene*)> m_fill;
    std::string m_project;
    wxUIActionSimulator m_simulator;
};

TEST_F(MouseEditingTest, DrawScaleRotateAndSaveARectangle) {
    CViewCore& core = View()->Core();
    // Both layouts: a layout of its own turns rotation off.
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    Command(22819);
    ASSERT_EQ(Modes().GetEditMode(), kModeNewRectangle);
    Drag(POINT{200, 200}, POINT{400, 300});
    CQELObject* box = CQELDoc::CurrentObject();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetGeometry(), nullptr);
    EXPECT_EQ(box->GetGeometry()->GetKind(), CQELGeometry::kKindRect);
    RECT bounds = box->GetBoundRect();
    EXPECT_NEAR(bounds.left, 200, 1);
    EXPECT_NEAR(bounds.top, 200, 1);
    EXPECT_NEAR(bounds.right, 400, 1);
    EXPECT_NEAR(bounds.bottom, 300, 1);

    // The bottom-right corner, right by half the width and down a little:
    // both sides take the larger factor, the top left stays. In both
    // layouts a shape's size changes rather than its scale.
    POINT corners[4];
    box->GetCornerPoints(corners);
    const POINT corner = FindHandle(corners[2], kHitScale, 2);
    Drag(corner, POINT{corner.x + 100, corner.y + 10});
    bounds = box->GetBoundRect();
    EXPECT_NEAR(bounds.left, 200, 1);
    EXPECT_NEAR(bounds.top, 200, 1);
    EXPECT_NEAR(bounds.right - bounds.left, 300, 1);
    EXPECT_NEAR(bounds.bottom - bounds.top, 150, 1);

    // The right edge with Ctrl keeps the aspect as well: half the width
    // again on both sides.
    box->GetCornerPoints(corners);
    const POINT rightEdge{corners[1].x, (corners[1].y + corners[2].y) / 2};
    const POINT edge = FindHandle(rightEdge, kHitScale, -1);
    Drag(edge, POINT{edge.x + 150, edge.y}, 5, wxMOD_CONTROL);
    bounds = box->GetBoundRect();
    EXPECT_NEAR(bounds.right - bounds.left, 450, 1);
    EXPECT_NEAR(bounds.bottom - bounds.top, 225, 1);
    // Without Ctrl an edge changes its own side only.
    box->GetCornerPoints(corners);
    const POINT bottomEdge{(corners[2].x + corners[3].x) / 2, corners[2].y};
    const POINT lower = FindHandle(bottomEdge, kHitScale, -1);
    Drag(lower, POINT{lower.x, lower.y + 45});
    bounds = box->GetBoundRect();
    EXPECT_NEAR(bounds.right - bounds.left, 450, 1);
    EXPECT_NEAR(bounds.bottom - bounds.top, 270, 1);

    // A rotation handle turned by 46 degrees around the origin with snap
    // on at spacing 20: 3-degree steps give 45.
    core.SetGridSpacing(20);
    core.SetDisplayFlags(core.GetDisplayFlags() | kViewSnapToGrid);
    POINT outer[4];
    box->GetHandleFrame(corners, outer);
    const POINT grab = FindHandle(outer[2], kHitRotate, -1);
    double originX = 0, originY = 0;
    box->GetOriginViewPoint(originX, originY);
    const double radius = std::hypot(grab.x - originX, grab.y - originY);
    const double start = std::atan2(grab.y - originY, grab.x - originX);
    m_simulator.MouseMove(Screen(grab));
    RunFor(60);
    m_simulator.MouseDown();
    RunFor(60);
    EXPECT_EQ(Modes().GetHitKind(), kHitRotate);
    for (int step = 1; step <= 8; ++step) {
        const double angle = start + (46.0 * kPi / 180.0) * step / 8;
        m_simulator.MouseMove(Screen(POINT{LONG(std::lround(originX + radius * std::cos(angle))),
                                           LONG(std::lround(originY + radius * std::sin(angle)))}));
        RunFor(30);
    }
    m_simulator.MouseUp();
    ASSERT_TRUE(RunUntil([this] { return Modes().GetEditMode() == kModeObjectEdit; }));
    const double rotation = box->GetLayoutTransform().rot;
    // Degrees go back to radians by the view's factor 0.0174533.
    EXPECT_NEAR(rotation, 45.0 * kRadiansPerSnappedDegree, 1e-12);

    // Saved and read back by qeltool: the numbers the mouse made.
    double x = 0, y = 0;
    box->GetPosition(x, y);
    const std::string saved = m_world->Path("saved.qel");
    ASSERT_TRUE(View()->GetDocument()->OnSaveDocument(saved.c_str()));
    const std::string dump = RunDump(saved);
    const std::string anchor = "\"name\":\"" + std::string(box->GetName()) + "\",\"geometry\"";
    ASSERT_NE(dump.find(anchor), std::string::npos) << dump.substr(0, 400);
    EXPECT_DOUBLE_EQ(DumpNumber(dump, anchor, "scaleX"), 1.0);
    EXPECT_DOUBLE_EQ(DumpNumber(dump, anchor, "scaleY"), 1.0);
    EXPECT_DOUBLE_EQ(DumpNumber(dump, anchor, "scaleX"), box->GetLayoutTransform().scx);
    EXPECT_DOUBLE_EQ(DumpNumber(dump, anchor, "scaleY"), box->GetLayoutTransform().scy);
    EXPECT_NEAR(DumpNumber(dump, anchor, "rotation"), 45.0 * kRadiansPerSnappedDegree, 1e-12);
    EXPECT_NEAR(DumpNumber(dump, anchor, "x"), x, 1e-9);
    EXPECT_NEAR(DumpNumber(dump, anchor, "y"), y, 1e-9);
    // The rectangle's geometry holds the size the handles gave.
    const std::string geometry = "\"name\":\"" + std::string(box->GetGeometry()->GetName()) + "\"";
    EXPECT_NEAR(DumpNumber(dump, geometry, "right") - DumpNumber(dump, geometry, "left"), 450, 1);
    EXPECT_NEAR(DumpNumber(dump, geometry, "bottom") - DumpNumber(dump, geometry, "top"), 270, 1);
}

// A button sends its command to the frame; the view's tools must still
// reach the view, and the shape then drawn is made.
TEST_F(MouseEditingTest, TheToolsBarsButtonsChooseTheDrawingTool) {
    struct Case {
        int command;
        int mode;
        int kind;
    };
    const Case cases[] = {
        {22819, kModeNewRectangle, CQELGeometry::kKindRect},
        {22820, kModeNewEllipse, CQELGeometry::kKindEllipse},
    };
    CXuToolBar* tools = Frame()->Bar(kToolsBarId);
    ASSERT_NE(tools, nullptr);
    int left = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const wxRect button = tools->GetToolRect(CXuToolBar::ToolIdOf(c.command));
        ASSERT_FALSE(button.IsEmpty());
        m_simulator.MouseMove(ScreenPoint(tools, button.GetPosition() + button.GetSize() / 2));
        RunFor(60);
        m_simulator.MouseClick();
        RunFor(100);
        EXPECT_EQ(Modes().GetEditMode(), c.mode);
        Drag(POINT{left, 200}, POINT{left + 100, 260});
        CQELObject* shape = CQELDoc::CurrentObject();
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->GetGeometry(), nullptr);
        EXPECT_EQ(shape->GetGeometry()->GetKind(), c.kind);
        EXPECT_NEAR(shape->GetBoundRect().left, left, 1);
        left += 200;
    }
}

// The menu sends its commands to the frame: those of the document reach it.
TEST_F(MouseEditingTest, UndoRedoSaveAndNewFromTheMenuReachTheDocument) {
    auto menu = [this](int command) {
        wxCommandEvent event(wxEVT_MENU, MenuItemId(command));
        event.SetEventObject(Frame()->GetMenuBar()->GetMenu(0));
        Frame()->GetEventHandler()->ProcessEvent(event);
        RunFor(50);
    };
    auto objectsSaved = [this] { return DumpNumber(RunDump(m_project), "\"counts\"", "objects"); };
    const double before = objectsSaved();
    Command(22819);
    Drag(POINT{200, 200}, POINT{300, 260});
    CQELScene* page = GetCurrentScene();
    ASSERT_NE(page, nullptr);
    const int drawn = page->GetUsedCount();
    struct Step {
        int command;
        int objectsOnPage; // relative to the page with the drawn rectangle
    };
    for (const Step& step : {Step{kCmdUndo, -1}, Step{kCmdRedo, 0}}) {
        SCOPED_TRACE(step.command);
        menu(step.command);
        EXPECT_EQ(page->GetUsedCount(), drawn + step.objectsOnPage);
    }
    menu(kCmdFileSave);
    EXPECT_EQ(objectsSaved(), before + 1);
    // Saved, New asks nothing and starts a blank project.
    menu(kCmdFileNew);
    ASSERT_NE(GetCurrentScene(), nullptr);
    EXPECT_LT(GetCurrentScene()->GetUsedCount(), drawn);
    EXPECT_FALSE(View()->GetDocument()->IsModified());
}

// A menu item's or button's state is asked of the frame: the document and
// the view answer it, so what cannot act is greyed.
TEST_F(MouseEditingTest, MenuItemsAndButtonsAreGreyedUntilASelectionLetsThemAct) {
    wxMenuBar* menus = Frame()->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    struct Item {
        int command;
        bool onMenu;
        int bar; // 0: on no bar
        bool beforeSelection;
        bool afterDrawing;
    };
    const Item items[] = {
        {kCmdCut, true, kEditBarId, false, true},
        {kCmdCopy, true, kEditBarId, false, true},
        {kCmdDelete, true, kEditBarId, false, true},
        {kCmdUndo, true, kEditBarId, false, true},
        {kCmdRedo, true, kEditBarId, false, false},
        {kCmdGroup, false, kArrangeBarId, false, true},
        {kCmdUngroup, false, kArrangeBarId, false, false},
        {kCmdToFront, false, kArrangeBarId, false, true},
        {kCmdRectangle, false, kToolsBarId, true, true},
        {kCmdFileSave, true, kFileBarId, true, true},
    };
    auto check = [&](bool drawn) {
        Frame()->DoMenuUpdates();
        for (int bar : {kEditBarId, kArrangeBarId, kToolsBarId, kFileBarId})
            Frame()->Bar(bar)->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
        for (const Item& item : items) {
            SCOPED_TRACE(item.command);
            const bool expected = drawn ? item.afterDrawing : item.beforeSelection;
            const char* when = drawn ? "with the drawn rectangle" : "before a selection";
            if (item.onMenu) {
                wxMenuItem* entry = menus->FindItem(MenuItemId(item.command));
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->IsEnabled(), expected) << "menu item " << when;
            }
            CXuToolBar* bar = Frame()->Bar(item.bar);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->GetToolEnabled(CXuToolBar::ToolIdOf(item.command)), expected)
                << "button " << when;
        }
    };
    check(false);
    Command(22819);
    Drag(POINT{200, 200}, POINT{300, 260});
    ASSERT_NE(CQELDoc::CurrentObject(), nullptr);
    check(true);
    // What was copied can be pasted: the menu asks the clipboard.
    wxCommandEvent copy(wxEVT_MENU, MenuItemId(kCmdCopy));
    copy.SetEventObject(menus->GetMenu(1));
    Frame()->GetEventHandler()->ProcessEvent(copy);
    RunFor(50);
    Frame()->DoMenuUpdates();
    wxMenuItem* paste = menus->FindItem(MenuItemId(kCmdPaste));
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->IsEnabled());
}

TEST_F(MouseEditingTest, APolygonOfClicksEndsWithADoubleClick) {
    Command(22821);
    ASSERT_EQ(Modes().GetEditMode(), kModeNewPolygon);
    CQELObject* polygon = CQELDoc::CurrentObject();
    ASSERT_NE(polygon, nullptr);
    const POINT clicks[] = {{150, 150}, {350, 160}, {300, 350}};
    for (const POINT& click : clicks) {
        m_simulator.MouseMove(Screen(click));
        RunFor(60);
        m_simulator.MouseClick();
        RunFor(80);
    }
    m_simulator.MouseMove(Screen(POINT{200, 380}));
    RunFor(80);
    m_simulator.MouseDblClick();
    ASSERT_TRUE(RunUntil([this] { return Modes().GetEditMode() == kModeObjectEdit; }));
    ASSERT_EQ(polygon->GetGeometry()->GetHandleCount(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(polygon->GetHandlePoint(i).x, clicks[i].x, 1) << i;
        EXPECT_NEAR(polygon->GetHandlePoint(i).y, clicks[i].y, 1) << i;
    }
    EXPECT_TRUE(polygon->GetGeometry()->IsOpen());
    EXPECT_TRUE(View()->GetDocument()->IsModified());
}

TEST_F(MouseEditingTest, ShortcutAndPageKeysAndThePathCommandsMenuState) {
    CQELView* view = View();
    CViewCore& core = view->Core();
    view->SetFocus();
    RunFor(80);
    // Ctrl+B switches the guide border, twice back.
    const bool border = core.showBorder;
    m_simulator.Char('b', wxMOD_CONTROL);
    ASSERT_TRUE(RunUntil([&core, border] { return core.showBorder != border; }));
    m_simulator.Char('b', wxMOD_CONTROL);
    ASSERT_TRUE(RunUntil([&core, border] { return core.showBorder == border; }));
    // Alt+1 switches the selection outline off from the full style.
    core.SetOutlineStyle(0x1B0);
    m_simulator.Char('1', wxMOD_ALT);
    ASSERT_TRUE(RunUntil([&core] { return core.GetOutlineStyle() == 0x110; }));
    // Page Down moves the target window by the page step.
    const LONG top = core.GetTargetWindowRect().top;
    m_simulator.Char(WXK_PAGEDOWN);
    ASSERT_TRUE(RunUntil([&core, top] { return core.GetTargetWindowRect().top != top; }));
    EXPECT_EQ(core.GetTargetWindowRect().top, top + core.GetPageScrollStep().cy);
    m_simulator.Char(WXK_PAGEUP);
    ASSERT_TRUE(RunUntil([&core, top] { return core.GetTargetWindowRect().top == top; }));
    EXPECT_EQ(core.GetScrollPosition().y, top);

    // The end-path commands are enabled while a polygon is drawn.
    auto enabled = [view](int command) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(update);
        return update.GetEnabled();
    };
    EXPECT_FALSE(enabled(23637));
    Command(22821);
    ASSERT_EQ(Modes().GetEditMode(), kModeNewPolygon);
    EXPECT_TRUE(enabled(23637));
    EXPECT_FALSE(enabled(23631)) << "the path sub-modes are the curve's";
    m_simulator.MouseMove(Screen(POINT{150, 150}));
    RunFor(60);
    m_simulator.MouseClick();
    RunFor(60);
    m_simulator.MouseMove(Screen(POINT{300, 150}));
    RunFor(60);
    m_simulator.MouseClick();
    RunFor(60);
    m_simulator.MouseMove(Screen(POINT{300, 300}));
    RunFor(60);
    Command(23638);
    EXPECT_EQ(Modes().GetEditMode(), kModeObjectEdit);
    CQELObject* polygon = CQELDoc::CurrentObject();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetGeometry()->GetHandleCount(), 2);
    EXPECT_FALSE(polygon->GetGeometry()->IsOpen());
    EXPECT_FALSE(enabled(23637));
}

TEST_F(MouseEditingTest, TheViewOpensTheStartScreenTheWebPagesAndTheLinksQuestion) {
    // The start screen, modal over the frame.
    bool startScreen = false;
    {
        ModalAnswerer answer([&startScreen](wxDialog& dialog) {
            startScreen = dynamic_cast<COBJTipsDialog*>(&dialog) != nullptr;
            dialog.EndModal(wxID_CANCEL);
        });
        Command(22998);
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_TRUE(startScreen);

    // A web page goes to the opener as one argument.
    FolderGlobals().forumPageURL = "https://www.example.org/forum?a=1&b=2";
    ClearOpenerLog();
    Command(23098);
    EXPECT_TRUE(WaitForOpener("https://www.example.org/forum?a=1&b=2\n"));

    // Links without a selected object says that one is needed, and the view
    // is back at its base tool.
    CQELDoc::SetCurrentObject(nullptr);
    {
        wxString said;
        ModalAnswerer answer([&said](wxDialog& dialog) {
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(&dialog))
                said = box->GetMessage();
            dialog.EndModal(wxID_OK);
        });
        Command(23083);
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(said, "You must select an Object first.");
    }
    EXPECT_EQ(Modes().GetEditMode(), kModeObjectEdit);

    // Clear All Alignment Tabs empties both rulers.
    CRulerBar* horizontal = View()->GetRuler(0);
    CRulerBar* vertical = View()->GetRuler(1);
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    horizontal->Core().InsertTabAt(POINT{120, 5});
    vertical->Core().InsertTabAt(POINT{5, 140});
    ASSERT_NE(horizontal->Core().GetTabPosition(0), 0);
    Command(23245);
    EXPECT_EQ(horizontal->Core().GetTabPosition(0), 0);
    EXPECT_EQ(vertical->Core().GetTabPosition(0), 0);
}

class MouseEditingBoxesTest : public MouseEditingTest {
protected:
    void SetUp() override {
        m_fill = [](CQELScene* page) {
            AddBoxObject(page, RECT{100, 100, 200, 200}, RGB(220, 40, 40));
            AddBoxObject(page, RECT{250, 120, 350, 220}, RGB(40, 200, 40));
            AddBoxObject(page, RECT{380, 100, 600, 200}, RGB(40, 40, 220));
        };
        MouseEditingTest::SetUp();
    }
};

TEST_F(MouseEditingBoxesTest, TheRubberBandIsDrawnWhileDraggedAndSelectsWhatIsInside) {
    CViewCore& core = View()->Core();
    const POINT from = core.LogicalToDevice(POINT{60, 400});
    const POINT to = core.LogicalToDevice(POINT{420, 60});
    m_simulator.MouseMove(ScreenPoint(View(), wxPoint(from.x, from.y)));
    RunFor(80);
    m_simulator.MouseDown();
    RunFor(80);
    for (int step = 1; step <= 6; ++step) {
        m_simulator.MouseMove(ScreenPoint(View(), wxPoint(from.x + (to.x - from.x) * step / 6,
                                                          from.y + (to.y - from.y) * step / 6)));
        RunFor(40);
    }
    ASSERT_TRUE(RunUntil([this] { return View()->Mouse().IsTrackingBand(); }));
    EXPECT_TRUE(core.HasRubberBand());
    m_simulator.MouseUp();
    ASSERT_TRUE(RunUntil([this] { return !View()->Mouse().IsTrackingBand(); }));
    RunFor(100);
    EXPECT_FALSE(core.HasRubberBand());
    CQELObject* group = CQELDoc::CurrentObject();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetGeometry(), nullptr);
    EXPECT_EQ(group->GetGeometry()->GetMemberCount(), 2);
    EXPECT_TRUE(StatusShows("Temporary Group: "));
}

TEST_F(MouseEditingBoxesTest, TheWheelZoomsInTheWheelStateAndTheRasterIsAFreshDrawing) {
    CViewCore& core = View()->Core();
    m_simulator.MouseMove(Screen(POINT{300, 200}));
    RunFor(80);
    // Outside the wheel state the wheel scrolls.
    Wheel(5, 1);
    RunFor(150);
    EXPECT_DOUBLE_EQ(core.GetScale(), 1.0);
    m_simulator.MouseClick(wxMOUSE_BTN_MIDDLE);
    ASSERT_TRUE(RunUntil([this] { return Modes().GetWheelState() == 1; }));
    Wheel(5, 1);
    ASSERT_TRUE(RunUntil([&core] { return core.GetScale() > 1.0; }));
    EXPECT_DOUBLE_EQ(core.GetScale(), 1.25);
    EXPECT_TRUE(StatusShows("Zoom Factor: 1.25"));
    Wheel(4, 1);
    ASSERT_TRUE(RunUntil([&core] { return core.GetScale() < 1.25; }));
    EXPECT_DOUBLE_EQ(core.GetScale(), 1.0);
    EXPECT_TRUE(StatusShows("Normal Zoom"));
    Wheel(5, 2);
    ASSERT_TRUE(RunUntil([&core] { return core.GetScale() > 1.5; }));
    EXPECT_DOUBLE_EQ(core.GetScale(), 1.5625);
    RunFor(300);

    // What the window shows at the new zoom is what a full drawing gives.
    CQELDib& raster = core.Raster();
    const size_t bytes = size_t(raster.GetWidth()) * size_t(raster.GetHeight()) * 4;
    const std::vector<BYTE> shown(raster.GetBits(), raster.GetBits() + bytes);
    const SIZE client = core.GetClientSize();
    core.Draw(RECT{0, 0, client.cx, client.cy});
    const std::vector<BYTE> fresh(raster.GetBits(), raster.GetBits() + bytes);
    EXPECT_TRUE(shown == fresh);
    // The middle button leaves the wheel state; the wheel scrolls again.
    m_simulator.MouseClick(wxMOUSE_BTN_MIDDLE);
    ASSERT_TRUE(RunUntil([this] { return Modes().GetWheelState() == 0; }));
    EXPECT_EQ(Modes().GetEditMode(), kModeObjectEdit);
}

class MouseEditingTableTest : public MouseEditingTest {
protected:
    void SetUp() override {
        m_fill = [](CQELScene* page) {
            auto* grid = new CQELTable;
            grid->SetGridSize(2, 2, false);
            auto* table = new CQELObject;
            table->SetGeometry(grid);
            table->GetLayoutTransform().pox = 250;
            table->GetLayoutTransform().poy = 250;
            grid->RecalcBounds();
            page->AddObject(table);
            AddBoxObject(page, RECT{600, 450, 660, 490}, RGB(220, 40, 40));
        };
        MouseEditingTest::SetUp();
    }
    // The page's first object whose geometry is of `kind`.
    static CQELObject* FirstOfKind(int kind) {
        CQELScene* page = GetCurrentScene();
        for (int position = 1; page && position < page->GetUsedCount(); ++position) {
            int at = position;
            CQELObject* object = page->GetObjectAt(at);
            if (object && object->GetGeometry() && object->GetGeometry()->GetKind() == kind)
                return object;
        }
        return nullptr;
    }
};

TEST_F(MouseEditingTableTest, ABoxDraggedOverATableCellGoesIntoIt) {
    CQELObject* table = FirstOfKind(CQELGeometry::kKindTable);
    CQELObject* box = FirstOfKind(CQELGeometry::kKindRect);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(box, nullptr);
    auto* grid = static_cast<CQELTable*>(table->GetGeometry());
    // A point inside the table's last cell.
    const RECT cells = table->GetBoundRect();
    POINT target = {(cells.left + cells.right) / 2, (cells.top + cells.bottom) / 2};
    const int last = grid->GetCellCount() - 1;
    for (int y = cells.top + 1; y < cells.bottom && table->HitTest(target) != last; y += 2)
        for (int x = cells.left + 1; x < cells.right; x += 2)
            if (table->HitTest(POINT{x, y}) == last &&
                table->HitTest(POINT{x + 3, y + 3}) == last) {
                target = POINT{x + 3, y + 3};
                break;
            }
    ASSERT_EQ(table->HitTest(target), last);
    const RECT start = box->GetBoundRect();
    Drag(POINT{(start.left + start.right) / 2, (start.top + start.bottom) / 2}, target, 8);
    EXPECT_EQ(grid->FindCellObject(box), last);
    EXPECT_EQ(CQELDoc::CurrentObject(), table);
}

} // namespace
} // namespace gui
