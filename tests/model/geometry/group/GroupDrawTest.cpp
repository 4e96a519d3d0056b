// A group drawn on a page: its members in order, numbered while the group is
// open, and the whole group published as one rendered picture.
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectPages.h"
#include "support/RenderGolden.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using render_golden::RenderTarget;

namespace {

constexpr int kPageWidth = 160;
constexpr int kPageHeight = 120;
constexpr COLORREF kPageColour = RGB(245, 240, 225);
constexpr COLORREF kBadgeColour = RGB(0, 0, 128); // the active-caption colour

// A member shape that notes the member order label of its object each time
// it is drawn, and draws nothing itself.
class LabelProbe : public CQELGeometry {
public:
    // The probe keeps a reference to the caller's vector, so the vector must outlive every drawing
    // of the probe.
    explicit LabelProbe(std::vector<int>& seen) : m_seen(seen) {
        SetKind(kKindRect);
        SetBoundRect(RECT{-20, -20, 20, 20});
    }
    // Drawing asks a shape for its point count, which makes this a place to look at the object in
    // the middle of a draw. The answer 0 leaves nothing to paint, so the pixels around a member
    // show only the page and its badge.
    int GetDrawPointCount() const override {
        if (m_object && s_recording)
            m_seen.push_back(m_object->GetMemberOrderLabel());
        return 0;
    }
    // Set by Probe once the object exists, because shape and object refer to each other. Until
    // then it is null and nothing is noted.
    CQELObject* m_object = nullptr;
    // One switch for all probes. The point count may also be asked for outside a drawing, and
    // those calls must not add labels.
    static bool s_recording;

private:
    std::vector<int>& m_seen;
};
bool LabelProbe::s_recording = false;

class GroupDrawTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_page = AddDrawingPage(RECT{0, 0, kPageWidth, kPageHeight});
        SetPlainBackground(m_page, kPageColour);
        m_folder = std::make_unique<TemporaryFolder>();
    }
    // The draw flags and the antialiasing setting live outside the fixture and would carry over
    // into the next test, so they are put back here before the model itself is torn down.
    void TearDown() override {
        GetObjectDrawState().orderNumberFlags = 0;
        CQELMain::Thread().antiAliasing = 1;
        m_folder.reset();
        ModelTest::TearDown();
    }

    // A group object at (x, y) of the members, which keep where they stand.
    CQELObject* AddGroup(const char* name, int x, int y,
                         std::initializer_list<CQELObject*> members) {
        CQELGeometry* geometry = nullptr;
        // The constructor hands the geometry it makes back through the pointer. The cast further
        // down relies on that geometry being a CQELGroup.
        auto* owner = new CQELObject(&geometry, nullptr);
        owner->SetName(name);
        geometry->SetName("Cluster");
        owner->GetLayoutTransform().pox = x;
        owner->GetLayoutTransform().poy = y;
        // The order of the list is the order of the members, and so decides their numbers.
        for (CQELObject* member : members)
            static_cast<CQELGroup*>(geometry)->AddMember(member);
        m_page->AddObject(owner);
        return owner;
    }

    static CQELObject* Probe(std::vector<int>& seen, int x, int y) {
        auto* probe = new LabelProbe(seen);
        auto* object = new CQELObject();
        object->SetGeometry(probe);
        probe->m_object = object;
        object->GetLayoutTransform().pox = x;
        object->GetLayoutTransform().poy = y;
        return object;
    }

    // A flat box of width x height centred on (x, y).
    static CQELObject* Box(int x, int y, int width, int height, COLORREF colour) {
        auto* geometry = new CQELGeometry();
        geometry->SetKind(CQELGeometry::kKindRect);
        // The right and bottom sides take what the truncated halves leave over, so an odd size
        // stays whole: a width of 5 runs from -2 to 3.
        geometry->SetBoundRect(
            RECT{-width / 2, -height / 2, width - width / 2, height - height / 2});
        auto* shading = new CQELAttribute();
        shading->SetColor(0, colour);
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetAttribute(shading);
        object->GetLayoutTransform().pox = x;
        object->GetLayoutTransform().poy = y;
        return object;
    }

    void Render(RenderTarget& target) {
        LabelProbe::s_recording = true;
        // Both rectangles are the whole page, so one page unit is one pixel and the tests can look
        // up pixels by page coordinates.
        m_page->DrawOffscreen(target.dc(), RECT{0, 0, kPageWidth, kPageHeight},
                              RECT{0, 0, kPageWidth, kPageHeight}, FALSE);
        LabelProbe::s_recording = false;
    }

    CQELScene* m_page = nullptr;
    std::unique_ptr<TemporaryFolder> m_folder;
};

// The renderer's blend may move a channel by a level or two.
::testing::AssertionResult PixelNear(CImage& image, int x, int yFromTop, COLORREF expected) {
    BYTE red = 0, green = 0, blue = 0;
    // The image counts its rows from the bottom, so the row is turned round: in a picture 35 high,
    // row 0 from the top is row 34 here.
    image.GetPixelRGB(x, image.GetHeight() - 1 - yFromTop, &red, &green, &blue);
    if (std::abs(red - GetRValue(expected)) <= 3 && std::abs(green - GetGValue(expected)) <= 3 &&
        std::abs(blue - GetBValue(expected)) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << yFromTop << ") is "
                                         << int(red) << "," << int(green) << "," << int(blue);
}

} // namespace

TEST_F(GroupDrawTest, AnOpenGroupNumbersItsMembersAndBadgesShowWhenAsked) {
    const struct {
        const char* name;
        bool open;
        DWORD flags;
        std::vector<int> labels;
        bool badges;
    } cases[] = {
        {"open, member numbers shown", true, kShowMemberOrder, {1, 2, 3}, true},
        {"closed", false, kShowMemberOrder, {0, 0, 0}, false},
        {"open, member numbers hidden", true, 0, {1, 2, 3}, false},
    };
    const int centres[] = {40, 80, 120};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a page without the group of the case before. The framework's own SetUp
        // and TearDown enclose the loop, so calling them in this order keeps the pairs matched.
        TearDown();
        SetUp();
        std::vector<int> seen;
        CQELObject* members[3];
        for (int i = 0; i < 3; ++i)
            members[i] = Probe(seen, centres[i], 60);
        CQELObject* owner = AddGroup("Row", 80, 60, {members[0], members[1], members[2]});
        static_cast<CQELGroup*>(owner->GetGeometry())->SetGroupOpen(c.open);
        GetObjectDrawState().orderNumberFlags = c.flags;

        RenderTarget target(kPageWidth, kPageHeight);
        Render(target);
        // The numbers depend only on the group being open: the third case still sees 1, 2, 3 with
        // the flag off. Badges need both the open group and the flag.
        EXPECT_EQ(seen, c.labels);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // A member carries its number only while the group draws it; afterwards the label must
            // be back at 0.
            EXPECT_EQ(members[i]->GetMemberOrderLabel(), 0);
            // Inside the 30 x 30 badge centred on the member, clear of its
            // number.
            const uint32_t pixel = target.Pixel(centres[i] - 13, 60 - 13);
            const COLORREF expected = c.badges ? kBadgeColour : kPageColour;
            // A COLORREF holds red in its lowest byte, while the target's pixel holds blue there,
            // so the channels are put together again in the other order. The badge colour is
            // 0x800000 as a COLORREF and 0x000080 as a pixel.
            EXPECT_EQ(pixel, (uint32_t(GetRValue(expected)) << 16) |
                                 (uint32_t(GetGValue(expected)) << 8) | GetBValue(expected));
        }
    }
}

TEST_F(GroupDrawTest, AGroupAmongItsOwnMembersIsTakenOutInsteadOfDrawn) {
    std::vector<int> seen;
    CQELObject* first = Probe(seen, 40, 60);
    CQELObject* second = Probe(seen, 120, 60);
    // Both members begin with a probe, but the second is about to lose its own, so every label
    // noted below comes from the first.
    CQELObject* owner = AddGroup("Row", 80, 60, {first, second});
    auto* group = static_cast<CQELGroup*>(owner->GetGeometry());
    group->SetGroupOpen(true);
    // As a damaged file can leave it: the second member's shape is the group.
    second->SetGeometry(group);

    RenderTarget target(kPageWidth, kPageHeight);
    Render(target);
    // The second member, taken out, stays on the page as a loose object
    // whose shape is the group, and so draws the first member once more.
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    ASSERT_EQ(group->GetMemberCount(), 1);
    EXPECT_EQ(group->GetMemberObject(0), first);
    // Takes the group away from the second object again, so that only its owner still refers to it
    // when the model is torn down.
    second->SetGeometry(nullptr);
}

TEST_F(GroupDrawTest, ARenderedGroupIsPublishedAsOnePictureOfItsMembers) {
    CQELObject* owner =
        AddGroup("Both", 60, 40,
                 {Box(40, 40, 40, 30, RGB(220, 30, 30)), Box(80, 40, 40, 30, RGB(30, 60, 220))});
    auto* group = static_cast<CQELGroup*>(owner->GetGeometry());
    // The renderer draws a group object whose re-render flag is set.
    owner->SetReRender(1);
    CQELMain::Thread().antiAliasing = 1;
    CQELMain::Thread().xhtmlSwitch = 0;
    CQELMain::Thread().mobileMarkupSwitch = 1;

    const struct {
        const char* name;
        DWORD optionWord;
        DWORD runFlags;
        bool element;
        bool picture;
    } cases[] = {
        {"body pass", 0, 0, true, true},
        {"style-sheet pass", kOptionStyleSheetPass, 0, false, false},
        {"pages only", 0, kOutputNoPreviewMarks, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture left by an earlier case would make the last one, which must not write any,
        // seem to have done so.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder->Path()))
            std::filesystem::remove(entry.path());
        // Clears the size the previous case published, so that the checks below see only what this
        // pass sets.
        group->SetPublishedSize(0, 0, 0);
        OutputCapture output;
        {
            CPublishContext context(output.Release(), m_folder->Path().c_str(), "", "",
                                    c.optionWord, c.runFlags, 0);
            // The two boxes span x from 20 to 100 and y from 25 to 55. That is 80 x 30, and a
            // margin of 2 on each side makes it 84 x 34.
            const CGeometryHTMLArgs args(owner, RECT{0, 0, 84, 34}, 84, 34, "px", "px", 0, "Two",
                                         nullptr);
            EXPECT_EQ(group->WriteHTML(&context, args), 1);
            // The text may still wait in the stream's buffer, so it is pushed out before it is
            // read.
            std::fflush(context.GetPageFile());
        }
        const std::string html = output.Text();
        // The style-sheet pass must leave no trace: no markup and no published size.
        if (!c.element) {
            EXPECT_TEXT_EQ(html, "");
            EXPECT_EQ(group->IsPublishedSizeGiven(), 0);
            continue;
        }
        const size_t start = html.find("src=\"");
        ASSERT_NE(start, std::string::npos) << html;
        // The picture's file name is chosen while publishing, so it is cut out of the markup and
        // put back into the expected text. The 5 is the length of src=" with its quote.
        const std::string source = html.substr(start + 5, html.find('"', start + 5) - start - 5);
        ASSERT_FALSE(source.empty());
        // Without a line the picture is one row taller than the element.
        EXPECT_TEXT_EQ(html, "<img id=\"GCluster\" src=\"" + source +
                                 "\" alt=\"Two\" width=\"84\" height=\"35\">");
        EXPECT_EQ(group->IsPublishedSizeGiven(), 1);
        EXPECT_EQ(group->GetPublishedWidth(), 84);

        const std::string path = m_folder->Path() + source;
        // With the preview marks off, the markup still names a picture, but no file may be written
        // for it.
        ASSERT_EQ(std::filesystem::exists(path), c.picture) << path;
        if (!c.picture)
            continue;
        CTempImage picture(path.c_str(), -1, FALSE);
        ASSERT_TRUE(picture.IsLoaded());
        // The group's box: the members' union with a margin of 2.
        EXPECT_EQ(picture.GetWidth(), 84);
        const int middle = picture.GetHeight() / 2;
        // In the picture the red box covers x from 2 to 42 and the blue one from 42 to 82. Columns
        // 21 and 63 lie near their middles, well away from the seam and the margin.
        EXPECT_TRUE(PixelNear(picture, 21, middle, RGB(220, 30, 30)));
        EXPECT_TRUE(PixelNear(picture, 63, middle, RGB(30, 60, 220)));
    }
}
