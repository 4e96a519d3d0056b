// The two tutorial projects that ship with the program: the introduction
// that File > Load Introduction opens (and a new user's first start shows),
// three short steps from a shape to a published page, and the how-to
// project of File > Load Tutorials, one page per kind of object saying what
// it is and how it is made, with the object itself beside the words. Both
// are built here through the model; QEL_WRITE_FIXTURES=1 writes them and
// their pictures to resources/Tutorials, otherwise the committed projects
// must hold what the model builds.
#include "support/ModelTestSupport.h"

#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/content/table/Table.h"
#include "model/core/FontStyle.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/polygon/Polygon.h"
#include "support/SampleProjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace sample;

// Header and NextButton work out their places from these two, but the topic builders place their
// examples at literal coordinates that assume 800 by 600. Changing the size here moves the band
// and the button and leaves the examples where they are.
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;

// Several of these serve twice: as colours of the rich text, through the table in kTextHeader, and
// as strokes and fills of the shapes. The rich text picks them by position in that table, not by
// their order here.
constexpr COLORREF kInk = RGB(28, 58, 94);
constexpr COLORREF kAccent = RGB(232, 120, 40);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMuted = RGB(96, 108, 120);
constexpr COLORREF kPale = RGB(234, 242, 250);
constexpr COLORREF kLeaf = RGB(70, 150, 90);
constexpr COLORREF kSky = RGB(120, 180, 225);

// The tutorials' rich text: Arial; \cf1 ink, \cf2 the accent, \cf3 white,
// \cf4 the muted grey.
const std::string kTextHeader =
    "{\\fonttbl{\\f0\\fswiss Arial;}}" + ColourTable({kInk, kAccent, kWhite, kMuted}) + "\\f0 ";

// RTF counts \fs in half points, so the default 22 is 11 point. The space after the number ends
// the control word and is not printed; a body may open with its own \fs, which then takes over, as
// the form's labels do with \fs20.
CQELText* Words(const std::string& body, int width, int height, int halfPoints = 22) {
    return RichText(kTextHeader, "\\fs" + std::to_string(halfPoints) + " " + body, width, height);
}

// A menu command as the text names it: bold, in ink. The words after it
// begin with their own space (the one here ends the control word).
std::string Command(const std::string& label) {
    // It closes with \cf0 and not with the colour that was in force before. Text in another colour
    // has to set it again after a command, as the grey note on the welcome page does with a second
    // \cf4.
    return "\\cf1\\b " + label + "\\b0\\cf0 ";
}

// ---- Pictures -------------------------------------------------------------
// Hills under a morning sky, for the image page.
COLORREF Hills(int x, int y) {
    // The two ridge lines, as heights for this x. y grows downwards, so a larger value lies lower:
    // far stays within 108 to 192 and near within 168 to 212, both inside the 240 rows of the
    // picture.
    const double far = 150 - 30 * std::sin(x / 45.0) - 12 * std::sin(x / 13.0 + 1);
    const double near = 190 - 22 * std::sin(x / 70.0 + 2);
    // The sun is a disc of radius 26 about (230, 60). It ends at row 86, above the highest the far
    // ridge can reach (108), so no hill cuts into it.
    const double sunX = x - 230.0;
    const double sunY = y - 60.0;
    // The tests run from front to back, so the nearer hill covers the farther one and both cover
    // the sky. The 240 is the picture's height in kTutorialPictures; since near is at most 212,
    // the divisor is at least 28.
    if (y > near)
        return MixColour(RGB(90, 160, 80), RGB(50, 110, 60), (y - near) / (240 - near));
    // Reaching this branch means far < y <= near, so near - far is above zero even though the two
    // curves may cross at some x.
    if (y > far)
        return MixColour(RGB(120, 150, 170), RGB(90, 130, 120), (y - far) / (near - far));
    if (sunX * sunX + sunY * sunY < 26 * 26)
        return RGB(255, 236, 170);
    // What is left has y <= far, and far is at least 108, so the share runs from 0 at the top edge
    // to 1 at the ridge.
    return MixColour(RGB(150, 200, 240), RGB(250, 225, 190), y / far);
}

// A small tile of two-coloured diamonds, repeated over the background page.
COLORREF Diamonds(int x, int y) {
    // dx + dy is the distance counted along the axes, and points of equal distance form a diamond.
    // The centre (20, 20) is half of the tile's 40 by 40.
    const int dx = std::abs(x - 20);
    const int dy = std::abs(y - 20);
    if (dx + dy < 7)
        return RGB(250, 200, 150);
    // The line at distance 20 touches the tile's edges at (0, 20) and (20, 0), where it meets the
    // line of the neighbouring tile; that is what makes one unbroken lattice of the repeated
    // picture. Another tile size needs another centre and another step here.
    if ((dx + dy) % 20 == 0 && dx + dy > 0)
        return RGB(215, 228, 240);
    return RGB(240, 246, 252);
}

// The names must stay those that BuildImageTopic and BuildBackgroundTopic open, and the sizes
// those the two functions above are computed for.
const std::vector<Picture> kTutorialPictures = {{"zktut-hills.png", 320, 240, Hills},
                                                {"zktut-tile.png", 40, 40, Diamonds}};

// ---- The pieces every tutorial page has -----------------------------------
struct Link {
    // Both pointers are borrowed: the label is a literal in the tables below, and the page belongs
    // to the project.
    const char* label;
    // Header compares this address with the page it is drawing on to find the current entry.
    CQELScene* page;
};

// Holds the fills the pages share and lays out the parts that look alike from page to page. Its
// methods change no state of their own: they place objects on the page they are given and put the
// page's name before each object's name. Both builders call StartProject first and then make one
// Book for the whole project.
class Book {
public:
    // One set of fills per project, each made once under its own name. The sun and leaf fills are
    // lighter than the strokes drawn round them: the leaf fill, for one, goes with the darker
    // kLeaf outline of the stars.
    Book() {
        m_band = Fill("TutBand", kInk);
        m_accent = Fill("TutAccent", kAccent);
        m_pale = Fill("TutPale", kPale);
        m_white = Fill("TutWhite", kWhite);
        m_sky = Fill("TutSky", kSky);
        m_sun = Fill("TutSun", RGB(255, 214, 120));
        m_leaf = Fill("TutLeaf", RGB(150, 210, 160));
    }

    // The getters hand out the pointers made in the constructor, so the same fill goes to objects
    // on different pages; a caller must not delete one.
    CQELAttribute* Band() const { return m_band; }
    CQELAttribute* Accent() const { return m_accent; }
    CQELAttribute* Pale() const { return m_pale; }
    CQELAttribute* White() const { return m_white; }
    CQELAttribute* Sky() const { return m_sky; }
    CQELAttribute* Sun() const { return m_sun; }
    CQELAttribute* Leaf() const { return m_leaf; }

    // The band across the top: the tutorial's name, and its links at the
    // right, the current page's in the accent colour.
    void Header(CQELScene* page, const char* brand, const std::vector<Link>& links) const {
        // Every page gets a band, a brand and links with the same endings, and the page's name in
        // front keeps them apart: welcome_band, shapes_band.
        const std::string prefix = std::string(page->GetName()) + "_";
        // Place takes the middle of an object: a box 56 high with its middle at 28 covers the rows
        // 0 to 56. The band goes first so that the words and links placed after it lie over it.
        Place(page, Box(kPageWidth, 56, kInk, 0), prefix + "band", kPageWidth / 2, 28)
            ->SetAttribute(m_band);
        // 340 wide about 190, the brand takes the columns 20 to 360. The body's \fs30 enlarges the
        // program's name, and \fs22 returns to the usual size for the tutorial's name.
        Place(
            page,
            Words(std::string("\\cf3\\b\\fs30 QELTobbinV2\\b0\\fs22  ") + brand + "\\par", 340, 28),
            prefix + "brand", 190, 30);
        // Counts back from the right so that the last entry stands at 727 however many there are.
        // Four links start at 800 - 20 - 420 + 52 = 412, three at 517. With four, the first box
        // begins at 362, just past the brand's end at 360; a fifth would run into the brand.
        double x = kPageWidth - 20 - 105 * double(links.size()) + 52;
        for (size_t i = 0; i < links.size(); ++i, x += 105) {
            // Decided by the page's address and not by its label. In the how-to project the Back
            // and Next entries point to other pages, so there the accent falls on Contents alone,
            // and just on the contents page.
            const bool current = links[i].page == page;
            // Numbered by position, not by target: nav1 is Contents on the contents page but Back
            // on the pages after it.
            CQELObject* entry = Place(page,
                                      Words(std::string(current ? "\\cf2" : "\\cf3") + "\\b " +
                                                links[i].label + "\\b0\\par",
                                            100, 24),
                                      prefix + "nav" + std::to_string(i + 1), x, 30);
            LinkToPage(entry, links[i].page, links[i].label);
        }
    }

    // The page's heading below the band.
    void Heading(CQELScene* page, const char* text) const {
        // Placed by its left edge, because a title's width follows from its words: headings of any
        // length begin at 40.
        PlaceFromLeft(page, Title(text, "Arial", 30, kInk), std::string(page->GetName()) + "_title",
                      40, 96);
    }

    // The explaining words in the left column, on a pale card.
    void Explanation(CQELScene* page, const std::string& body, int height = 290,
                     CQELAttribute* card = nullptr) const {
        // The card's top stays at 140 for any height, since its middle moves with half of it: 290
        // gives a middle of 285 and a bottom of 430, 344 gives 484. Dividing by 2.0 keeps the half
        // of an odd height.
        const std::string prefix = std::string(page->GetName()) + "_";
        // Without a card of its own a page gets the pale fill. The background page passes white,
        // as pale would hardly stand out from its pattern.
        Place(page, RoundedBox(380, height, 14, kPale, 0), prefix + "card", 220, 140 + height / 2.0)
            ->SetAttribute(card ? card : m_pale);
        // The words are 36 narrower and 30 lower than the card, with their middle 5 further down:
        // for a height of 290 they fill 160 to 420, leaving 20 above and 10 below. A longer text
        // needs a larger height from the caller; nothing here measures it.
        Place(page, Words(body, 344, height - 30), prefix + "words", 220, 145 + height / 2.0);
    }

    // A button at the bottom right that opens `to`.
    void NextButton(CQELScene* page, const char* label, CQELScene* to) const {
        // The button covers 530 to 770 across and 540 to 580 down. Its corner radius of 20 is half
        // its height, so the ends are full half circles.
        const std::string prefix = std::string(page->GetName()) + "_";
        CQELObject* button = Place(page, RoundedBox(240, 40, 20, kAccent, 0), prefix + "next",
                                   kPageWidth - 150, kPageHeight - 40);
        button->SetAttribute(m_accent);
        LinkToPage(button, to, label);
        // The words lie over the button as an object of their own, so they carry the same link;
        // with a link on the shape alone, a click on the letters would meet an unlinked text.
        CQELObject* words =
            Place(page, Words(std::string("\\qc\\cf3\\b ") + label + "\\b0\\par", 220, 24, 24),
                  prefix + "nextLabel", kPageWidth - 150, kPageHeight - 38);
        LinkToPage(words, to, label);
    }

    // A caption of the example at (x, y).
    void Caption(CQELScene* page, const std::string& name, const std::string& text, double x,
                 double y, int width = 150) const {
        // The name needs to be unique on its page, as the page's name is put in front of it here.
        // The box is one line high (9 point in 20), so a long caption needs a larger width than
        // the default 150; the callers pass 300 or 320 for theirs.
        Place(page, Words("\\qc\\cf4 " + text + "\\par", width, 20, 18),
              std::string(page->GetName()) + "_" + name, x, y);
    }

private:
    // Set once by the constructor and not freed by this class, which has no destructor: a Book is
    // a local of its builder, while the fills go on being used by the project.
    CQELAttribute* m_band = nullptr;
    CQELAttribute* m_accent = nullptr;
    CQELAttribute* m_pale = nullptr;
    CQELAttribute* m_white = nullptr;
    CQELAttribute* m_sky = nullptr;
    CQELAttribute* m_sun = nullptr;
    CQELAttribute* m_leaf = nullptr;
};

// Both builders begin with this, before any fill or page exists, so that the default font and page
// size are in place when the first page is made.
void StartProject() {
    AddFirstElements();
    CQELMain::SetDefaultFontStyle(CFontStyle("Arial", 0, 1252, 0x20, 14, 14, 0, 0, 0, 0, 0, 0, 0,
                                             CFontStyle::kDefaultScaleWords));
    CQELMain::SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
}

// The order of the calls is the order of the pages, which the test compares with its own list. The
// name also becomes the prefix Book gives to the objects of the page, so two pages must not share
// one.
CQELScene* TutorialPage(const char* name, const char* title) {
    CQELScene* page = NewPage(name, title);
    page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
    // White is the starting point; the page on backgrounds replaces it later with its tile.
    SetBackground(page, kWhite);
    return page;
}

// Returns a new object that the callers pass straight to Place. A stroke width of 0 is used for
// shapes without an outline, like the sun of the small page.
CQELGeometry* Ellipse(int width, int height, COLORREF stroke, int strokeWidth) {
    auto* ellipse = new CQELEllipse(0, 0);
    ellipse->SetSize(width, height);
    ellipse->SetStrokeColor(stroke);
    ellipse->SetStrokeWidth(strokeWidth);
    return ellipse;
}

// The points are relative to the shape's own origin, and Place moves it to its spot on the page.
// The new object goes to the caller.
CQELGeometry* Polygon(const std::vector<POINT>& points, COLORREF stroke, int strokeWidth) {
    auto* polygon = new CQELPolygon();
    // Closed, so the last point is joined to the first and the lists given here do not repeat
    // their starting point.
    polygon->SetOpen(FALSE);
    polygon->SetPoints(points.data(), int(points.size()));
    polygon->SetStrokeColor(stroke);
    polygon->SetStrokeWidth(strokeWidth);
    return polygon;
}

// A five-pointed star of radius `outer`.
std::vector<POINT> Star(int outer) {
    // Ten corners, tips and notches in turn. Star(50) begins (0, -50), (12, -17), (48, -15), and
    // its sixth point is the lowest notch, (0, 21).
    std::vector<POINT> points;
    for (int i = 0; i < 10; ++i) {
        // Even corners are tips at the full radius, odd ones notches at 0.42 of it; a larger
        // factor makes a fatter star.
        const double radius = i % 2 ? outer * 0.42 : outer;
        // Starts at minus a quarter turn, which is straight up because y grows downwards, and goes
        // on by 36 degrees a corner.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        // Rounded to the nearest whole number; a plain cast would cut towards zero and pull the
        // corners inwards unevenly.
        points.push_back(POINT{int(std::lround(radius * std::cos(angle))),
                               int(std::lround(radius * std::sin(angle)))});
    }
    return points;
}

// ---- The introduction -------------------------------------------------------
// A small web page drawn with shapes: what the program makes.
void MiniPage(CQELScene* page, const Book& book, double x, double y) {
    // Everything is placed relative to (x, y), the middle of the frame, and starts with "_mini"
    // after the page's name, so the parts cannot meet the names that Book gives.
    const std::string prefix = std::string(page->GetName()) + "_mini";
    Place(page, RoundedBox(300, 220, 10, kInk, 2), prefix + "Frame", x, y)
        ->SetAttribute(book.White());
    // 296 is the frame's 300 less 2 on either side, so the frame's outline stays visible round the
    // bar.
    Place(page, Box(296, 30, kInk, 0), prefix + "Bar", x, y - 93)->SetAttribute(book.Band());
    Place(page, Ellipse(70, 70, kAccent, 0), prefix + "Sun", x + 90, y + 5)
        ->SetAttribute(book.Accent());
    // The last line is shorter, and moving it left by 25, half of 160 - 110, keeps the left edges
    // together: x - 60 - 80 and x - 85 - 55 are both x - 140.
    for (int i = 0; i < 4; ++i)
        Place(page, Box(i == 3 ? 110 : 160, 8, kPale, 0), prefix + "Line" + std::to_string(i),
              x - 60 - (i == 3 ? 25 : 0), y - 40 + 22 * i)
            ->SetAttribute(book.Pale());
    Place(page, Box(260, 36, kPale, 0), prefix + "Foot", x, y + 80)->SetAttribute(book.Pale());
}

// A project file, an arrow and a globe: a project becomes pages on the web.
void ProjectToWeb(CQELScene* page, const Book& book, double x, double y) {
    const std::string prefix = std::string(page->GetName()) + "_";
    // A sheet of 70 by 90 with its upper right corner cut off, from (15, -45) to (35, -25).
    Place(page, Polygon({{-35, -45}, {15, -45}, {35, -25}, {35, 45}, {-35, 45}}, kInk, 2),
          prefix + "file", x - 120, y)
        ->SetAttribute(book.White());
    // As in the small page, the short last line moves by half the difference, (44 - 28) / 2 = 8,
    // so that all four begin at x - 146.
    for (int i = 0; i < 4; ++i)
        Place(page, Box(i == 3 ? 28 : 44, 5, kSky, 0), prefix + "fileLine" + std::to_string(i),
              x - 124 - (i == 3 ? 8 : 0), y - 14 + 14 * i)
            ->SetAttribute(book.Sky());
    book.Caption(page, "fileCaption", "my site.qel", x - 120, y + 65, 120);
    Place(
        page,
        Polygon({{-36, -12}, {6, -12}, {6, -28}, {36, 0}, {6, 28}, {6, 12}, {-36, 12}}, kAccent, 0),
        prefix + "arrow", x - 5, y)
        ->SetAttribute(book.Accent());
    // Globe, meridian and latitudes are placed from back to front; the other way round the globe's
    // fill would cover the lines.
    Place(page, Ellipse(110, 110, kInk, 2), prefix + "globe", x + 110, y)->SetAttribute(book.Sky());
    // The meridian is filled as the globe is, so that only its line shows.
    Place(page, Ellipse(50, 110, kInk, 2), prefix + "meridian", x + 110, y)
        ->SetAttribute(book.Sky());
    // The lines have to end inside the circle of radius 55. At 27 from the middle the circle is 2
    // * sqrt(55 * 55 - 27 * 27), about 96 wide, so 94 fits; the middle one has 108 of 110. Adding
    // 2 to i makes the names run from 1 to 3.
    for (int i = -1; i <= 1; ++i)
        Place(page, Box(i == 0 ? 108 : 94, 2, kInk, 0), prefix + "latitude" + std::to_string(i + 2),
              x + 110, y + 27 * i)
            ->SetAttribute(book.Band());
    book.Caption(page, "globeCaption", "your pages, on the web", x + 110, y + 75, 160);
}

// This project has no pictures and does not use the folder; the parameter is there because
// Tutorial::build takes both builders through one type of function pointer.
void BuildIntroduction(const std::string& folder) {
    (void)folder;
    StartProject();
    Book book;
    // All four pages are made before anything is put on them, since each header links to pages
    // that come later.
    CQELScene* welcome = TutorialPage("welcome", "Welcome to QELTobbinV2");
    CQELScene* shapes = TutorialPage("shapes", "Step 1: draw a shape");
    CQELScene* text = TutorialPage("text", "Step 2: add text");
    CQELScene* publish = TutorialPage("publish", "Step 3: publish");
    const std::vector<Link> links = {
        {"Welcome", welcome}, {"1 Shapes", shapes}, {"2 Text", text}, {"3 Publish", publish}};
    // The same four links go on each page, and Header colours the one that leads to the page
    // itself.
    for (CQELScene* page : {welcome, shapes, text, publish})
        book.Header(page, "Introduction", links);

    book.Heading(welcome, "Welcome to QELTobbinV2");
    // The bullets are written \'95, the bullet's code in Windows-1252. The text is the longest of
    // this project, hence the card of 344; the other steps pass smaller heights fitted to their
    // words.
    book.Explanation(
        welcome,
        "QELTobbinV2 makes web sites the way you lay out a poster: you place shapes, pictures "
        "and text on a page with the mouse, and the program writes the web pages for "
        "you.\\par\\par This introduction takes three short steps:\\par \\'95  draw a "
        "shape,\\par \\'95  add text,\\par \\'95  publish your pages.\\par\\par Go to "
        "the next step with the links at the top of the page, with " +
            Command("Page > Next Page") +
            " or with the Page bar's list of pages.\\par\\par "
            "\\cf4 This project opened as a copy, so nothing you change here is lost: " +
            Command("File > Save") + " \\cf4 asks where to keep your own project.\\cf0\\par",
        344);
    // With its middle at (590, 290) the frame reaches from 180 to 400, which leaves room for the
    // caption at 420.
    MiniPage(welcome, book, 590, 290);
    book.Caption(welcome, "miniCaption", "A page made of shapes and text", 590, 420, 300);
    book.NextButton(welcome, "Step 1: draw a shape \xbb", shapes);

    book.Heading(shapes, "Step 1: Draw a shape");
    book.Explanation(
        shapes,
        "\\b 1.\\b0  Choose " + Command("Insert > Rectangle") +
            ", or the rectangle button of the Tools bar.\\par\\par \\b 2.\\b0  Drag on the page "
            "from one corner of the shape to the other.\\par\\par \\b 3.\\b0  Drag the shape to "
            "move it; drag one of its handles to change its size.\\par\\par " +
            Command("Insert > Ellipse") + ", " + Command("Polygon") + " and " + Command("Curve") +
            " draw the other shapes the same way. " + Command("Edit > Undo") +
            " (Ctrl+Z) takes the last step back, " + Command("Edit > Delete") +
            " removes the selected shape.\\par",
        280);
    // The examples stand right of the card, which ends at 410. Their names are written out with
    // the page's name in front, so they must avoid the endings Book uses itself, such as card,
    // words, title and next.
    Place(shapes, RoundedBox(150, 100, 12, kInk, 2), "shapes_rectangle", 510, 220)
        ->SetAttribute(book.Sky());
    book.Caption(shapes, "rectangleCaption", "Rectangle", 510, 290);
    Place(shapes, Ellipse(130, 100, kAccent, 3), "shapes_ellipse", 690, 220)
        ->SetAttribute(book.Sun());
    book.Caption(shapes, "ellipseCaption", "Ellipse", 690, 290);
    // The star shares its row with no other shape and stands at 600, halfway between the rectangle
    // at 510 and the ellipse at 690.
    Place(shapes, Polygon(Star(60), kLeaf, 2), "shapes_star", 600, 390)->SetAttribute(book.Leaf());
    book.Caption(shapes, "starCaption", "Polygon", 600, 470);
    book.NextButton(shapes, "Step 2: add text \xbb", text);

    book.Heading(text, "Step 2: Add text");
    book.Explanation(
        text,
        "\\b 1.\\b0  Choose " + Command("Insert > Text") +
            " and drag a box on the page.\\par\\par \\b 2.\\b0  Type your words in the Text "
            "Editor that opens; its buttons make words bold, italic, bigger or "
            "coloured.\\par\\par \\b 3.\\b0  Close the editor with OK: the text stands on the "
            "page. Double click it to change it again.\\par\\par " +
            Command("Insert > Title") +
            " makes a heading of one line, like the one at the top of this page. To scale a "
            "text, hold Alt while you drag a corner handle.\\par",
        256);
    // Covers 440 to 760 and 160 to 360. The text after it is 280 by 170 and so keeps a margin on
    // every side.
    Place(text, RoundedBox(320, 200, 14, kInk, 1), "text_sampleCard", 600, 260)
        ->SetAttribute(book.White());
    // One space after a control word ends it and is not printed. So "\b0 ," sets the comma right
    // against the bold word, while "\cf0  or" needs two spaces to show one.
    Place(text,
          Words("\\fs26 This is a text object.\\par\\fs22\\par Words can be \\b bold\\b0 , "
                "\\i italic\\i0 , \\ul underlined\\ulnone , \\cf2 coloured\\cf0  or "
                "\\fs32 bigger\\fs22 .\\par\\par\\qc Lines can be centred, too.\\par",
                280, 170),
          "text_sample", 600, 265);
    Place(text, Title("A Title", "Arial", 36, kAccent), "text_titleSample", 600, 420);
    book.Caption(text, "titleCaption", "A title", 600, 460);
    book.NextButton(text, "Step 3: publish \xbb", publish);

    book.Heading(publish, "Step 3: Publish");
    book.Explanation(
        publish,
        "\\b 1.\\b0  " + Command("File > Save") +
            " (Ctrl+S) keeps your project; the first time it asks for a name.\\par\\par \\b "
            "2.\\b0  " +
            Command("Publish > Preview HTML") +
            " (F7) shows the current page in your browser, as your visitors will see "
            "it.\\par\\par \\b 3.\\b0  " +
            Command("Publish > Publish Project...") +
            " (Ctrl+P) writes every page into your site folder, Documents/My QEL "
            "Projects/Mysite, or uploads the pages to your web server.\\par\\par \\b Where "
            "next?\\b0  " +
            Command("File > Load Tutorials") + " shows every kind of object, and " +
            Command("File > Open as Template...") +
            " starts your own site from a finished one.\\par",
        304);
    // The drawing spreads from its middle at 600: the file at 480, the arrow at 595, the globe at
    // 710.
    ProjectToWeb(publish, book, 600, 260);
    // The last step leads back to the first, so the buttons make a ring through the four pages.
    book.NextButton(publish, "Back to the start \xbb", welcome);
}

// ---- The how-to tutorials ---------------------------------------------------
struct Topic {
    // Becomes the page's name, the prefix of Book's objects on it, and part of the card's name on
    // the contents page. The test's list of pages must follow a change here.
    const char* name;
    const char* label; // on the contents page
    // Stands on the page itself and may be longer than the label: "Embedded media" leads to
    // "Embedded files and media".
    const char* heading;
    const char* about; // on the contents page
    // Null until BuildTutorials has made the pages in its first loop; the headers, the contents
    // and the navigation example read it after that.
    CQELScene* page = nullptr;
};

// Four shapes on a grid of two by two, at 510 and 690 across, each with its caption below, and a
// wide bar under them for the gradient the text speaks of.
void BuildShapesTopic(CQELScene* page, const Book& book) {
    book.Explanation(page,
                     "\\b What they are.\\b0  Rectangles, rounded rectangles, ellipses, "
                     "polygons and curves: the blocks, bands, buttons and badges of a "
                     "page.\\par\\par \\b How to make one.\\b0  Choose " +
                         Command("Insert > Rectangle") + ", " + Command("Ellipse") + ", " +
                         Command("Polygon") + " or " + Command("Curve") +
                         " (or their buttons on the Tools bar) and drag on the page.\\par\\par "
                         "Select a shape and drag its handles to size it. " +
                         Command("Edit > Duplicate") + " places a copy beside it. " +
                         Command("Object > Edit Vertices") +
                         " moves the single points of a polygon or curve.\\par\\par A shape's "
                         "colour can be flat or run from one colour to another, like the "
                         "wide bar on the right.\\par");
    Place(page, Box(140, 90, kInk, 2), "shapes_box", 510, 200)->SetAttribute(book.Sky());
    book.Caption(page, "boxCaption", "Rectangle", 510, 260);
    Place(page, RoundedBox(140, 90, 24, kInk, 2), "shapes_rounded", 690, 200)
        ->SetAttribute(book.Pale());
    book.Caption(page, "roundedCaption", "Rounded rectangle", 690, 260);
    Place(page, Ellipse(120, 90, kAccent, 3), "shapes_ellipse", 510, 330)->SetAttribute(book.Sun());
    book.Caption(page, "ellipseCaption", "Ellipse", 510, 390);
    Place(page, Polygon(Star(50), kLeaf, 2), "shapes_star", 690, 330)->SetAttribute(book.Leaf());
    book.Caption(page, "starCaption", "Polygon", 690, 390);
    // This fill is made here and not in Book because no other page uses a gradient. It runs from
    // ink to sky along the bar.
    Place(page, Box(320, 50, kInk, 0), "shapes_gradient", 600, 450)
        ->SetAttribute(SideGradient("TutFade", kInk, kSky));
    book.Caption(page, "gradientCaption", "A fill from one colour to another", 600, 490, 300);
}

void BuildTextTopic(CQELScene* page, const Book& book) {
    book.Explanation(
        page,
        "\\b What it is.\\b0  A box of words that flow from line to line within its "
        "width.\\par\\par \\b How to make it.\\b0  Choose " +
            Command("Insert > Text") +
            " and drag the box on the page; the Text Editor opens. Type, and use its "
            "buttons for the font, size, colour, bold, italic and alignment.\\par\\par Double "
            "click a text on the page to edit it again, or choose " +
            Command("Object > Text Editor...") +
            ". Drag a side handle to make the box wider; hold Alt while dragging a corner "
            "handle to scale the text itself.\\par\\par " +
            Command("Insert > Code Text") + " and " + Command("Enter HTML") +
            " put HTML of your own on the page.\\par");
    // Covers 435 to 765 and 140 to 410, level with the top of the explaining card. The text placed
    // on it fills 165 to 405.
    Place(page, RoundedBox(330, 270, 14, kInk, 1), "text_sampleCard", 600, 275)
        ->SetAttribute(book.White());
    // \qc and \qr hold for the paragraphs that follow until another alignment is set, so the
    // centred and right-hand lines come last and need no reset.
    Place(page,
          Words("\\fs28\\b A heading in the text\\b0\\fs22\\par\\par Plain words, \\b bold\\b0 , "
                "\\i italic\\i0  and \\ul underlined\\ulnone ; \\cf2 colours\\cf0  and "
                "\\fs30 sizes\\fs22  mix freely.\\par\\par \\'95  a list of points\\par "
                "\\'95  with bullets\\par\\par\\qc centred lines\\par\\qr and lines on the "
                "right\\par",
                290, 240),
          "text_sample", 600, 285);
}

void BuildTitleTopic(CQELScene* page, const Book& book) {
    book.Explanation(
        page,
        "\\b What it is.\\b0  A title is a heading of one line in one font, size and "
        "colour. It is drawn exactly as you see it here, so it looks the same in every "
        "browser, whatever fonts your visitors have.\\par\\par \\b How to make it.\\b0  " +
            Command("Insert > Title") +
            " opens the Title Editor: type the words and choose the font, the size, the colour "
            "and bold or italic. Close it with OK and the title stands on the page.\\par\\par "
            "Drag a corner handle to make the title bigger or smaller.\\par");
    // Unlike the texts, titles get no box size: font, size and words settle it. Three different
    // fonts or sizes are shown so that the page proves its point.
    Place(page, Title("Welcome!", "Arial", 44, kAccent), "title_welcome", 600, 200);
    Place(page, Title("Our Menu", "Times New Roman", 36, kInk), "title_menu", 600, 290);
    Place(page, Title("Opening soon", "Arial", 28, kLeaf), "title_soon", 600, 370);
    book.Caption(page, "caption", "Three titles in different fonts and colours", 600, 430, 320);
}

void BuildImageTopic(CQELScene* page, const Book& book, const std::string& folder) {
    book.Explanation(
        page, "\\b What it is.\\b0  A picture from a file: a photo, a logo, a drawing (PNG, JPEG, "
              "GIF or BMP).\\par\\par \\b How to make it.\\b0  " +
                  Command("Insert > Image...") +
                  " shows the pictures of a folder with a preview; choose one and it is placed on "
                  "the page. Drag a corner handle to size it.\\par\\par When you publish, the "
                  "program copies the picture next to your pages, or writes it in the size it has "
                  "on the page.\\par\\par " +
                  Command("Object > Links...") +
                  " can make a click open the picture large in a window of its own: click this one "
                  "in the published page.\\par");
    // The picture's file comes from the folder the test supplies, under the name listed in
    // kTutorialPictures; 320 by 240 is its own size, so it is shown unscaled.
    CQELObject* hills =
        Place(page, PictureOf(folder, "zktut-hills.png", 320, 240), "image_hills", 600, 270);
    hills->SetLinkTitle("Hills in the morning");
    // The popup flag is what makes good the promise in the words beside it, that a click opens the
    // picture in a window of its own. The flags are given as one combined value.
    hills->SetLinkFlags(CQELObject::kLinkPopup | CQELObject::kLinkWriteTitle);
    book.Caption(page, "caption", "A picture: zktut-hills.png", 600, 410, 320);
}

void BuildTableTopic(CQELScene* page, const Book& book) {
    book.Explanation(
        page, "\\b What it is.\\b0  A grid of cells in rows and columns; every cell holds its own "
              "text and may have a colour of its own. Tables suit price lists, timetables and "
              "opening hours.\\par\\par \\b How to make one.\\b0  The easiest way is to copy this "
              "one: select it, " +
                  Command("Edit > Copy") + ", go to your page and " + Command("Edit > Paste") +
                  ".\\par\\par Double click a cell's text to change it. Drag the table's handles "
                  "to size it; its cells share the room.\\par");
    auto* table = new CQELTable;
    table->SetName("tableOpening");
    // Four rows of two give eight cells, numbered along the rows: cell i is in row i / 2 and
    // column i % 2. The array of texts and the loop both count on that eight.
    table->SetGridSize(4, 2, false);
    const char* cells[] = {"Day",      "Open",          "Monday to Friday", "8:00 to 18:00",
                           "Saturday", "9:00 to 13:00", "Sunday",           "closed"};
    for (int i = 0; i < 8; ++i) {
        // The first two cells are the heading row, with white bold words on ink.
        const bool heading = i < 2;
        CQELText* text =
            Words(std::string(heading ? "\\cf3\\b " : "") + cells[i] + "\\par", 150, 24);
        const std::string name = "table_cell" + std::to_string(i);
        text->SetName(name.c_str());
        // A cell holds a whole object, not a bare text, so each text is wrapped in one here; both
        // carry the same name.
        auto* object = new CQELObject;
        object->SetName(name.c_str());
        object->SetGeometry(text);
        table->SetCell(i, object, true);
        // Below the heading the rows alternate by i / 2: row 1 pale, row 2 white, row 3 pale.
        table->SetCellColour(i, heading ? kInk : (i / 2) % 2 ? kPale : kWhite);
        // Clears the one bit and keeps the cell's other flags. The colour just set is meant to
        // show, which a cell marked as having no background contradicts.
        table->SetCellFlags(i, table->GetCellFlags(i) & ~CQELTable::kNoBackground);
    }
    table->SetBorderColour(kInk);
    // Added to the flags the table already has. The size follows after the cells are filled: 330
    // by 150 for two columns of texts 150 wide.
    table->SetTableFlags(table->GetTableFlags() | CQELTable::kFixedSize);
    table->SetSize(330, 150);
    Place(page, table, "table_opening", 600, 260);
    book.Caption(page, "caption", "A table of four rows and two columns", 600, 360, 320);
}

// Makes a control and places it on the page. `form` is the element id of the holder it belongs to,
// and `name` serves both as the item's label and, after "form_", as the object's name, so it must
// be unique on the page. The control is returned for settings that only some kinds need.
CQELFormButton* Control(CQELScene* page, int kind, int form, const char* name, const char* value,
                        double x, double y, int width, int height) {
    auto* control = new CQELFormButton(kind, form);
    control->SetItemLabel(0, name);
    control->SetItemValue(0, value);
    control->SetConvertChars(TRUE);
    control->SetSize(width, height);
    Place(page, control, std::string("form_") + name, x, y);
    return control;
}

void BuildFormTopic(CQELScene* page, const Book& book) {
    book.Explanation(
        page, "\\b What it is.\\b0  Form controls collect answers from your visitors: text boxes, "
              "text areas, check boxes, option buttons, lists and buttons. The form around them "
              "says where the answers go, here to an e-mail address.\\par\\par \\b How to make "
              "one.\\b0  Copy this form with its controls (drag a rubber band around them on an "
              "empty part of the page, then " +
                  Command("Edit > Copy") + ") and paste it on your page with " +
                  Command("Edit > Paste") +
                  ". Double click the form to give it your own address.\\par\\par Each control "
                  "has a name: the answer arrives under that name.\\par");
    Place(page, RoundedBox(350, 340, 14, kInk, 1), "form_card", 600, 300)
        ->SetAttribute(book.Pale());
    new CQELFormHolder; // id 0, which controls never name
    // Built second, so that its id is not the 0 taken by the holder before it; swapping the two
    // would leave the controls naming the wrong form.
    auto* form = new CQELFormHolder;
    form->SetAction("mailto:you@example.com");
    form->SetMethod("POST");
    // The form covers 430 to 770 and 140 to 470, and the controls and their labels all lie within
    // it. Moving a control out of that area means enlarging the form too.
    form->SetSize(340, 330);
    Place(page, form, "form_box", 600, 305);
    // The one link between the controls and their form: they are placed on the page like any
    // object and refer to it by this number.
    const int id = form->GetElementId();
    // The third column is the height on the page, kept as text because the array holds strings;
    // std::stod turns "175" into 175 and throws on anything that is not a number.
    const char* labels[][3] = {{"labelName", "Your name", "175"},
                               {"labelMail", "E-mail", "215"},
                               {"labelNote", "Message", "255"}};
    for (const auto& label : labels)
        Place(page, Words(std::string("\\fs20 ") + label[1] + "\\par", 80, 20),
              std::string("form_") + label[0], 480, std::stod(label[2]));
    Control(page, CQELFormButton::kTextBox, id, "name", "", 640, 175, 200, 24);
    Control(page, CQELFormButton::kTextBox, id, "email", "", 640, 215, 200, 24);
    // The area reaches from 245 to 335, so its label at 255 stands beside the first line, not the
    // middle.
    Control(page, CQELFormButton::kTextArea, id, "message", "", 640, 290, 200, 90);
    // The box ends at 560 and its words, placed apart, begin at 565. "yes" is the value the
    // control carries.
    CQELFormButton* news =
        Control(page, CQELFormButton::kCheckbox, id, "news", "yes", 552, 365, 16, 16);
    news->SetChecked(TRUE);
    Place(page, Words("\\fs20 Send me news\\par", 160, 20), "form_labelNews", 645, 366);
    Control(page, CQELFormButton::kSubmit, id, "send", "Send", 600, 420, 100, 28);
    book.Caption(page, "caption", "A form with five controls", 600, 490, 320);
}

// Reads the pages of other topics, so it can run only after every topic has its page.
void BuildNavigationTopic(CQELScene* page, const Book& book, const std::vector<Topic>& topics) {
    book.Explanation(
        page, "\\b What it is.\\b0  A row of links to the pages of your site, the same on every "
              "page, like the one at the top of this tutorial. Each entry is a text linked to a "
              "page.\\par\\par \\b How to make one.\\b0  Draw a band with " +
                  Command("Insert > Rectangle") +
                  ", put a text on it for each page, select a text "
                  "and link it to its page with " +
                  Command("Object > Links...") +
                  ".\\par\\par Then select the band and the texts "
                  "and choose " +
                  Command("Page > Include on All Pages") +
                  ": the bar shows on every page, and a change to it shows everywhere.\\par");
    Place(page, RoundedBox(340, 44, 22, kInk, 0), "navigation_bar", 600, 230)
        ->SetAttribute(book.Band());
    const char* labels[] = {"Shapes", "Text", "Images"};
    // Positions in the list of topics: 1 is Shapes, 2 is Text, 4 is Images (3, Titles, is left
    // out). A topic added or moved before them means changing these numbers, as the labels would
    // otherwise lead to the wrong pages.
    const int targets[] = {1, 2, 4};
    // The entries stand at 490, 600 and 710, each 100 wide, which keeps them inside the bar's 430
    // to 770.
    for (int i = 0; i < 3; ++i) {
        CQELObject* entry =
            Place(page, Words(std::string("\\qc\\cf3\\b ") + labels[i] + "\\b0\\par", 100, 24),
                  "navigation_entry" + std::to_string(i + 1), 490 + 110 * i, 232);
        LinkToPage(entry, topics[size_t(targets[i])].page, labels[i]);
    }
    book.Caption(page, "caption", "A bar of three links: try them in the published page", 600, 280,
                 320);
}

void BuildMediaTopic(CQELScene* page, const Book& book, CQELScene* contents) {
    book.Explanation(
        page, "\\b What it is.\\b0  An embedded file or medium plays or shows inside the page: a "
              "sound, a video, an SVG drawing, a document to download, or a frame that shows "
              "another page.\\par\\par \\b How to make one.\\b0  " +
                  Command("Insert > Embed a File or Media...") +
                  " asks for the kind of medium and its file or address; the box on the page is "
                  "where it plays. " +
                  Command("Object > Edit Embedded Media...") +
                  " changes it later.\\par\\par The frame on the right shows the contents page of "
                  "this tutorial in the published page; here in the editor it stands as a box that "
                  "names what it shows.\\par");
    auto* frame = new CQELImport;
    frame->SetName("mediaFrame");
    // The target comes before the path, because the path is then read back from the frame's own
    // link text.
    frame->SetTargetPage(contents);
    frame->SetPath(frame->GetLinkText());
    // 320 by 240 about the origin; Place then brings it to its spot on the page.
    frame->SetBoundRect(RECT{-160, -120, 160, 120});
    Place(page, frame, "media_frame", 600, 270);
    book.Caption(page, "caption", "A frame showing another page", 600, 410, 320);
}

void BuildBackgroundTopic(CQELScene* page, const Book& book, const std::string& folder) {
    // The height is given although it is the default, because the card argument comes after it.
    book.Explanation(
        page,
        "\\b What it is.\\b0  What lies behind everything on the page: one colour, or a "
        "picture, placed once or repeated over the whole page like the small diamonds "
        "behind this one.\\par\\par \\b How to make it.\\b0  " +
            Command("Page > Page Background...") +
            " (also the Page bar's button) chooses the colour or the picture and how it is "
            "repeated.\\par\\par A small picture repeated makes a pattern that loads "
            "quickly; a pale one keeps your text easy to read.\\par",
        290, book.White());
    // The name is joined on as it is, so the folder has to end with a separator. One image object
    // serves both the background and the enlarged sample below.
    auto* tile = new CImage((folder + "zktut-tile.png").c_str(), -1, TRUE, FALSE);
    // Replaces the white that TutorialPage set. The colour is the same as the ground of the
    // Diamonds tile, so page and picture run into each other without an edge.
    SetBackground(page, RGB(240, 246, 252), tile);
    // 132 leaves a margin of 6 round the sample of 120.
    Place(page, Box(132, 132, kInk, 1), "background_tileFrame", 600, 260)
        ->SetAttribute(book.White());
    auto* larger = new CQELSprite;
    larger->SetImage(tile, 0);
    // 120 by 120 for a tile of 40 by 40, the three times of the caption; a change of the tile's
    // size or of this rectangle must change those words too.
    larger->SetBoundRect(RECT{-60, -60, 60, 60});
    Place(page, larger, "background_tile", 600, 260);
    book.Caption(page, "caption", "The picture repeated: zktut-tile.png, three times larger", 600,
                 350, 320);
}

void BuildArrangeTopic(CQELScene* page, const Book& book) {
    book.Explanation(
        page,
        "\\b Selecting.\\b0  Click an object to select it; drag a rubber band on an empty "
        "part of the page to select every object inside it.\\par\\par \\b Lining up.\\b0  " +
            Command("Object > Align") +
            " (or the Arrange bar) lines the selected objects up by their edges or centres; " +
            Command("Object > Size and Spacing") +
            " gives them one size or equal gaps.\\par\\par "
            "\\b In front, behind.\\b0  " +
            Command("Object > Order") +
            " brings an object to the front or sends it back.\\par\\par "
            "\\b Together.\\b0  " +
            Command("Object > Group") + " makes one object of the selected ones; " +
            Command("Object > Lock/Unlock") + " keeps an object from moving.\\par");
    // Both rows of examples take their fills from here by index, three shapes each.
    CQELAttribute* const fills[] = {book.Sky(), book.Sun(), book.Leaf()};
    // The boxes are 50, 70 and 90 high, and moving each middle down by half of the extra height
    // brings the tops together: 175 - 25, 185 - 35 and 195 - 45 are all 150.
    for (int i = 0; i < 3; ++i)
        Place(page, Box(80, 50 + 20 * i, kInk, 2), "arrange_top" + std::to_string(i + 1),
              500 + 100 * i, 175 + 10 * i)
            ->SetAttribute(fills[i]);
    book.Caption(page, "topCaption", "Aligned by their tops", 600, 260, 300);
    // Steps of 40 and 15 are much less than the 110 of a circle, so the three overlap, and the
    // later ones lie in front.
    for (int i = 0; i < 3; ++i)
        Place(page, Ellipse(110, 110, kInk, 2), "arrange_stack" + std::to_string(i + 1),
              560 + 40 * i, 350 + 15 * i)
            ->SetAttribute(fills[i]);
    book.Caption(page, "stackCaption", "In front of each other", 600, 450, 300);
}

// Works in passes: make all pages, give each its header, heading and button, fill the contents,
// then fill the topics. Links may point forward because the pages exist before the first of them
// is made.
void BuildTutorials(const std::string& folder) {
    StartProject();
    Book book;
    // The order matters in several places: it is the order of the pages, sets Back and Next and
    // the numbers on the contents page, and is what the fixed indexes at the end and in
    // BuildNavigationTopic refer to. The contents must stay first.
    std::vector<Topic> topics = {
        {"contents", "Contents", "How-to tutorials", ""},
        {"shapes", "Shapes", "Shapes", "rectangles, ellipses, polygons, curves"},
        {"text", "Text", "Text", "words that flow in their box"},
        {"titles", "Titles", "Titles", "headings in exactly your font"},
        {"images", "Images", "Images", "photos, logos and drawings"},
        {"tables", "Tables", "Tables", "rows and columns of cells"},
        {"forms", "Forms", "Forms", "answers from your visitors"},
        {"navigation", "Navigation bars", "Navigation bars", "links to every page"},
        {"media", "Embedded media", "Embedded files and media", "sounds, videos, frames"},
        {"background", "Page background", "Page background", "colours and patterns"},
        {"arranging", "Arranging objects", "Arranging objects", "align, order, group, lock"},
    };
    // By reference, as the page is stored in the list itself; a copy would leave the pointers null
    // for the steps after this one.
    for (Topic& topic : topics)
        topic.page =
            TutorialPage(topic.name, (std::string("How-to tutorials: ") + topic.label).c_str());
    for (size_t i = 0; i < topics.size(); ++i) {
        std::vector<Link> links;
        // The first page has no Back. The space after \xab is needed for the compiler too: a hex
        // escape takes in every hex digit that follows, and the B of Back is one.
        if (i > 0)
            links.push_back({"\xab Back", topics[i - 1].page});
        links.push_back({"Contents", topics[0].page});
        // The last page has no Next and so two links, like the first; the pages between have
        // three. Comparing i + 1 with the size avoids subtracting from an unsigned number.
        if (i + 1 < topics.size())
            links.push_back({"Next \xbb", topics[i + 1].page});
        book.Header(topics[i].page, "How-to tutorials", links);
        book.Heading(topics[i].page, topics[i].heading);
        // The label is built in a temporary string, which lives until the call returns, so the
        // pointer holds for as long as NextButton reads it. The last topic leads back to the
        // contents.
        if (i + 1 < topics.size())
            book.NextButton(topics[i].page,
                            (std::string("Next: ") + topics[i + 1].label + " \xbb").c_str(),
                            topics[i + 1].page);
        else
            book.NextButton(topics[i].page, "Back to the contents \xbb", topics[0].page);
    }

    // The contents: a short word on the tutorials and a link to each page.
    CQELScene* contents = topics[0].page;
    Place(contents,
          Words("Each page of this project shows one kind of object: what it is and how to "
                "make it, with the object itself beside the words. Select the objects, look "
                "at them, change them: this project opened as a copy.\\par",
                720, 50),
          "contents_intro", 400, 150);
    // Starts at 1 to leave out the contents page itself, which also makes i the number printed on
    // the card.
    for (size_t i = 1; i < topics.size(); ++i) {
        // Five cards to a column: topic 7 gets column 1 and row 1, at (590, 285). The ten topics
        // fill two columns, and the lowest cards end at 491, above the button. An eleventh would
        // open a third column at 970, off the page.
        const int column = int(i - 1) / 5;
        const int row = int(i - 1) % 5;
        const double x = 210 + 380 * column;
        const double y = 225 + 60 * row;
        // Shares the prefix with Book's objects on this page, so a topic named "card" or "title"
        // would clash with one of them; "titles" does not.
        const std::string name = std::string("contents_") + topics[i].name;
        CQELObject* card = Place(contents, RoundedBox(340, 52, 12, kPale, 0), name, x, y);
        card->SetAttribute(book.Pale());
        LinkToPage(card, topics[i].page, topics[i].label);
        CQELObject* label =
            Place(contents,
                  Words(std::string("\\cf1\\b\\fs24 ") + std::to_string(i) + ".  " +
                            topics[i].label + "\\b0\\fs18\\par\\cf4 " + topics[i].about + "\\par",
                        310, 42),
                  name + "Label", x, y + 2);
        // Card and words are linked alike, so a click on either opens the topic.
        LinkToPage(label, topics[i].page, topics[i].label);
    }

    // Each builder is matched to its page by position in the list, and nothing checks the match: a
    // topic moved above has to be moved here as well.
    BuildShapesTopic(topics[1].page, book);
    BuildTextTopic(topics[2].page, book);
    BuildTitleTopic(topics[3].page, book);
    BuildImageTopic(topics[4].page, book, folder);
    BuildTableTopic(topics[5].page, book);
    BuildFormTopic(topics[6].page, book);
    BuildNavigationTopic(topics[7].page, book, topics);
    BuildMediaTopic(topics[8].page, book, contents);
    BuildBackgroundTopic(topics[9].page, book, folder);
    BuildArrangeTopic(topics[10].page, book);
}

struct Tutorial {
    const char* file;
    // A plain function pointer; the argument is the folder that holds the pictures, which
    // BuildTutorials hands on to the two pages that use them.
    void (*build)(const std::string&);
    std::vector<Picture> pictures;
    // The expected names in page order, written out apart from the builders so that a page lost,
    // renamed or moved shows up.
    std::vector<std::string> pages;
};

// Adds nothing to its base; it gives the test a suite name of its own.
class TutorialProjectsTest : public ModelSettingsTest {};

} // namespace

// The committed tutorials are what the builders make, and each loads with
// its pictures beside it and its pages in order.
TEST_F(TutorialProjectsTest, TutorialsHoldTheBuiltProjects) {
    const Tutorial tutorials[] = {
        {"zkstart.qel", BuildIntroduction, {}, {"welcome", "shapes", "text", "publish"}},
        {"zktut.qel",
         BuildTutorials,
         kTutorialPictures,
         {"contents", "shapes", "text", "titles", "images", "tables", "forms", "navigation",
          "media", "background", "arranging"}},
    };
    for (const Tutorial& tutorial : tutorials) {
        // Names the project file in any failure below, as both go through the same lines.
        SCOPED_TRACE(tutorial.file);
        // Filled by the helper and read afterwards for the page names.
        std::string built;
        ExpectProjectHoldsBuilt(SourceFolder() + "resources/Tutorials/" + tutorial.file,
                                tutorial.pictures, tutorial.build, built);
        // A fatal failure inside the helper ends only the helper. This check stops the test as
        // well, before the page names are read from a string that may not have been filled.
        ASSERT_FALSE(HasFatalFailure());
        // Compares order as well as names. Being an EXPECT, a difference here is reported and the
        // loop still goes on to the next project.
        EXPECT_EQ(DumpedPageNames(built), tutorial.pages);
    }
}
