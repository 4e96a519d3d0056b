// The projects that the browser checks publish and drive (tests/browser):
// a page whose objects move along a path, answer a click and a key and open
// a picture in a pop-up window, a password page, a form, a page of mouse
// effects, a page with only a pop-up link, and pages whose objects move in
// each kind of motion, change their colour, picture and look, count clicks
// and open another page. They are built here
// through the model; QEL_WRITE_FIXTURES=1 writes them to
// tests/fixtures/browser, otherwise the committed files must hold what the
// model builds and resave to their own bytes.
#include "support/ModelTestSupport.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/core/FontStyle.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "tools/qeltool/ProjectDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Element 0 of every table and the scratch page, as a new project has them.
CQELScene* StartProject(const char* pageName) {
    AddFirstElements();
    return AddProjectPage(pageName);
}

CQELObject* Place(CQELScene* page, CQELGeometry* geometry, const char* name, double x, double y) {
    geometry->SetName(name);
    auto* object = new CQELObject;
    object->SetName(name);
    object->SetGeometry(geometry);
    object->SetViewPosition(x, y);
    page->AddObject(object);
    return object;
}

CQELGeometry* Box(COLORREF colour) {
    auto* box = new CQELRect(100, 30);
    box->SetStrokeColor(colour);
    box->SetStrokeWidth(2);
    return box;
}

// A behaviour on its own object that shows its targets when its condition
// holds.
CQELEvent* ShowOn(CQELObject* owner, const CQELEvent::Condition& condition, CQELObject* target) {
    auto* behaviour = new CQELEvent;
    behaviour->SetTrigger(condition);
    behaviour->SetTriggeredActions(CQELEvent::kActionVisible);
    behaviour->SetTarget(TRUE, target);
    owner->SetEvent(behaviour);
    return behaviour;
}

constexpr DWORD kHidden = CQELObject::kHiddenWhileLoading | CQELObject::kHiddenAfterLoading;

// The picture beside the project, whose link opens it in a pop-up window.
void PopupPicture(CQELScene* page, const std::string& folder, double x, double y) {
    auto* photo = new CQELSprite;
    photo->SetImage(new CImage((folder + "picture.png").c_str(), -1, TRUE, FALSE), 0);
    photo->SetBoundRect(RECT{-20, -15, 20, 15});
    CQELObject* photoItem = Place(page, photo, "photo", x, y);
    photoItem->SetLinkTitle("A picture");
    photoItem->SetLinkFlags(CQELObject::kLinkPopup | CQELObject::kLinkWriteTitle);
}

// One page: a ball going round a track, a button whose click shows a
// panel, an object that the key "k" shows, and a picture whose link opens
// it in a pop-up window. The picture lies beside the project, which names
// it relative to itself.
void BuildBehaviours(const std::string& folder) {
    CQELScene* page = StartProject("behaviours");

    auto* action = new CQELAction;
    action->SetName("Round");
    action->SetMotionX(CQELAction::kFollowPathX);
    action->SetMotionY(CQELAction::kFollowPathX);
    CQELObject* track = action->GetObject();
    auto* path = dynamic_cast<CQELPolygon*>(track ? track->GetGeometry() : nullptr);
    ASSERT_NE(path, nullptr);
    path->SetName("Track");
    path->SetStrokeColor(RGB(160, 160, 160));
    const std::vector<POINT> corners = {{-130, -30}, {130, -30}, {130, 30}, {-130, 30}};
    path->SetPoints(corners.data(), 1);
    for (size_t i = 1; i < corners.size(); ++i)
        path->AppendVertex(CQELMain::TransformPointToScreen(corners[i]));
    track->SetName("track");
    track->SetViewPosition(170, 100);
    page->AddObject(track);

    auto* ball = new CQELEllipse(0, 0);
    ball->SetSize(40, 40);
    ball->SetStrokeColor(RGB(200, 40, 40));
    ball->SetStrokeWidth(3);
    Place(page, ball, "ball", 40, 70)->SetAction(action);

    CQELObject* button = Place(page, Box(RGB(40, 40, 200)), "button", 70, 215);
    CQELObject* panel = Place(page, Box(RGB(40, 160, 40)), "panel", 200, 215);
    panel->SetBehaviourFlags(kHidden);
    CQELEvent::Condition click;
    click.conditions = CQELEvent::kConditionMouseButton;
    ShowOn(button, click, panel);

    CQELObject* keyShow = Place(page, Box(RGB(200, 120, 0)), "keyshow", 330, 215);
    keyShow->SetBehaviourFlags(kHidden);
    CQELEvent::Condition key;
    key.conditions = CQELEvent::kConditionKey;
    key.key = 'k';
    ShowOn(keyShow, key, keyShow);

    PopupPicture(page, folder, 70, 300);
}

// One page of mouse effects without behaviours, which the project's own
// page kind publishes as HTML with effects: each trigger object (left) has
// a display object (right) and one effect word; two objects hide
// themselves. The browser check moves the mouse over each trigger, presses
// a button on it and leaves it, and reads what is shown.
struct EffectRow {
    const char* name;
    DWORD flags;
};
// The mouse trigger effect bits, as the effect editor stores them on the
// trigger object.
constexpr DWORD kOverShow = 0x200;
constexpr DWORD kOverHide = 0x400;
constexpr DWORD kPressShow = 0x2000;
constexpr DWORD kPressHide = 0x4000;
constexpr DWORD kTriggerToo = 0x8000;
constexpr DWORD kOneTime = 0x10000;
constexpr DWORD kOnlyIfVisible = 0x20000;
const EffectRow kEffectRows[] = {
    {"overshow", kOverShow},
    {"overhide", kOverHide},
    {"overswap", kOverShow | kTriggerToo},
    {"overunswap", kOverHide | kTriggerToo},
    {"pressshow", kPressShow},
    {"presshide", kPressHide},
    {"onceshow", kOverShow | kOneTime},
    {"hiddentrigger", kOverShow | kOnlyIfVisible | CQELObject::kHiddenAfterLoading},
};

void BuildEffects(const std::string& folder) {
    CQELScene* page = StartProject("effects");
    double y = 30;
    for (const EffectRow& row : kEffectRows) {
        const std::string trigger = std::string(row.name) + "t";
        const std::string display = std::string(row.name) + "d";
        CQELObject* from = Place(page, Box(RGB(40, 40, 200)), trigger.c_str(), 70, y);
        CQELObject* to = Place(page, Box(RGB(40, 160, 40)), display.c_str(), 250, y);
        from->SetReferencedObject(to);
        from->SetBehaviourFlags(from->GetBehaviourFlags() | row.flags);
        from->UpdateTriggerFlags();
        y += 40;
    }
    Place(page, Box(RGB(200, 40, 40)), "hideonover", 430, 30)
        ->SetBehaviourFlags(CQELObject::kHiddenOnMouseOver | CQELObject::kMouseSummary);
    Place(page, Box(RGB(200, 40, 40)), "hideonleave", 430, 70)
        ->SetBehaviourFlags(CQELObject::kHiddenOnMouseLeave | CQELObject::kMouseSummary);
    PopupPicture(page, folder, 430, 150);
}

// ---- Playing ----
// Three pages. "playing": objects moving straight right and down, round the
// box "frame" and after the mouse; one taking on red, one showing another
// picture while it moves right, one taking on the look of "star" when
// clicked, a counter whose clicks add to its value and send it to "gauge",
// which shows "done" at 2, a box that shows "hovered" while the mouse is
// over it, a "gate" that shows "entered" when "east" comes in, and "south"
// showing "arrived" at the end of its path. "leave": after a second its
// behaviour opens "arrive". The browser check knows each place, time and
// colour from here.
CQELAction* Motion(int kindX, int kindY, DWORD seconds1000, int32_t repeat) {
    auto* action = new CQELAction;
    action->SetMotionX(kindX);
    action->SetMotionY(kindY);
    action->SetTimingFlags(CQELAction::kTimedInSeconds);
    action->SetSpeed(100); // one pixel a frame
    action->SetDurationSeconds(float(seconds1000) / 1000);
    action->SetRepeatCount(repeat);
    return action;
}

CQELObject* Hidden(CQELScene* page, const char* name, double x, double y) {
    CQELObject* object = Place(page, Box(RGB(120, 120, 120)), name, x, y);
    object->SetBehaviourFlags(kHidden);
    return object;
}

CQELSprite* Picture(const std::string& folder, const char* file) {
    auto* picture = new CQELSprite;
    picture->SetImage(new CImage((folder + file).c_str(), -1, TRUE, FALSE), 0);
    picture->SetBoundRect(RECT{-20, -15, 20, 15});
    return picture;
}

CQELEvent* Behaviour(CQELObject* owner, DWORD conditions, DWORD actions, CQELObject* target) {
    auto* behaviour = new CQELEvent;
    CQELEvent::Condition condition;
    condition.conditions = conditions;
    behaviour->SetTrigger(condition);
    behaviour->SetTriggeredActions(actions);
    if (target)
        behaviour->SetTarget(TRUE, target);
    owner->SetEvent(behaviour);
    return behaviour;
}

constexpr int kLeftOrUp = 0x04;
constexpr int kRightOrDown = 0x08;
constexpr int kAroundObject = 0x01;
constexpr int kAfterMouse = 0x10;
constexpr DWORD kImageMovingRight = 0x20000000;
constexpr DWORD kSendValue = 0x200;
constexpr DWORD kApplyValue = 0x2000;
constexpr DWORD kMetamorph = 0x20000;
constexpr DWORD kNewGeometry = 0x40000;
constexpr int kOperatorReplace = 0;
constexpr int kOperatorAdd = 1;

void BuildPlaying(const std::string& folder) {
    CQELScene* page = StartProject("playing");

    CQELObject* east = Place(page, Box(RGB(40, 40, 200)), "east", 40, 30);
    east->SetAction(Motion(kRightOrDown, 0, 2000, 1));
    CQELObject* south = Place(page, Box(RGB(40, 40, 200)), "south", 330, 30);
    south->SetAction(Motion(0, kRightOrDown, 2000, 1));
    Behaviour(south, CQELEvent::kConditionPathEnd, CQELEvent::kActionVisible,
              Hidden(page, "arrived", 330, 150));

    CQELObject* frame = Place(page, new CQELRect(100, 60), "frame", 400, 300);
    CQELAction* around = Motion(kAroundObject, kAroundObject, 2000, -1);
    around->SetObject(frame);
    Place(page, Box(RGB(200, 40, 40)), "around", 520, 200)->SetAction(around);
    Place(page, Box(RGB(200, 40, 40)), "chaser", 520, 100)
        ->SetAction(Motion(kAfterMouse, kAfterMouse, 1000, -1));

    auto* blue = new CQELAttribute;
    blue->SetName("Blue");
    blue->SetKind(CQELAttribute::kFillFlat);
    blue->SetColor(0, RGB(0, 0, 255));
    auto* red = new CQELAttribute;
    red->SetName("Red");
    red->SetKind(CQELAttribute::kFillFlat);
    red->SetColor(0, RGB(255, 0, 0));
    CQELAction* blush = Motion(0, 0, 2000, 1);
    blush->SetAttribute(red);
    blush->SetShadingAmount(1.0f);
    CQELObject* blushing = Place(page, new CQELRect(60, 40), "blush", 60, 120);
    blushing->SetAttribute(blue);
    blushing->SetAction(blush);

    CQELAction* arrow = Motion(kRightOrDown, 0, 2000, 1);
    arrow->SetGeometry(1, Picture(folder, "arrow.png"));
    arrow->SetMotionFlags(arrow->GetMotionFlags() | kImageMovingRight);
    Place(page, Picture(folder, "picture.png"), "walker", 60, 200)->SetAction(arrow);

    auto* star = new CQELEllipse(0, 0);
    star->SetSize(30, 30);
    star->SetStrokeColor(RGB(200, 160, 0));
    star->SetStrokeWidth(4);
    // The star has no script of its own: the metamorph that gives its
    // geometry puts its drawing on the page's script list.
    Place(page, star, "star", 260, 360);
    CQELObject* morph = Place(page, Box(RGB(40, 160, 40)), "morph", 260, 300);
    Behaviour(morph, CQELEvent::kConditionMouseButton, kMetamorph | kNewGeometry, nullptr)
        ->SetGeometry(star);

    CQELObject* counter = Place(page, Box(RGB(40, 40, 200)), "counter", 60, 260);
    CQELObject* gauge = Place(page, Box(RGB(40, 40, 200)), "gauge", 60, 300);
    CQELEvent* count =
        Behaviour(counter, CQELEvent::kConditionMouseButton, kApplyValue | kSendValue, nullptr);
    count->SetParameter(2, kOperatorAdd);
    count->SetParameter(3, 1);
    count->SetParameter(0, kOperatorReplace);
    count->SetFurtherObject(0, gauge);
    CQELEvent::Condition released;
    released.conditions = CQELEvent::kConditionMouseButton;
    count->SetReset(released);
    count->SetResetActions(CQELEvent::kActionRearm);
    CQELEvent* full = Behaviour(gauge, CQELEvent::kConditionValueEqual, CQELEvent::kActionVisible,
                                Hidden(page, "done", 60, 340));
    CQELEvent::Condition two = full->GetTrigger();
    two.value = 2;
    full->SetTrigger(two);

    CQELObject* hover = Place(page, Box(RGB(40, 40, 200)), "hover", 480, 40);
    Behaviour(hover, CQELEvent::kConditionMouseOver, CQELEvent::kActionVisible,
              Hidden(page, "hovered", 480, 80));
    CQELEvent::Condition away;
    away.conditions = CQELEvent::kConditionMouseOver;
    hover->GetEvent()->SetReset(away);

    CQELObject* gate = Place(page, Box(RGB(160, 160, 160)), "gate", 190, 30);
    CQELEvent* enters = Behaviour(gate, CQELEvent::kConditionObjectEnters,
                                  CQELEvent::kActionVisible, Hidden(page, "entered", 200, 150));
    CQELEvent::Condition entering = enters->GetTrigger();
    entering.enterObject = east;
    enters->SetTrigger(entering);

    auto* leave = new CQELScene;
    leave->SetName("leave", -1);
    leave->SetSlot(0, CQELObject::GetAt(0));
    leave->SetUsedCount(1);
    auto* arrive = new CQELScene;
    arrive->SetName("arrive", -1);
    arrive->SetSlot(0, CQELObject::GetAt(0));
    arrive->SetUsedCount(1);
    Place(arrive, Box(RGB(40, 160, 40)), "welcome", 100, 60);
    CQELObject* clock = Place(leave, Box(RGB(40, 40, 200)), "clock", 100, 60);
    CQELEvent* timed =
        Behaviour(clock, CQELEvent::kConditionAtTime, CQELEvent::kActionOpenPage, nullptr);
    CQELEvent::Condition second = timed->GetTrigger();
    second.time = 100; // hundredths
    timed->SetTrigger(second);
    timed->SetPageLink(arrive);
}

// One page taller than the window: a "bell" whose click plays the chime
// beside the project, a "badge" that keeps its place in the window while
// the page scrolls, a "mover" going right one pixel a frame, and a "footer"
// far down the page.
void BuildBrowsing(const std::string& folder) {
    CQELScene* page = StartProject("browsing");
    auto* chime = new CQELSound;
    chime->SetPath((folder + "chime.wav").c_str());
    CQELObject* bell = Place(page, Box(RGB(40, 40, 200)), "bell", 70, 40);
    bell->SetSound(chime);
    Behaviour(bell, CQELEvent::kConditionMouseButton, CQELEvent::kActionSound, nullptr);
    CQELObject* badge = Place(page, Box(RGB(200, 40, 40)), "badge", 300, 40);
    page->SetScrollObject(badge);
    Place(page, Box(RGB(40, 40, 200)), "mover", 70, 120)
        ->SetAction(Motion(kRightOrDown, 0, 2000, 1));
    Place(page, Box(RGB(40, 160, 40)), "footer", 70, 1200);
}

// One page whose only script is the picture's pop-up link, published as
// each HTML page kind; a second picture of 120 x 90 ("wide") opens a window
// whose size the browser check measures.
void BuildPopup(const std::string& folder) {
    CQELScene* page = StartProject("popup");
    Place(page, Box(RGB(40, 40, 200)), "frame", 100, 40);
    PopupPicture(page, folder, 70, 100);
    auto* wide = new CQELSprite;
    wide->SetImage(new CImage((folder + "wide.png").c_str(), -1, TRUE, FALSE), 0);
    wide->SetBoundRect(RECT{-60, -45, 60, 45});
    CQELObject* wideItem = Place(page, wide, "wide", 250, 150);
    wideItem->SetLinkTitle("A wide picture");
    wideItem->SetLinkFlags(CQELObject::kLinkPopup | CQELObject::kLinkWriteTitle);
}

// Link kind 1: a page of the project.
constexpr int32_t kLinkKindPage = 1;

// A public page ("welcome") whose "entry" links to a page behind a
// password ("protected"): what that page shows once the password is right,
// a box and a picture ("vault", the file secret.png, which no other page
// uses) whose link opens it in a pop-up window. The entry is filled, so that a click anywhere on it
// follows the link in SVG too.
void BuildProtected(const std::string& folder) {
    CQELScene* welcome = StartProject("welcome");
    auto* page = new CQELScene;
    page->SetName("protected", -1);
    page->SetSlot(0, CQELObject::GetAt(0));
    page->SetUsedCount(1);
    page->SetPassword("open sesame");
    page->SetPageFlags(page->GetPageFlags() | CQELScene::kPagePassword);
    Place(page, Box(RGB(40, 40, 200)), "secret", 100, 60);
    CQELObject* vault = Place(page, Picture(folder, "secret.png"), "vault", 250, 60);
    vault->SetLinkTitle("The vault");
    vault->SetLinkFlags(CQELObject::kLinkPopup | CQELObject::kLinkWriteTitle);
    auto* green = new CQELAttribute;
    green->SetName("Green");
    green->SetKind(CQELAttribute::kFillFlat);
    green->SetColor(0, RGB(40, 160, 40));
    CQELObject* entry = Place(welcome, Box(RGB(40, 160, 40)), "entry", 100, 60);
    entry->SetAttribute(green);
    entry->SetLinkFlags(CQELObject::kLinkOn);
    entry->SetLinkKind(kLinkKindPage);
    entry->SetLinkPage(page);
}

// ---- Forms ----
// One page with a form that posts to "/echo" on the server that serves the
// page: a hidden field and a control of each kind that sends a value, named
// as the browser check expects them.
CQELFormButton* Control(CQELScene* page, int kind, int elementId, const char* name,
                        const char* value, double x, double y) {
    auto* control = new CQELFormButton(kind, elementId);
    control->SetItemLabel(0, name);
    control->SetItemValue(0, value);
    control->SetConvertChars(TRUE);
    control->SetSize(kind == CQELFormButton::kTextArea ? 160 : 120,
                     kind == CQELFormButton::kTextArea ? 60 : 24);
    const std::string objectName = std::string(name) + "_" + value;
    Place(page, control, objectName.c_str(), x, y);
    return control;
}

void BuildForm(const std::string&) {
    CQELScene* page = StartProject("form");
    // The controls' text takes the project's default style.
    CQELMain::SetDefaultFontStyle(CFontStyle("Arial", 0, 1252, 0x20, 14, 14, 0, 0, 0, 0, 0, 0, 0,
                                             CFontStyle::kDefaultScaleWords));
    // The first element takes id 0, which controls never name; it stays off
    // the page.
    new CQELFormHolder;
    auto* element = new CQELFormHolder;
    element->SetAction("/echo");
    element->SetMethod("POST");
    element->InsertItem(element->GetLastItemIndex() + 1, "source", "web", "");
    Place(page, element, "order", 300, 200);
    const int id = element->GetElementId();
    Control(page, CQELFormButton::kTextBox, id, "city", "Oslo", 100, 30);
    Control(page, CQELFormButton::kTextArea, id, "note", "", 120, 90);
    Control(page, CQELFormButton::kCheckbox, id, "news", "yes", 100, 150);
    Control(page, CQELFormButton::kRadio, id, "size", "s", 100, 190);
    Control(page, CQELFormButton::kRadio, id, "size", "l", 100, 230)->SetChecked(TRUE);
    auto* list = Control(page, CQELFormButton::kSelectionList, id, "colour", "", 350, 30);
    list->InsertItem(list->GetLastItemIndex() + 1, "Red", "r", "1");
    list->InsertItem(list->GetLastItemIndex() + 1, "Blue", "b", "0");
    list->InsertItem(list->GetLastItemIndex() + 1, "Green", "g", "0");
    Control(page, CQELFormButton::kSubmit, id, "send", "Send", 350, 120);
}

struct Fixture {
    const char* file;
    void (*build)(const std::string& folder);
};
const Fixture kFixtures[] = {{"behaviours.qel", BuildBehaviours},
                             {"protected.qel", BuildProtected},
                             {"form.qel", BuildForm},
                             {"effects.qel", BuildEffects},
                             {"popup.qel", BuildPopup},
                             {"playing.qel", BuildPlaying},
                             {"browsing.qel", BuildBrowsing}};

class BrowserFixturesTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }
};

} // namespace

// A fixture is the file of a loaded project, which loads and resaves to the
// same bytes. (The table capacities a built project stores depend on what
// ran before it, so the contents are compared, not the bytes.)
TEST_F(BrowserFixturesTest, FixtureFilesHoldTheBuiltProjectsAndResaveToTheirBytes) {
    const char* fixtures = std::getenv("QEL_TEST_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const bool update = WritingFixtures();
    const ProjectDumpParts contents{.settings = false};
    for (const Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.file);
        const std::string folder = std::string(fixtures) + "/browser/";
        const std::string path = folder + fixture.file;
        CQELMain::ResetModelForTests();
        fixture.build(folder);
        ASSERT_FALSE(HasFatalFailure());
        const std::string builtDump = DumpProjectJson(0, kCurrentFileVersion, contents);
        DWORD flags = 0;
        if (update) {
            ASSERT_EQ(SaveProjectFile(path.c_str(), kCurrentFileVersion, kDocumentRelativePaths),
                      kResultOk);
            CQELMain::ResetModelForTests();
            ASSERT_EQ(LoadProjectFile(path.c_str(), 0, nullptr, &flags), kResultOk);
            ASSERT_EQ(SaveProjectFile(path.c_str(), kCurrentFileVersion, flags), kResultOk);
        }

        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(path.c_str(), 0, nullptr, &flags), kResultOk);
        EXPECT_EQ(flags & kDocumentRelativePaths, kDocumentRelativePaths);
        EXPECT_EQ(DumpProjectJson(0, kCurrentFileVersion, contents), builtDump)
            << "rerun with QEL_WRITE_FIXTURES=1";
        // The picture is named relative to the project: the copy that is
        // resaved has it beside itself too.
        const std::string copy = Path(fixture.file);
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        for (const char* picture :
             {"picture.png", "arrow.png", "wide.png", "secret.png", "chime.wav"})
            std::filesystem::copy_file(folder + picture, Path(picture),
                                       std::filesystem::copy_options::overwrite_existing);
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(copy.c_str(), 0, nullptr, &flags), kResultOk);
        const std::string resaved = Path("resaved.qel");
        ASSERT_EQ(SaveProjectFile(resaved.c_str(), kCurrentFileVersion, flags), kResultOk);
        EXPECT_EQ(ReadFileBytes(resaved), ReadFileBytes(path));
    }
}
