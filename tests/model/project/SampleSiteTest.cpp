// The sample project that README's first command publishes: the small site
// of a harbour café, three pages linked to each other by a navigation bar,
// with a title, text, two pictures that ship beside the project, shapes, a
// table, a form, a boat sailing along a path, a note shown while the mouse
// is over the dish of the day and a picture that opens in a pop-up window.
// It is built here through the model; QEL_WRITE_FIXTURES=1 writes the
// project and its pictures to samples/site, otherwise the committed project
// must hold what the model builds.
#include "support/ModelTestSupport.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/SampleProjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using sample::Box;
using sample::Fill;
using sample::Mix;
using sample::NewPage;
using sample::PictureOf;
using sample::Place;

constexpr COLORREF kNavy = RGB(20, 50, 90);
constexpr COLORREF kSand = RGB(240, 228, 200);
constexpr COLORREF kSea = RGB(40, 120, 170);

// ---- Pictures ----
// The harbour at dusk: sky, sun, sea and a pier.
COLORREF Harbour(int x, int y) {
    constexpr int kHorizon = 110;
    const double sunX = x - 220.0;
    const double sunY = y - 95.0;
    if (y < kHorizon) {
        if (sunX * sunX + sunY * sunY < 30 * 30)
            return RGB(255, 214, 120);
        const double t = y / double(kHorizon);
        return RGB(Mix(60, 250, t), Mix(90, 160, t), Mix(160, 120, t));
    }
    if (y > 150 && x > 40 && x < 120 && y < 160)
        return RGB(90, 60, 40);
    if (x > 50 && x < 58 && y >= 160)
        return RGB(90, 60, 40);
    const double t = (y - kHorizon) / double(200 - kHorizon);
    const bool ripple = (x + y * 3) % 23 < 2;
    return ripple ? RGB(200, 220, 235) : RGB(Mix(40, 10, t), Mix(110, 60, t), Mix(170, 110, t));
}

// A cup of coffee on a saucer.
COLORREF Cup(int x, int y) {
    const double dx = x - 60.0;
    if (y >= 70 && y < 78 && std::fabs(dx) < 48)
        return RGB(230, 230, 235);
    if (y >= 30 && y < 70 && std::fabs(dx) < 30 - (y - 30) / 6.0)
        return y < 36 ? RGB(110, 70, 40) : RGB(245, 245, 250);
    const double hx = x - 95.0;
    const double hy = y - 48.0;
    const double ring = std::sqrt(hx * hx + hy * hy);
    if (ring > 8 && ring < 13 && x > 88)
        return RGB(245, 245, 250);
    return kSand;
}

// ---- Objects ----
// Rich text in the café's face; `body` is RTF text between the font table
// and the closing brace.
CQELText* RichText(const std::string& body, int width, int height) {
    auto* text = new CQELText(CQELText::kKindRichText);
    text->SetStreamFormat(CQELText::kStreamRTF);
    text->AppendText(0,
                     ("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red20\\green50"
                      "\\blue90;}\\f0 " +
                      body + "}")
                         .c_str());
    text->SetSize(width, height);
    return text;
}

struct Site {
    CQELScene* pages[3];
    const char* labels[3];
};

// The same bar on every page: a navy band with one linked entry per page,
// the current page's entry in sand.
void NavigationBar(CQELScene* page, const Site& site, int current, CQELAttribute* band) {
    const std::string prefix = std::string(page->GetName()) + "_";
    CQELObject* bar = Place(page, Box(640, 36, kNavy, 0), prefix + "navband", 320, 18);
    bar->SetAttribute(band);
    for (int i = 0; i < 3; ++i) {
        const COLORREF colour = i == current ? kSand : RGB(255, 255, 255);
        char rgb[64];
        std::snprintf(rgb, sizeof rgb, "{\\colortbl ;\\red%d\\green%d\\blue%d;}",
                      int(GetRValue(colour)), int(GetGValue(colour)), int(GetBValue(colour)));
        auto* text = new CQELText(CQELText::kKindRichText);
        text->SetStreamFormat(CQELText::kStreamRTF);
        text->AppendText(0, (std::string("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}") + rgb +
                             "\\f0\\fs24\\cf1\\b " + site.labels[i] + "\\b0\\par}")
                                .c_str());
        text->SetSize(110, 24);
        CQELObject* entry =
            Place(page, text, prefix + "nav" + std::to_string(i + 1), 300 + 115 * i, 20);
        entry->SetLinkKind(1);
        entry->SetLinkPage(site.pages[i]);
        entry->SetLinkFlags(CQELObject::kLinkOn | CQELObject::kLinkWriteTitle);
        entry->SetLinkTitle(site.labels[i]);
    }
    auto* name = new CQELText(CQELText::kKindRichText);
    name->SetStreamFormat(CQELText::kStreamRTF);
    name->AppendText(0, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green"
                        "255\\blue255;}\\f0\\fs28\\cf1\\b Harbour Caf\\'e9\\b0\\par}");
    name->SetSize(200, 26);
    Place(page, name, prefix + "brand", 110, 20);
}

void Heading(CQELScene* page, const char* name, const char* text) {
    auto* title = new CQELText(CQELText::kKindTitle);
    title->SetFontFace("Arial");
    title->SetFontSize(30);
    title->SetEffects(CQELText::kEffectBold);
    title->SetTextColor(kNavy);
    title->AppendText(0, text);
    title->SetSize(420, 40);
    Place(page, title, name, 240, 72);
}

// Home: a welcome, the harbour picture (a click opens it large) and a boat
// sailing in front of it.
void BuildHome(const std::string& folder, const Site& site) {
    CQELScene* page = site.pages[0];
    Heading(page, "welcome", "Welcome to the harbour");
    Place(page,
          RichText("\\fs22 Fresh coffee, warm bread and the best view of the boats. We open every "
                   "day at eight.\\par\\par\\cf1\\b Click the picture\\b0\\cf0  to see it "
                   "larger.\\par",
                   260, 140),
          "intro", 160, 200);
    CQELObject* harbour =
        Place(page, PictureOf(folder, "harbour.png", 320, 200), "harbour", 470, 220);
    harbour->SetLinkTitle("The harbour at dusk");
    harbour->SetLinkFlags(CQELObject::kLinkPopup | CQELObject::kLinkWriteTitle);

    auto* action = new CQELAction;
    action->SetName("Sail");
    action->SetMotionX(CQELAction::kFollowPathX);
    action->SetMotionY(CQELAction::kFollowPathX);
    CQELObject* route = action->GetObject();
    auto* path = dynamic_cast<CQELPolygon*>(route ? route->GetGeometry() : nullptr);
    ASSERT_NE(path, nullptr);
    path->SetName("Route");
    path->SetStrokeColor(RGB(200, 220, 235));
    const std::vector<POINT> points = {{-140, 0}, {140, 0}, {140, 12}, {-140, 12}};
    path->SetPoints(points.data(), 1);
    for (size_t i = 1; i < points.size(); ++i)
        path->AppendVertex(CQELMain::TransformPointToScreen(points[i]));
    route->SetName("route");
    route->SetViewPosition(470, 345);
    page->AddObject(route);
    auto* boat = new CQELEllipse(0, 0);
    boat->SetSize(34, 12);
    boat->SetStrokeColor(RGB(255, 255, 255));
    boat->SetStrokeWidth(2);
    CQELObject* boatObject = Place(page, boat, "boat", 330, 345);
    boatObject->SetAttribute(Fill("Hull", RGB(180, 40, 40)));
    boatObject->SetAction(action);
}

// Menu: a table of what the café serves, a cup, and a note on the dish of
// the day that shows while the mouse is over it.
void BuildMenu(const std::string& folder, const Site& site) {
    CQELScene* page = site.pages[1];
    Heading(page, "menuTitle", "What we serve");
    auto* table = new CQELTable;
    table->SetName("Prices");
    table->SetGridSize(4, 2, false);
    const char* cells[] = {"Coffee",    "2.50", "Cinnamon bun",    "3.00",
                           "Fish soup", "9.50", "Dish of the day", "11.00"};
    for (int i = 0; i < 8; ++i) {
        CQELText* text = RichText(std::string("\\fs22 ") + cells[i] + "\\par", 150, 24);
        text->SetName((std::string("cell") + std::to_string(i)).c_str());
        auto* object = new CQELObject;
        object->SetName((std::string("cell") + std::to_string(i)).c_str());
        object->SetGeometry(text);
        table->SetCell(i, object, true);
    }
    table->SetBorderColour(kNavy);
    table->SetTableFlags(table->GetTableFlags() | CQELTable::kFixedSize);
    table->SetSize(320, 140);
    Place(page, table, "prices", 200, 200);

    CQELObject* special = Place(page, Box(170, 30, kSea, 2), "special", 470, 150);
    special->SetAttribute(Fill("Sky", RGB(220, 236, 248)));
    Place(page, RichText("\\fs20 Today's special \\'bb\\par", 160, 22), "specialLabel", 470, 150);
    CQELObject* note = Place(page,
                             RichText("\\fs20\\cf1 Grilled mackerel with new potatoes and "
                                      "dill butter.\\par",
                                      170, 60),
                             "note", 470, 205);
    // While the mouse is over the box the note shows.
    special->SetReferencedObject(note);
    // (The page writer marks the note as on the trigger's page.)
    special->SetBehaviourFlags(special->GetBehaviourFlags() | 0x200);
    Place(page, PictureOf(folder, "cup.png", 120, 90), "cup", 470, 300);
}

CQELFormButton* Control(CQELScene* page, int kind, int form, const char* name, const char* value,
                        double x, double y, int width, int height) {
    auto* control = new CQELFormButton(kind, form);
    control->SetItemLabel(0, name);
    control->SetItemValue(0, value);
    control->SetConvertChars(TRUE);
    control->SetSize(width, height);
    Place(page, control, std::string("field_") + name, x, y);
    return control;
}

// Contact: where the café is, a form for a table booking, and a sun and a
// sea drawn with shapes.
void BuildContact(const Site& site) {
    CQELScene* page = site.pages[2];
    Heading(page, "contactTitle", "Book a table");
    Place(page,
          RichText("\\fs22 Pier 3, Old Harbour\\par Open 8:00 to 20:00\\par\\par Send us a note "
                   "and we keep a table for you.\\par",
                   220, 110),
          "address", 140, 180);
    new CQELFormHolder; // id 0, which controls never name
    auto* form = new CQELFormHolder;
    form->SetAction("mailto:tables@example.com");
    form->SetMethod("POST");
    Place(page, form, "booking", 420, 330);
    const int id = form->GetElementId();
    Control(page, CQELFormButton::kTextBox, id, "name", "", 450, 130, 200, 24);
    Control(page, CQELFormButton::kTextBox, id, "when", "Saturday 12:00", 450, 165, 200, 24);
    Control(page, CQELFormButton::kTextArea, id, "note", "", 450, 220, 200, 60);
    const char* labels[][2] = {{"labelName", "Name"}, {"labelWhen", "When"}, {"labelNote", "Note"}};
    const double labelY[] = {130, 165, 200};
    for (int i = 0; i < 3; ++i)
        Place(page, RichText(std::string("\\fs20 ") + labels[i][1] + "\\par", 60, 20), labels[i][0],
              315, labelY[i]);
    Control(page, CQELFormButton::kSubmit, id, "send", "Book", 410, 280, 80, 26);

    auto* sun = new CQELEllipse(0, 0);
    sun->SetSize(60, 60);
    sun->SetStrokeColor(RGB(240, 170, 40));
    sun->SetStrokeWidth(2);
    Place(page, sun, "sun", 120, 330)->SetAttribute(Fill("Sun", RGB(255, 214, 120)));
    Place(page, Box(200, 24, kSea, 1), "sea", 160, 370)->SetAttribute(Fill("Sea", kSea));
}

void BuildSite(const std::string& folder) {
    AddFirstElements();
    CQELMain::SetDefaultFontStyle(CFontStyle("Arial", 0, 1252, 0x20, 14, 14, 0, 0, 0, 0, 0, 0, 0,
                                             CFontStyle::kDefaultScaleWords));
    // Model text is Windows-1252: 0xE9 is the e-acute.
    Site site{{NewPage("index", "Harbour Caf\xe9"), NewPage("menu", "Harbour Caf\xe9: menu"),
               NewPage("contact", "Harbour Caf\xe9: book a table")},
              {"Home", "Menu", "Contact"}};
    CQELAttribute* band = Fill("Band", kNavy);
    for (int i = 0; i < 3; ++i)
        NavigationBar(site.pages[i], site, i, band);
    BuildHome(folder, site);
    if (::testing::Test::HasFatalFailure())
        return;
    BuildMenu(folder, site);
    BuildContact(site);
}

class SampleSiteTest : public ModelSettingsTest {};

} // namespace

// The committed sample is what the generator builds, and it loads with its
// pictures beside it.
TEST_F(SampleSiteTest, SampleHoldsTheBuiltSite) {
    std::string built;
    sample::ExpectProjectHoldsBuilt(sample::SourceFolder() + "samples/site/site.qel",
                                    {{"harbour.png", 320, 200, Harbour}, {"cup.png", 120, 90, Cup}},
                                    BuildSite, built);
    ASSERT_FALSE(HasFatalFailure());
    // The page titles hold the e-acute as one code-page byte, which the dump
    // shows as UTF-8 once.
    EXPECT_NE(built.find("\"title\":\"Harbour Caf\xc3\xa9\""), std::string::npos);
}
