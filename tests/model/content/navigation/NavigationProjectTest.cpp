// A navigation bar in a whole project: the shape fixture of a bar on the
// first of three pages loads with the links of its labels and lines, resaves
// to its own bytes (through the program and through the test tool), shows
// its fields and links in the dump, keeps its links when copied or appended,
// and draws its open drop-down list as the golden picture shows.
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/navigation/Navigation.h"
#include "model/core/ProjectFormat.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "support/RecordBytes.h"
#include "support/RenderGolden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = FileBytes;
using render_golden::MatchesGolden;
using render_golden::RenderTarget;

constexpr int kPageWidth = 240;
constexpr int kPageHeight = 120;
constexpr int kTolerance = 3;

std::string FixturePath() {
    return FixtureFile("shapes/navigation.qel");
}

std::vector<CQELNavigation*> FindBars() {
    std::vector<CQELNavigation*> bars;
    for (int i = 1; i < CQELGeometry::GetCount(); ++i)
        if (auto* bar = dynamic_cast<CQELNavigation*>(CQELGeometry::GetAt(i)))
            bars.push_back(bar);
    return bars;
}

CQELNavigation* FindBar() {
    const std::vector<CQELNavigation*> bars = FindBars();
    return bars.empty() ? nullptr : bars.front();
}

// The pages that the bar's labels and lines link to, entry by entry, "-" for
// an item without a link.
std::string LinkedPages(const CQELNavigation& bar) {
    std::string pages;
    for (int entry = 0; entry < bar.GetEntryCount(); ++entry) {
        for (int item = 0; item < bar.GetEntryItemCount(entry); ++item) {
            const CQELAnchor* link = bar.GetEntryLink(entry, item);
            const char* page = link ? link->GetPageName() : nullptr;
            pages += std::string(pages.empty() ? "" : " ") + (page ? page : "-");
        }
    }
    return pages;
}

// The builder's links, in the order LinkedPages lists them.
constexpr const char* kBuiltLinks = "index products products contact contact";

class NavigationProjectTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }

    static CQELScene* NewPage(const char* name) {
        CQELScene* page = AddProjectPage(name);
        page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
        return page;
    }

    // Three pages; on the first a bar of three entries whose middle one
    // shows its drop-down list of two lines. Labels and lines link to the
    // pages' own link targets. No command makes a bar, so it is read from
    // its record, laid out here field by field, as a project file holds it.
    static void BuildProject() {
        CQELMain::ResetMediaStrings();
        AddFirstElements();
        CQELScene* home = NewPage("index");
        const int homeLink = home->GetAnchor()->GetRegistryIndex();
        const int productsLink = NewPage("products")->GetAnchor()->GetRegistryIndex();
        const int contactLink = NewPage("contact")->GetAnchor()->GetRegistryIndex();

        struct Item {
            int32_t link;
            const char* text;
        };
        const std::vector<std::vector<Item>> entries = {
            {{homeLink, "Home"}},
            {{productsLink, "Products"}, {productsLink, "Catalogue"}, {contactLink, "Write to us"}},
            {{contactLink, "Contact"}},
        };
        RecordBytes record;
        record.Int32(10).Int32(2).Int32(1); // gap, margin, links to resolve
        record.Word(CQELNavigation::kDefaultFlags | CQELNavigation::kFlagShowDropDown).Int32(1);
        record.Byte(0).Byte(0).Byte(0);       // colour A
        record.Byte(230).Byte(230).Byte(200); // background
        record.Byte(40).Byte(40).Byte(120);   // border
        record.Int32(0).Int32(0).Int32(14);   // width, height, font size
        record.LengthText("Arial").LengthText("Arial");
        record.Int32(1);                      // the open entry
        record.Byte(0).Byte(0).Byte(0);       // drop-down colour A
        record.Byte(250).Byte(250).Byte(250); // drop-down background
        record.Byte(40).Byte(40).Byte(120);   // drop-down border
        record.Int32(1).Int32(int32_t(entries.size()));
        for (const std::vector<Item>& items : entries) {
            record.Word(CQELNavigation::kFlagBold).Int32(15).Int32(30).Int32(15);
            record.Int32(int32_t(items.size()));
            for (const Item& item : items)
                record.Int32(item.link).LengthText(item.text);
        }
        auto* bar = new CQELNavigation;
        LoadArchive archive(record);
        ASSERT_EQ(bar->ReadRecord(*archive, kCurrentFileVersion, 0), 0);
        bar->ResolveMemberRefs();

        auto* object = new CQELObject;
        object->SetGeometry(bar);
        object->SetName("Menu");
        object->GetLayoutTransform().pox = 10;
        object->GetLayoutTransform().poy = 10;
        home->AddObject(object);
    }
};

} // namespace

// The committed fixture is what the builder gives once saved and loaded,
// written by this test when QEL_WRITE_FIXTURES=1.
TEST_F(NavigationProjectTest, FixtureHoldsABarWithDropDownLinesAndResavesToItsOwnBytes) {
    BuildProject();
    ASSERT_FALSE(HasFatalFailure());
    SettledProject settled;
    ASSERT_NO_FATAL_FAILURE(SettleBuiltProject(Path(""), FixturePath(), &settled));
    const FileBytes& fixture = settled.fixture;
    // The loaded builder writes the fixture, links and all: the bar's links
    // wait for the link targets that the pages make.
    EXPECT_EQ(settled.fresh, fixture);

    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(FixturePath()));
    CQELNavigation* bar = FindBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetEntryCount(), 3);
    EXPECT_EQ(bar->GetOpenEntry(), 1);
    EXPECT_NE(bar->GetBarFlags() & CQELNavigation::kFlagShowDropDown, 0u);
    const struct {
        int entry;
        int item;
        const char* text;
    } expected[] = {
        {0, 0, "Home"},        {1, 0, "Products"}, {1, 1, "Catalogue"},
        {1, 2, "Write to us"}, {2, 0, "Contact"},
    };
    for (const auto& item : expected)
        EXPECT_EQ(bar->GetEntryText(item.entry, item.item), item.text);
    EXPECT_EQ(bar->GetEntryFlags(1), CQELNavigation::kFlagBold);
    EXPECT_EQ(LinkedPages(*bar), kBuiltLinks);

    ExpectResavesTo(Path("resaved.qel"), fixture);

    ExpectToolResavesTo(FixturePath(), Path("tool.qel"), fixture);
    const ToolRun run = RunQelTool("dump '" + FixturePath() + "'");
    EXPECT_EQ(run.status, 0);
    const std::string& dump = run.output;
    // A bar's record holds no name: the bar keeps the numbered one it was
    // made with.
    for (const char* field :
         {"{\"name\":\"geo1\",\"kind\":16384,",
          "\"entryGap\":10,\"entryMargin\":2,\"linksNeedResolve\":1,\"barFlags\":\"0x8502\"",
          "\"barFontFace\":\"Arial\"", "\"openEntry\":1,", "\"barBackground\":\"#e6e6c8\"",
          "{\"text\":\"Home\",\"link\":1,\"linkPage\":\"index\"}",
          "{\"text\":\"Catalogue\",\"link\":2,\"linkPage\":\"products\"}",
          "{\"text\":\"Write to us\",\"link\":3,\"linkPage\":\"contact\"}",
          "\"dropBorderColor\":\"#282878\""}) {
        EXPECT_NE(dump.find(field), std::string::npos) << field << "\n" << dump;
    }
}

// A copied bar shares the original's link targets; an appended bar links to
// the appended pages, not to the pages that were there before; both are
// written with their links.
TEST_F(NavigationProjectTest, CopiesAndAppendsKeepTheBarsLinks) {
    ASSERT_EQ(LoadProjectFile(FixturePath().c_str()), kResultOk);
    CQELObject* menu = CQELObject::FindByName("Menu");
    ASSERT_NE(menu, nullptr);
    auto* copy = new CQELObject(*menu);
    auto* copied = dynamic_cast<CQELNavigation*>(copy->GetGeometry());
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, FindBar());
    EXPECT_EQ(LinkedPages(*copied), kBuiltLinks);
    EXPECT_EQ(copied->GetEntryLink(1, 2), FindBar()->GetEntryLink(1, 2));
    CQELScene::GetAt(2)->AddObject(copy);
    const std::string withCopy = Path("copy.qel");
    ASSERT_EQ(SaveProjectFile(withCopy.c_str(), kCurrentFileVersion), kResultOk);
    ASSERT_EQ(LoadProjectFile(withCopy.c_str()), kResultOk);
    std::vector<CQELNavigation*> bars = FindBars();
    ASSERT_EQ(bars.size(), 2u);
    for (const CQELNavigation* bar : bars)
        EXPECT_EQ(LinkedPages(*bar), kBuiltLinks);

    ASSERT_EQ(LoadProjectFile(FixturePath().c_str()), kResultOk);
    ASSERT_EQ(LoadProjectFile(FixturePath().c_str(), kDocumentAppend), kResultOk);
    bars = FindBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(LinkedPages(*bars[0]), kBuiltLinks);
    EXPECT_EQ(LinkedPages(*bars[1]), "index1 products1 products1 contact1 contact1");
    const std::string appended = Path("appended.qel");
    ASSERT_EQ(SaveProjectFile(appended.c_str(), kCurrentFileVersion), kResultOk);
    ASSERT_EQ(LoadProjectFile(appended.c_str()), kResultOk);
    bars = FindBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(LinkedPages(*bars[1]), "index1 products1 products1 contact1 contact1");
}

TEST_F(NavigationProjectTest, TheBarWithItsOpenDropDownMatchesItsGoldenPicture) {
    const std::string out = Path("bar.png");
    ASSERT_EQ(RunQelTool("render '" + FixturePath() + "' 1 '" + out + "' --quality plain").status,
              0);
    CTempImage picture(out.c_str(), -1, FALSE);
    ASSERT_TRUE(picture.IsLoaded());
    RenderTarget target(picture.GetWidth(), picture.GetHeight());
    ASSERT_TRUE(picture.Draw(target.dc(), 0, 0, -1, -1, 0, 0) != 0);
    EXPECT_TRUE(MatchesGolden(target, "navigation-plain.png", kTolerance));
}

// A published page holds only the container that every page object gets:
// the bar writes nothing into it, so no entry links to another page.
TEST_F(NavigationProjectTest, ThePublishedPageHoldsTheBarsEmptyContainerOnly) {
    const std::string site = Path("site");
    ASSERT_EQ(RunQelTool("publish '" + FixturePath() + "' '" + site + "'").status, 0);
    std::ifstream stream(site + "/index.html");
    const std::string page{std::istreambuf_iterator<char>(stream),
                           std::istreambuf_iterator<char>()};
    EXPECT_NE(page.find("#OMenu {"), std::string::npos) << page;
    EXPECT_NE(page.find("<div id=\"OMenu\">\n</div>"), std::string::npos) << page;
    for (const char* text : {"products.html", "contact.html", "Catalogue", "<a ", "<map"})
        EXPECT_EQ(page.find(text), std::string::npos) << text << "\n" << page;
}
