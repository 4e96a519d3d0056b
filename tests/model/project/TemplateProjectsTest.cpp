// The templates that ship with the program, which File > Open as
// Template... and the start screen's "Browse For a Template" offer first:
// the four-page site of a small business (home, services with a price
// table, about, contact with a form) and a photo album (cover, a gallery of
// six photos that open large, a story page). Their words say what to put in
// their place. Both are built here through the model; QEL_WRITE_FIXTURES=1
// writes them and their pictures to resources/Templates, otherwise the
// committed templates must hold what the model builds.
#include "support/ModelTestSupport.h"

#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/content/table/Table.h"
#include "model/core/FontStyle.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "support/SampleProjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace sample;

// The layout below is in pixels against this page size. Only the bands and a few centred items
// derive their place from it; most positions are literals, such as 400 for the middle, so a change
// here means moving those by hand.
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Both builders call this before they make a page or an attribute, so the default font and page
// rectangle are set by the time the first page is created.
void StartProject() {
    AddFirstElements();
    CQELMain::SetDefaultFontStyle(CFontStyle("Arial", 0, 1252, 0x20, 14, 14, 0, 0, 0, 0, 0, 0, 0,
                                             CFontStyle::kDefaultScaleWords));
    CQELMain::SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
}

// `name` does more than label the page: the frame builders put it before their object names, and
// the test compares the page names with its expected list, so renaming a page touches both.
CQELScene* TemplatePage(const char* name, const char* title, COLORREF background) {
    CQELScene* page = NewPage(name, title);
    page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
    SetBackground(page, background);
    return page;
}

// The ellipse is made at the origin and only sized here; the caller's Place call puts it on the
// page. The coordinates given to Place work out as centres: the header band, 70 high at y 35,
// covers 0 to 70.
CQELGeometry* Ellipse(int width, int height, COLORREF stroke, int strokeWidth) {
    auto* ellipse = new CQELEllipse(0, 0);
    ellipse->SetSize(width, height);
    ellipse->SetStrokeColor(stroke);
    ellipse->SetStrokeWidth(strokeWidth);
    return ellipse;
}

// A well-mixed number of (x, y, seed), for pictures that scatter things.
uint32_t Scatter(int x, int y, uint32_t seed) {
    // The casts make the products wrap modulo 2^32, so a negative x is fine too. Forest passes
    // one: its front row has a tree centred at -3. The result depends on the arguments alone, so
    // the pictures come out the same on every run.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed * 83492791u;
    // The shifts fold high bits into the low ones, because callers take remainders such as `% 30`,
    // and Flowers cuts several values out of a single result.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// A control of `form` named `name`, `width` x `height` at (x, y).
CQELFormButton* Control(CQELScene* page, const std::string& prefix, int kind, int form,
                        const char* name, const char* value, double x, double y, int width,
                        int height) {
    // `name` is used twice: bare as the label of item 0, and behind `prefix` as the name of the
    // placed object. The "email" field of the contact page thus sits in an object called
    // contact_field_email.
    auto* control = new CQELFormButton(kind, form);
    control->SetItemLabel(0, name);
    control->SetItemValue(0, value);
    control->SetConvertChars(TRUE);
    control->SetSize(width, height);
    Place(page, control, prefix + name, x, y);
    return control;
}

// ---- Small Business ---------------------------------------------------------
constexpr COLORREF kDeep = RGB(24, 52, 64);
constexpr COLORREF kTeal = RGB(0, 121, 130);
constexpr COLORREF kAmber = RGB(244, 162, 37);
constexpr COLORREF kLight = RGB(240, 245, 246);
constexpr COLORREF kLine = RGB(205, 218, 222);

// \cf1 deep, \cf2 teal, \cf3 amber, \cf4 white, \cf5 a soft grey.
const std::string kBusinessHeader =
    "{\\fonttbl{\\f0\\fswiss Arial;}}" +
    ColourTable({kDeep, kTeal, kAmber, kWhite, RGB(190, 205, 210)}) + "\\f0 ";

// The size is in RTF half points, so the default 22 is 11 point. It comes before the body, and a
// body can therefore switch size with its own \fs. The header picks no \cf, so text that names no
// colour gets the default one.
CQELText* BusinessText(const std::string& body, int width, int height, int halfPoints = 22) {
    return RichText(kBusinessHeader, "\\fs" + std::to_string(halfPoints) + " " + body, width,
                    height);
}

// A shop front with a striped awning.
COLORREF ShopFront(int x, int y) {
    // The painter returns at the first shape that holds the pixel, so the tests run from what lies
    // in front to the brick behind. The thresholds assume the 300 x 200 size given in
    // kBusinessPictures.
    if (y < 24)
        return MixColour(RGB(170, 210, 235), RGB(215, 235, 245), y / 24.0);
    // Paving slabs 30 wide in two rows. The comparison adds 0 or 1, which swaps the shades in the
    // lower row: at x 0 the slab is light at y 184 and dark at y 193.
    if (y >= 184)
        return (x / 30 + (y > 192)) % 2 ? RGB(185, 185, 180) : RGB(200, 200, 195);
    // The sign above the awning, with a line of lettering.
    if (y < 52 && x > 40 && x < 260)
        return y > 34 && y < 42 && x > 80 && x < 220 ? kAmber : kDeep;
    // Scallops on the awning's edge: within each 30 pixels the sine goes from 0 up to 1 and back,
    // so the edge lies at 84 where x is a multiple of 30 and at 90 in the middle. The period
    // matches the stripes below, giving each stripe one scallop.
    const int awningBottom = 84 + int(6 * std::fabs(std::sin((x % 30) * M_PI / 30)));
    if (y >= 56 && y < awningBottom)
        return (x / 30) % 2 ? RGB(255, 250, 240) : kTeal;
    // The door needs no lower limit: rows from 184 down have already returned as paving.
    const bool door = x >= 200 && x < 250 && y >= 100;
    if (door) {
        // The handle is tested before the frame and the panel, which would otherwise paint over
        // it.
        if (x >= 238 && x < 242 && y >= 140 && y < 150)
            return kAmber;
        // The frame is 4 pixels wide at the left, right and top; the bottom has none, so the panel
        // runs down to the paving.
        return x < 204 || x >= 246 || y < 104 ? RGB(14, 40, 50) : RGB(20, 80, 90);
    }
    const bool window = x >= 40 && x < 184 && y >= 100 && y < 176;
    if (window) {
        // A 4 pixel frame with a bar at 110 to 113, which leaves two panes of 66 pixels each: 44
        // to 109 and 114 to 179.
        if (x < 44 || x >= 180 || y < 104 || y >= 172 || (x >= 110 && x < 114))
            return RGB(14, 40, 50);
        // Diagonal streaks, 14 pixels out of every 90. Adding 200 keeps the sum positive: x - y
        // gets down to 44 - 171 = -127, and a negative remainder would pass the `< 14` test and
        // turn that corner into one big glint.
        const bool glint = (x - y + 200) % 90 < 14;
        return glint ? RGB(235, 245, 250)
                     : MixColour(RGB(150, 195, 215), RGB(95, 140, 165), (y - 100) / 76.0);
    }
    // Brick.
    const int row = (y - 56) / 10;
    // Bricks are 24 wide and odd rows shift by 12, half a brick. Above y 56 the remainders can be
    // negative, but they are only compared with zero, so the joints carry on up the wall.
    const bool mortar = (y - 56) % 10 == 0 || (x + (row % 2) * 12) % 24 == 0;
    return mortar ? RGB(215, 200, 185) : RGB(176, 96, 70);
}

// A workbench under a board of tools, with a plant.
COLORREF Workshop(int x, int y) {
    if (y >= 140)
        return y < 150 ? RGB(150, 100, 60)
                       : MixColour(RGB(120, 80, 50), RGB(90, 60, 40), (y - 150) / 50.0);
    // The board of tools.
    if (x >= 30 && x < 200 && y >= 20 && y < 120) {
        // The hammer is two rectangles, a handle 8 wide and a head 28 wide across its top.
        const bool hammer =
            (x >= 50 && x < 58 && y >= 40 && y < 105) || (x >= 40 && x < 68 && y >= 34 && y < 46);
        // The wrench is a bar with a disc on top; a squared distance below 90 means a radius of
        // about 9.5.
        const bool wrench = (x >= 95 && x < 102 && y >= 45 && y < 108) ||
                            ((x - 98) * (x - 98) + (y - 42) * (y - 42) < 90);
        // The lower edge slopes, from y 70 at x 130 to y 88 at x 184, so the blade widens to the
        // right. The first 12 columns are the wooden handle.
        const bool saw = x >= 130 && x < 185 && y >= 40 && y < 70 + (x - 130) / 3;
        if (hammer || wrench)
            return RGB(60, 70, 80);
        if (saw)
            return x < 142 ? RGB(150, 90, 40) : RGB(175, 185, 195);
        // One dark dot per 10 x 10 square makes the holes of the board.
        return (x % 10 == 5 && y % 10 == 5) ? RGB(170, 150, 120) : RGB(215, 190, 150);
    }
    // The plant in its pot on the bench.
    const double leafX = x - 250.0;
    const double leafY = y - 88.0;
    // An ellipse 30 wide and about 26 high to each side of (250, 88). It reaches down to about y
    // 114 and is tested before the pot, so the leaves hang over the rim at y 110. Left of the
    // stripes' middle the remainder is -1, which still counts as true, so the stripes go on there.
    if (leafX * leafX / 900 + leafY * leafY / 700 < 1)
        return (int(leafX + leafY) / 6) % 2 ? RGB(70, 150, 80) : RGB(60, 130, 70);
    // Each side moves in by one pixel every 4 rows: the pot spans 232 to 267 at y 110 and 239 to
    // 260 at y 139, just above the bench.
    if (y >= 110 && x >= 232 + (y - 110) / 4 && x < 268 - (y - 110) / 4)
        return RGB(200, 110, 70);
    return MixColour(RGB(238, 232, 220), RGB(225, 216, 200), y / 140.0);
}

// Each entry gives file name, width, height and painter. Framed repeats the file names as
// literals, so a rename has to be made in both places.
const std::vector<Picture> kBusinessPictures = {{"business-shop.png", 300, 200, ShopFront},
                                                {"business-workshop.png", 300, 200, Workshop}};

// What the page builders share. `pages` and `labels` run in parallel: index i is the same page in
// both. BuildSmallBusiness fills the struct by position, and the five attributes have one type, so
// reordering them here without reordering them there would compile and swap the colours.
struct Business {
    CQELScene* pages[4];
    const char* labels[4];
    CQELAttribute* deep;
    CQELAttribute* amber;
    CQELAttribute* teal;
    CQELAttribute* white;
    CQELAttribute* light;
};

// Puts the header, menu and footer on one page. The prefix is the page's name, so the same part is
// home_brand on one page and about_brand on another.
void BusinessFrame(const Business& site, int current) {
    CQELScene* page = site.pages[current];
    const std::string prefix = std::string(page->GetName()) + "_";
    Place(page, Box(kPageWidth, 70, kDeep, 0), prefix + "band", kPageWidth / 2, 35)
        ->SetAttribute(site.deep);
    Place(page, BusinessText("\\cf4\\b\\fs36 Your Company\\b0\\par", 280, 32), prefix + "brand",
          160, 28);
    Place(page, BusinessText("\\cf5 Crafts and repairs, done properly\\par", 280, 20, 18),
          prefix + "tagline", 160, 52);
    // The entries are centred at 445, 535, 625 and 715, each 84 wide, so 6 pixels lie between
    // them. The current page's entry turns amber but keeps its link.
    for (int i = 0; i < 4; ++i) {
        CQELObject* entry =
            Place(page,
                  BusinessText(std::string("\\qc\\b ") + (i == current ? "\\cf3 " : "\\cf4 ") +
                                   site.labels[i] + "\\b0\\par",
                               84, 24),
                  prefix + "nav" + std::to_string(i + 1), 445 + 90 * i, 37);
        LinkToPage(entry, site.pages[i], site.labels[i]);
    }
    // 40 high and centred 20 above the lower edge, so the band fills y 560 to 600.
    Place(page, Box(kPageWidth, 40, kDeep, 0), prefix + "footBand", kPageWidth / 2,
          kPageHeight - 20)
        ->SetAttribute(site.deep);
    Place(page,
          BusinessText("\\qc\\cf5 Your Company \\'b7 1 Main Street, Your Town \\'b7 012 345 678 "
                       "\\'b7 hello@example.com\\par",
                       760, 20, 18),
          prefix + "footer", kPageWidth / 2, kPageHeight - 18);
}

// The 40 is the left edge, not the centre that Place takes, so titles of different lengths begin
// at the same x.
void BusinessHeading(CQELScene* page, const char* text) {
    PlaceFromLeft(page, Title(text, "Arial", 30, kDeep), std::string(page->GetName()) + "_title",
                  40, 112);
}

// An amber button that opens `to`.
void BusinessButton(CQELScene* page, const Business& site, const std::string& name,
                    const char* label, CQELScene* to, double x, double y) {
    // A button is two objects, the shape and its words. Both get the link, so a click on the
    // lettering opens the page just as one beside it does.
    CQELObject* button = Place(page, RoundedBox(210, 40, 20, kAmber, 0), name, x, y);
    button->SetAttribute(site.amber);
    LinkToPage(button, to, label);
    CQELObject* words =
        Place(page, BusinessText(std::string("\\qc\\cf1\\b ") + label + "\\b0\\par", 190, 24, 24),
              name + "Label", x, y + 2);
    LinkToPage(words, to, label);
}

// A white frame around a picture.
void Framed(CQELScene* page, const Business& site, const std::string& folder,
            const std::string& name, const char* file, double x, double y, int width, int height) {
    // 12 more in each direction leaves a border of 6 pixels on every side, since frame and picture
    // share one centre. The frame goes in before the picture that lies on it.
    Place(page, Box(width + 12, height + 12, kLine, 1), name + "Frame", x, y)
        ->SetAttribute(site.white);
    Place(page, PictureOf(folder, file, width, height), name, x, y);
}

void BuildBusinessHome(const Business& site, const std::string& folder) {
    CQELScene* page = site.pages[0];
    // 250 high around y 195 covers 70 to 320, starting right where the header band ends.
    Place(page, Box(kPageWidth, 250, kLight, 0), "home_hero", kPageWidth / 2, 195)
        ->SetAttribute(SideGradient("BizHero", RGB(222, 236, 239), kWhite));
    PlaceFromLeft(page, Title("Good work, done on time", "Arial", 28, kDeep), "home_title", 25,
                  125);
    Place(page,
          BusinessText("Say in two sentences what you do and why people should choose you. "
                       "Replace these words with your own: double click the text to edit "
                       "it.\\par",
                       380, 80, 24),
          "home_intro", 215, 200);
    // The label is used both as the plain link title and inside the RTF text, so the » is a raw
    // Windows-1252 byte. An RTF escape would show up as typed in the title.
    BusinessButton(page, site, "home_quote", "Ask for a quote \xbb", site.pages[3], 135, 282);
    Framed(page, site, folder, "home_shop", "business-shop.png", 600, 195, 300, 200);

    const char* headings[] = {"Quality work", "Fair prices", "Friendly service"};
    const char* texts[] = {
        "Tell your visitors what makes your work good: your experience, your tools, "
        "your care.",
        "Say how you price a job, and that every quote is free and binding.",
        "Say who answers the phone, how fast you come and what you do when something "
        "goes wrong."};
    // The cards are centred at 145, 400 and 655, and at 235 wide they leave gaps of 20. Badge,
    // number, heading and text are placed relative to x, so a card moves as a whole.
    for (int i = 0; i < 3; ++i) {
        const double x = 145 + 255 * i;
        const std::string name = "home_card" + std::to_string(i + 1);
        Place(page, RoundedBox(235, 150, 14, kLine, 1), name, x, 425)->SetAttribute(site.white);
        Place(page, Ellipse(44, 44, kTeal, 0), name + "Badge", x - 75, 385)
            ->SetAttribute(site.teal);
        Place(page,
              BusinessText("\\qc\\cf4\\b\\fs28 " + std::to_string(i + 1) + "\\b0\\par", 40, 28),
              name + "Number", x - 75, 387);
        Place(page,
              BusinessText(std::string("\\cf1\\b\\fs26 ") + headings[i] + "\\b0\\par", 140, 26),
              name + "Heading", x + 25, 387);
        // The std::string is needed: texts[i] is a char pointer, and two of those cannot be added.
        Place(page, BusinessText(texts[i] + std::string("\\par"), 205, 70, 20), name + "Text", x,
              455);
    }
}

void BuildBusinessServices(const Business& site) {
    CQELScene* page = site.pages[1];
    BusinessHeading(page, "Our services");
    Place(page,
          BusinessText("List what you offer and what it costs. Double click a cell to change "
                       "it; copy a row's cells to add a service.\\par",
                       720, 44),
          "services_intro", 400, 165);
    // The table is a geometry like the boxes and texts. Its cells are filled first and the
    // finished table is then placed as one object.
    auto* table = new CQELTable;
    table->SetName("servicesTable");
    // Five rows of three columns. `cells` below lists them row by row, so cell i is in row i / 3
    // and column i % 3: "from 120.00", number 8, is the third cell of the third row.
    table->SetGridSize(5, 3, false);
    const char* cells[] = {"Service",
                           "What you get",
                           "Price",
                           "Repairs",
                           "We come to you, often the same day",
                           "from 45.00",
                           "Fitting",
                           "Doors, shelves and kitchens fitted",
                           "from 120.00",
                           "Painting",
                           "Inside and outside, walls and wood",
                           "from 18.00 a m\\'b2",
                           "Advice",
                           "A visit to look at the job and plan it",
                           "free"};
    // 15 is the grid's 5 x 3 and also the number of strings in `cells`; adding a service means
    // changing all three.
    for (int i = 0; i < 15; ++i) {
        const bool heading = i < 3;
        CQELText* text =
            BusinessText(std::string(heading ? "\\cf4\\b " : "") + cells[i] + "\\par", 220, 24, 20);
        const std::string name = "services_cell" + std::to_string(i);
        text->SetName(name.c_str());
        // Each cell needs an object of its own around its text. These go to the table and not
        // through Place, which is why the name and geometry are set by hand here.
        auto* object = new CQELObject;
        object->SetName(name.c_str());
        object->SetGeometry(text);
        table->SetCell(i, object, true);
        // The first row is the dark heading. Below it the shade follows the row number: rows 1 and
        // 3 are white, rows 2 and 4 light.
        table->SetCellColour(i, heading ? kDeep : (i / 3) % 2 ? kWhite : kLight);
        // Only this one bit is cleared; the cell's other flags stay as they were.
        table->SetCellFlags(i, table->GetCellFlags(i) & ~CQELTable::kNoBackground);
    }
    table->SetBorderColour(kLine);
    table->SetTableFlags(table->GetTableFlags() | CQELTable::kFixedSize);
    // Centred at (400, 320) this covers x 40 to 760 and y 210 to 430, between the introduction,
    // which ends at 187, and the note, which starts at 448.
    table->SetSize(720, 220);
    Place(page, table, "services_table", 400, 320);
    Place(page,
          BusinessText("\\cf2\\b Every job starts with a free visit.\\b0\\cf0  Prices include "
                       "tax; materials are charged at cost.\\par",
                       460, 44),
          "services_note", 270, 470);
    BusinessButton(page, site, "services_quote", "Ask for a quote \xbb", site.pages[3], 640, 470);
}

void BuildBusinessAbout(const Business& site, const std::string& folder) {
    CQELScene* page = site.pages[2];
    BusinessHeading(page, "About us");
    // With its frame the picture spans x 44 to 356, and the story beside it starts at 385.
    Framed(page, site, folder, "about_workshop", "business-workshop.png", 200, 270, 300, 200);
    Place(page,
          BusinessText("\\cf2\\b\\fs28 A small team that cares\\b0\\cf0\\fs22\\par\\par Tell the "
                       "story of your business here: who started it, when and why, and what "
                       "you are proud of.\\par\\par Name the people your customers will meet, "
                       "and what each of them is good at. A photo of your workshop, your shop "
                       "or your team goes where the picture is: select it and press Delete, "
                       "then place your own with Insert > Image...\\par",
                       390, 240),
          "about_story", 580, 280);
    Place(page, RoundedBox(720, 80, 14, kLight, 0), "about_quoteCard", 400, 470)
        ->SetAttribute(site.light);
    // The escapes are Windows-1252 codes: 93 and 94 are the curly quotes, 97 the long dash.
    Place(page,
          BusinessText("\\qc\\i\\cf1\\fs26 \\'93They came when they said they would, and left "
                       "the place tidier than they found it.\\'94\\i0\\fs20\\par\\cf2 \\'97 A "
                       "happy customer\\par",
                       680, 56),
          "about_quote", 400, 482);
}

void BuildBusinessContact(const Business& site) {
    CQELScene* page = site.pages[3];
    BusinessHeading(page, "Contact us");
    Place(page,
          BusinessText("\\cf2\\b Visit us\\b0\\cf0\\par 1 Main Street\\par Your Town\\par\\par "
                       "\\cf2\\b Call us\\b0\\cf0\\par 012 345 678\\par\\par \\cf2\\b Opening "
                       "hours\\b0\\cf0\\par Monday to Friday 8:00 to 17:00\\par Saturday 9:00 "
                       "to 12:00\\par\\par Or send us a note with the form: we answer within "
                       "a day.\\par",
                       300, 300),
          "contact_address", 190, 310);
    // The card is 20 larger than the form in both directions and shares its centre, so it shows 10
    // pixels around it.
    Place(page, RoundedBox(400, 360, 14, kLine, 1), "contact_card", 570, 325)
        ->SetAttribute(site.light);
    new CQELFormHolder; // id 0, which controls never name
    auto* form = new CQELFormHolder;
    form->SetAction("mailto:hello@example.com");
    form->SetMethod("POST");
    form->SetSize(380, 340);
    Place(page, form, "contact_form", 570, 325);
    // Controls refer to their form by this id and not by pointer, so the holder has to exist
    // before the first Control call.
    const int id = form->GetElementId();
    // The first string of each pair ends the object's name, the second is the text shown.
    const char* labels[][2] = {{"labelName", "Name"},
                               {"labelMail", "E-mail"},
                               {"labelPhone", "Phone"},
                               {"labelNote", "Message"}};
    // The first three match the y of their text boxes. The message area is 110 high around 350 and
    // so starts at 295; its label sits at 300 to stand beside the first line, not the middle.
    const double labelY[] = {180, 220, 260, 300};
    for (int i = 0; i < 4; ++i)
        Place(page, BusinessText(std::string("\\cf1 ") + labels[i][1] + "\\par", 80, 20, 20),
              std::string("contact_") + labels[i][0], 435, labelY[i]);
    const std::string prefix = "contact_field_";
    Control(page, prefix, CQELFormButton::kTextBox, id, "name", "", 620, 180, 230, 24);
    Control(page, prefix, CQELFormButton::kTextBox, id, "email", "", 620, 220, 230, 24);
    Control(page, prefix, CQELFormButton::kTextBox, id, "phone", "", 620, 260, 230, 24);
    Control(page, prefix, CQELFormButton::kTextArea, id, "message", "", 620, 350, 230, 110);
    // The submit button carries a value, "Send"; the fields above start empty.
    Control(page, prefix, CQELFormButton::kSubmit, id, "send", "Send", 620, 445, 110, 30);
}

void BuildSmallBusiness(const std::string& folder) {
    StartProject();
    // Braced initializers run from left to right, so the pages are created as home, services,
    // about, contact. The test expects the names in that order.
    Business site{{TemplatePage("home", "Your Company", kWhite),
                   TemplatePage("services", "Your Company: services", kWhite),
                   TemplatePage("about", "Your Company: about us", kWhite),
                   TemplatePage("contact", "Your Company: contact", kWhite)},
                  {"Home", "Services", "About", "Contact"},
                  Fill("BizDeep", kDeep),
                  Fill("BizAmber", kAmber),
                  Fill("BizTeal", kTeal),
                  Fill("BizWhite", kWhite),
                  Fill("BizLight", kLight)};
    // The menus link to all four pages, so this can only run once every page has been made.
    for (int i = 0; i < 4; ++i)
        BusinessFrame(site, i);
    BuildBusinessHome(site, folder);
    BuildBusinessServices(site);
    BuildBusinessAbout(site, folder);
    BuildBusinessContact(site);
}

// ---- Photo Album ------------------------------------------------------------
constexpr COLORREF kNight = RGB(28, 28, 34);
constexpr COLORREF kGlow = RGB(240, 190, 110);
constexpr COLORREF kSoft = RGB(236, 234, 230);
constexpr COLORREF kDim = RGB(150, 150, 160);

// \f0 Arial, \f1 a serif; \cf1 soft white, \cf2 glow, \cf3 dim.
const std::string kAlbumHeader = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
                                 "Roman;}}" +
                                 ColourTable({kSoft, kGlow, kDim}) + "\\f0\\cf1 ";

// Works like BusinessText, but its header ends with \cf1, so text that names no colour comes out
// soft white and can be read on the dark pages.
CQELText* AlbumText(const std::string& body, int width, int height, int halfPoints = 22) {
    return RichText(kAlbumHeader, "\\fs" + std::to_string(halfPoints) + " " + body, width, height);
}

// The outline of a mountain range at x: peaks of different heights.
double Ridge(double x, double base, double scale) {
    // Smaller y is higher. The weights add up to 1 and only the last term can go below zero, so
    // the line stays between base - scale and base + 0.15 * scale. For the far mountains, base 170
    // and scale 120, that is y 50 to 188. The differing wavelengths keep the peaks uneven.
    return base - scale * (0.55 * std::fabs(std::sin(x / 61.0)) +
                           0.3 * std::fabs(std::sin(x / 23.0 + 1.3)) + 0.15 * std::sin(x / 9.0));
}

// `horizon` is the row at which `bottom` is reached. The cast matters: dividing the two integers
// would give 0 for each row above it.
COLORREF Sky(int y, int horizon, COLORREF top, COLORREF bottom) {
    return MixColour(top, bottom, double(y) / horizon);
}

// Snowy peaks over a green valley in the morning.
COLORREF Mountains(int x, int y) {
    // Both ranges use the same curve; the offset and the 1.7 take other stretches of it, so the
    // outlines differ. Only where the far line rises above y 105 does it get snow, 16 to 22 pixels
    // deep, with `x % 7` making the lower edge ragged.
    const double far = Ridge(x + 40, 170, 120);
    const double near = Ridge(x * 1.7 + 300, 235, 70);
    if (y > 262)
        return MixColour(RGB(90, 150, 70), RGB(60, 110, 50), (y - 262) / 38.0);
    // The near line never drops below y 245.5 (235 + 0.15 * 70), so the divisor stays at 16.5 or
    // more.
    if (y > near)
        return MixColour(RGB(60, 100, 80), RGB(80, 130, 70), (y - near) / (262 - near));
    // Snow lies on the high peaks only.
    if (y > far)
        return far < 105 && y < far + 16 + (x % 7)
                   ? RGB(245, 248, 252)
                   : MixColour(RGB(125, 135, 165), RGB(95, 110, 125),
                               std::min(1.0, (y - far) / 90));
    return Sky(y, 170, RGB(90, 150, 220), RGB(225, 235, 245));
}

// A still lake that mirrors the hills and the sky.
COLORREF Lake(int x, int y) {
    constexpr int kShore = 130;
    // Below the shore the row is folded back: y 140 looks up y 120, and the last row, 239, looks
    // up 21. One set of hill and sky tests thus draws both the land and its reflection.
    const int mirrored = y < kShore ? y : 2 * kShore - y;
    const double hills = Ridge(x * 1.2 + 80, 125, 60);
    COLORREF colour = mirrored > hills
                          ? MixColour(RGB(50, 90, 70), RGB(70, 120, 80), (mirrored - hills) / 60.0)
                          : Sky(mirrored, kShore, RGB(110, 160, 215), RGB(230, 225, 210));
    if (y >= kShore) {
        // The water gets darker towards the viewer: the share of dark blue grows from 0.25 at the
        // shore to about 0.55 in the last row.
        colour = MixColour(colour, RGB(30, 60, 90), 0.25 + 0.3 * (y - kShore) / 110.0);
        // Short bright ripples across the water.
        if (y % 7 == 0 && (x + y * 13) % 45 < 16)
            colour = MixColour(colour, kWhite, 0.3);
    }
    return colour;
}

// Rows of fir trees, the nearest the darkest.
COLORREF Forest(int x, int y) {
    COLORREF colour = Sky(y, 240, RGB(200, 225, 220), RGB(235, 240, 220));
    const COLORREF rows[] = {RGB(120, 160, 130), RGB(70, 120, 85), RGB(35, 80, 50)};
    // Rows go from back to front and each match overwrites the colour, so the nearest row that
    // covers the pixel wins.
    for (int row = 0; row < 3; ++row) {
        const int spacing = 34 + 14 * row;
        const int shift = row * 17;
        // The centre of the one slot that holds x, so a single tree is tested per row. In row 1
        // the spacing is 48 and the shift 17: x 100 gives 117 / 48 = 2, and 96 + 24 - 17 = 103,
        // the centre for all x from 79 to 126.
        const int cx = ((x + shift) / spacing) * spacing + spacing / 2 - shift;
        // Seeded with the centre and not with x, so all pixels of a tree agree on its tip, which
        // lies up to 29 pixels below the row's highest.
        const int top = 60 + 45 * row + int(Scatter(cx, row, 7) % 30);
        const int bottom = top + 90 + 30 * row;
        // A tree widens by 0.32 to each side per row. Above the tip this is negative, so nothing
        // matches. In the back row it passes half the spacing, 17, after 54 rows, and from there
        // neighbours merge. Below 200 + 12 * row the colour is solid, which closes the ground.
        const double halfWidth = (y - top) * 0.32;
        if ((y >= top && y < bottom && std::fabs(double(x - cx)) < halfWidth) || y > 200 + 12 * row)
            colour = rows[row];
    }
    return colour;
}

// Sand, sea and a high sun.
COLORREF Beach(int x, int y) {
    // The water's edge swings between y 159 and 171. Sand is tested first, starting 4 below it,
    // which leaves a strip of foam in between.
    const double wave = 165 + 6 * std::sin(x / 18.0);
    if (y > wave + 4)
        return MixColour(RGB(240, 220, 170), RGB(225, 195, 140), (y - wave) / (240 - wave));
    if (y > wave)
        return RGB(250, 250, 245);
    // The sea begins under the horizon at 110. The slanted remainder picks 2 pixels out of 37 as
    // sparkles.
    if (y > 110)
        return (x + 3 * y) % 37 < 2
                   ? RGB(200, 230, 240)
                   : MixColour(RGB(40, 140, 180), RGB(70, 180, 200), (y - 110) / 55.0);
    const double sunX = x - 270.0;
    const double sunY = y - 45.0;
    if (sunX * sunX + sunY * sunY < 22 * 22)
        return RGB(255, 248, 210);
    return Sky(y, 110, RGB(70, 150, 220), RGB(190, 225, 245));
}

// A low sun behind dark hills.
COLORREF Sunset(int x, int y) {
    // The hills are tested before the sun, which reaches down to y 210, so their outline cuts off
    // its lower part.
    const double hills = Ridge(x * 0.9 + 500, 205, 55);
    if (y > hills)
        return RGB(45, 30, 50);
    const double sunX = x - 180.0;
    const double sunY = y - 170.0;
    if (sunX * sunX + sunY * sunY < 40 * 40)
        return RGB(255, 220, 140);
    // The two blends meet at y 120 in the same colour, (230, 110, 90), so no seam shows.
    return y < 120 ? Sky(y, 120, RGB(80, 60, 130), RGB(230, 110, 90))
                   : MixColour(RGB(230, 110, 90), RGB(250, 180, 100), (y - 120) / 90.0);
}

// A meadow full of flowers under a summer sky.
COLORREF Flowers(int x, int y) {
    if (y < 70)
        return Sky(y, 70, RGB(100, 170, 230), RGB(210, 230, 240));
    const COLORREF petals[] = {RGB(240, 80, 90), RGB(250, 210, 60), RGB(255, 255, 255),
                               RGB(170, 110, 220)};
    // Flowers lie on a coarse grid, each cell's own place and colour.
    const int cell = 14 + (y - 70) / 12;
    const int cx = x / cell;
    const int cy = (y - 70) / cell;
    // One number per cell supplies everything about its flower: the low bits its x, the bits from
    // 8 its y, from 16 whether it exists (about two in three do) and from 20 its colour. Since it
    // comes from the cell and not the pixel, the whole flower agrees.
    const uint32_t h = Scatter(cx, cy, 3);
    const double fx = cx * cell + double(h % uint32_t(cell));
    const double fy = 70 + cy * cell + double((h >> 8) % uint32_t(cell));
    // From 1.5 at the top of the meadow to about 4.9 in the last row, in step with the growing
    // cells.
    const double radius = 1.5 + (y - 70) / 50.0;
    const double dx = x - fx;
    const double dy = y - fy;
    if (dx * dx + dy * dy < radius * radius && (h >> 16) % 3 != 0)
        return petals[(h >> 20) % 4];
    return MixColour(RGB(120, 180, 80), RGB(60, 130, 50), (y - 70) / 170.0);
}

struct Photo {
    const char* file;
    const char* caption;
};

// The builders pick photos by index: 0 on the cover, 1, 4 and 3 on the story page, and the gallery
// shows them in this order. Reordering the list changes all of these.
const Photo kPhotos[] = {
    {"album-mountains.png", "Morning on the peaks"}, {"album-lake.png", "The still lake"},
    {"album-forest.png", "Through the forest"},      {"album-beach.png", "Down to the sea"},
    {"album-sunset.png", "Evening light"},           {"album-flowers.png", "Wild flowers"}};

// The file names must match those in kPhotos. All six pictures are 3:2, and so are the sizes they
// are shown at, such as 390 x 260 and 105 x 70, so none is distorted.
const std::vector<Picture> kAlbumPictures = {
    {"album-mountains.png", 450, 300, Mountains}, {"album-lake.png", 360, 240, Lake},
    {"album-forest.png", 360, 240, Forest},       {"album-beach.png", 360, 240, Beach},
    {"album-sunset.png", 360, 240, Sunset},       {"album-flowers.png", 360, 240, Flowers}};

// `pages` and `labels` are parallel, as in Business, and BuildPhotoAlbum fills the struct by
// position.
struct Album {
    CQELScene* pages[3];
    const char* labels[3];
    CQELAttribute* frame;
    CQELAttribute* glow;
};

void AlbumFrame(const Album& album, int current) {
    CQELScene* page = album.pages[current];
    const std::string prefix = std::string(page->GetName()) + "_";
    Place(page, AlbumText("\\f1\\i\\fs30 My Photo Album\\i0\\par", 300, 30), prefix + "brand", 170,
          30);
    // Centres at 530, 625 and 720. The current page's entry is bold and in the glow colour, the
    // others are dim.
    for (int i = 0; i < 3; ++i) {
        CQELObject* entry =
            Place(page,
                  AlbumText(std::string("\\qc ") + (i == current ? "\\cf2\\b " : "\\cf3 ") +
                                album.labels[i] + "\\b0\\par",
                            90, 24),
                  prefix + "nav" + std::to_string(i + 1), 530 + 95 * i, 32);
        LinkToPage(entry, album.pages[i], album.labels[i]);
    }
    // The rule is a box one pixel high. Its fill is named after the page number, Rule0 to Rule2,
    // so each page has one of its own. The temporary string lives until the end of the statement,
    // long enough for c_str().
    Place(page, Box(760, 1, kDim, 0), prefix + "rule", kPageWidth / 2, 56)
        ->SetAttribute(Fill(("Rule" + std::to_string(current)).c_str(), RGB(70, 70, 80)));
}

// A photo in a white frame; a click shows it large.
void FramedPhoto(CQELScene* page, const Album& album, const std::string& folder,
                 const std::string& name, const Photo& photo, double x, double y, int width,
                 int height, int margin) {
    // `margin` counts on both sides: the cover's 390 x 260 photo with margin 10 gets a frame of
    // 410 x 280.
    Place(page, Box(width + 2 * margin, height + 2 * margin, kSoft, 0), name + "Frame", x, y)
        ->SetAttribute(album.frame);
    CQELObject* picture = Place(page, PictureOf(folder, photo.file, width, height), name, x, y);
    picture->SetLinkTitle(photo.caption);
    // No target page is set here, unlike in the menus: the popup flag makes the click open the
    // photo, and the caption set above is its title.
    picture->SetLinkFlags(CQELObject::kLinkPopup | CQELObject::kLinkWriteTitle);
}

void BuildAlbumCover(const Album& album, const std::string& folder) {
    CQELScene* page = album.pages[0];
    FramedPhoto(page, album, folder, "cover_photo", kPhotos[0], 400, 255, 390, 260, 10);
    Place(page, AlbumText("\\qc\\f1\\b\\fs60 Our Summer Album\\b0\\par", 700, 56), "cover_title",
          400, 432);
    Place(page,
          AlbumText("\\qc\\cf2\\fs26 A few days in the mountains and by the sea\\par", 700, 30),
          "cover_subtitle", 400, 482);
    // The corner of 19 is half the height of 38, so the ends are half circles.
    CQELObject* button = Place(page, RoundedBox(200, 38, 19, kGlow, 2), "cover_view", 400, 545);
    // The title is plain text without the arrow; the label below writes its own as an RTF escape.
    // Shape and words are both linked, as in BusinessButton.
    LinkToPage(button, album.pages[1], "View the photos");
    button->SetAttribute(Fill("AlbumDark", kNight));
    CQELObject* label =
        Place(page, AlbumText("\\qc\\cf2\\b View the photos \\'bb\\b0\\par", 180, 24, 24),
              "cover_viewLabel", 400, 547);
    LinkToPage(label, album.pages[1], "View the photos");
}

void BuildAlbumGallery(const Album& album, const std::string& folder) {
    CQELScene* page = album.pages[1];
    Place(page, AlbumText("\\f1\\b\\fs44 The photos\\b0\\par", 400, 44), "photos_title", 220, 95);
    Place(page, AlbumText("\\qr\\cf3 Click a photo to see it larger.\\par", 300, 24), "photos_hint",
          620, 100);
    // Three columns and two rows: i % 3 gives the column and i / 3 the row, so photo 4 is at (400,
    // 430). Object names count from 1, kPhotos from 0. A caption takes y + 80 to y + 104, just
    // under the frame, which ends at y + 76.
    for (int i = 0; i < 6; ++i) {
        const double x = 150 + 250 * (i % 3);
        const double y = 220 + 210 * (i / 3);
        const std::string name = "photos_photo" + std::to_string(i + 1);
        FramedPhoto(page, album, folder, name, kPhotos[i], x, y, 210, 140, 6);
        Place(page, AlbumText(std::string("\\qc ") + kPhotos[i].caption + "\\par", 220, 24, 20),
              name + "Caption", x, y + 92);
    }
}

void BuildAlbumStory(const Album& album, const std::string& folder) {
    CQELScene* page = album.pages[2];
    Place(page, AlbumText("\\f1\\b\\fs44 Our story\\b0\\par", 400, 44), "story_title", 220, 95);
    FramedPhoto(page, album, folder, "story_lake", kPhotos[1], 215, 285, 330, 220, 8);
    Place(page,
          AlbumText("\\cf2\\b\\fs26 Day one: the lake\\b0\\cf1\\fs22\\par\\par We arrived late "
                    "in the evening and woke up to water as still as glass. Write here what "
                    "you saw, who was with you and what you will remember.\\par\\par Replace "
                    "these words with your own: double click the text to edit it. To use "
                    "your own photos, select a photo, press Delete and place yours with "
                    "Insert > Image...\\par\\par Page > Add New Page gives your album more "
                    "pages.\\par",
                    360, 260),
          "story_text", 590, 295);
    Place(page,
          AlbumText("\\qc\\f1\\i\\cf3\\fs26 \\'93The best part was the quiet.\\'94\\i0\\par", 720,
                    30),
          "story_quote", 400, 470);
    // The small photos with their frames cover y 496 to 574, below the quote, which ends at 485.
    FramedPhoto(page, album, folder, "story_sunset", kPhotos[4], 300, 535, 105, 70, 4);
    FramedPhoto(page, album, folder, "story_beach", kPhotos[3], 500, 535, 105, 70, 4);
}

void BuildPhotoAlbum(const std::string& folder) {
    StartProject();
    // Same order as for the business site: the pages first, in the order the test expects, then
    // the menus that link them all, then the contents.
    Album album{{TemplatePage("cover", "My Photo Album", kNight),
                 TemplatePage("photos", "My Photo Album: the photos", kNight),
                 TemplatePage("story", "My Photo Album: our story", kNight)},
                {"Cover", "Photos", "Story"},
                Fill("AlbumFrame", kSoft),
                Fill("AlbumGlow", kGlow)};
    for (int i = 0; i < 3; ++i)
        AlbumFrame(album, i);
    BuildAlbumCover(album, folder);
    BuildAlbumGallery(album, folder);
    BuildAlbumStory(album, folder);
}

// One case of the test: the committed file, the function that builds its project from a picture
// folder, the pictures it uses and the page names in order.
struct Template {
    const char* file;
    void (*build)(const std::string&);
    std::vector<Picture> pictures;
    std::vector<std::string> pages;
};

// Adds nothing to its base; it gives the test a suite name of its own.
class TemplateProjectsTest : public ModelSettingsTest {};

} // namespace

// The committed templates are what the builders make, and each loads with
// its pictures beside it and its pages in order.
TEST_F(TemplateProjectsTest, TemplatesHoldTheBuiltProjects) {
    const Template templates[] = {
        {"Small Business.qel",
         BuildSmallBusiness,
         kBusinessPictures,
         {"home", "services", "about", "contact"}},
        {"Photo Album.qel", BuildPhotoAlbum, kAlbumPictures, {"cover", "photos", "story"}},
    };
    for (const Template& shipped : templates) {
        // Puts the template's file name into each failure message, as both cases run through the
        // same lines.
        SCOPED_TRACE(shipped.file);
        std::string built;
        ExpectProjectHoldsBuilt(SourceFolder() + "resources/Templates/" + shipped.file,
                                shipped.pictures, shipped.build, built);
        // A fatal assertion inside a helper only leaves the helper. This ends the test in that
        // case, so that the page names are not read from a `built` that may be incomplete.
        ASSERT_FALSE(HasFatalFailure());
        // EXPECT and not ASSERT, so a wrong page list in one template does not keep the next from
        // being checked.
        EXPECT_EQ(DumpedPageNames(built), shipped.pages);
    }
}
