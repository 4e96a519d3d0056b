// The page object's link: the HTML and SVG anchors, the anchor text and the
// event attributes of form controls, and the pop-up of an image object.
// Addresses come from the project file and are escaped for where they land.
#include "model/object/ObjectHtmlTestSupport.h"
#include "platform/system/Profile.h"
#include "support/GoldenText.h"

#include <gtest/gtest.h>

#include <string>

using namespace object_html_test;

namespace {

// Runs the four link writers on one object, m_object. Tests set the link fields on it, or point it
// at another object, and then call the helpers below.
class ObjectLinkHtmlTest : public ObjectHtmlTest {
protected:
    void SetUp() override {
        ObjectHtmlTest::SetUp();
        auto* target = new CQELScene();
        target->SetName("Next page", -1);
        m_target = target;
        // A second scene now exists, so the current page is set again from m_page's own index.
        // Links are then written from m_page, with the target as the other page.
        SetCurrentSceneIndex(m_page->GetRegistryIndex());
        // A plain geometry and not an image, so this object can carry ordinary links but no
        // picture pop-up.
        auto* box = new CQELGeometry();
        box->SetBoundRect(RECT{-5, -5, 5, 5});
        m_object = Place(box, "link", 10, 10);
    }

    // The writer's return value is printed after a bar behind its text. "<a>|1" is thus a bare
    // anchor that was opened, while "|0" means that nothing was written and the caller has no
    // anchor to close.
    std::string Html(DWORD runFlags = 0) {
        return Run(0, runFlags, [&](CPublishContext& context) {
            const BOOL opened = m_object->WriteLinkHTML(&context);
            std::fprintf(context.GetPageFile(), "|%d", opened);
        });
    }
    std::string Svg(DWORD runFlags = 0) {
        return Run(0, runFlags, [&](CPublishContext& context) {
            const BOOL opened = m_object->WriteLinkSVG(&context);
            std::fprintf(context.GetPageFile(), "|%d", opened);
        });
    }
    // The string starts as "unchanged", so a result of that text shows that the method left its
    // output alone. The method must return true even then. What Run returns is dropped, because
    // the text comes back through the string and not through the page file.
    std::string LinkText(DWORD runFlags = 0) {
        CString out("unchanged");
        Run(0, runFlags,
            [&](CPublishContext& context) { EXPECT_TRUE(m_object->MakeLinkText(out, &context)); });
        return out.GetString();
    }
    // Works like LinkText: "unchanged" coming back means that no attributes were made, which
    // differs from an empty result.
    std::string EventAttributes(DWORD runFlags = 0) {
        CString out("unchanged");
        Run(0, runFlags, [&](CPublishContext& context) {
            EXPECT_TRUE(m_object->MakeLinkEventAttributes(out, &context));
        });
        return out.GetString();
    }

    CQELScene* m_target = nullptr;
    CQELObject* m_object = nullptr;
};

// One link setting with the results of all four writers. The html and svg texts end in the bar and
// return value added by the helpers, while linkText and events are compared without them.
struct LinkCase {
    const char* name;
    int32_t kind;
    const char* address; // null: none
    DWORD flags;
    // True links to m_target, false leaves the link without a page even if its kind is a page
    // link.
    bool page;
    const char* html;
    const char* svg;
    const char* linkText;
    const char* events;
};

} // namespace

TEST_F(ObjectLinkHtmlTest, AnchorsByLinkKind) {
    constexpr DWORD kOn = CQELObject::kLinkOn;
    const LinkCase cases[] = {
        {"plain address, script scheme kept, escaped for the attribute", 0,
         "javascript:alert(\"hi\" + '<b>')", kOn, false,
         "<a href=\"javascript:alert(&quot;hi&quot; + '&lt;b&gt;')\">|1",
         "<a xlink:href=\"javascript:alert(&quot;hi&quot; + '&lt;b&gt;')\">|1",
         "<a href=\"javascript:alert(&quot;hi&quot; + '&lt;b&gt;')\">",
         " onclick=\"window.location.href= 'javascript:alert(\\&quot;hi\\&quot; + "
         "\\'\\u003cb\\u003e\\')'\" "
         "onmouseover=\"window.status='javascript:alert(\\&quot;hi\\&quot; + "
         "\\'\\u003cb\\u003e\\')'\" "
         "onmouseout=\"window.status=' '\""},
        {"web", 2, "example.org/?a=1&b=\"2\"", kOn, false,
         "<a href=\"http://example.org/?a=1&amp;b=&quot;2&quot;\">|1",
         "<a xlink:href=\"http://example.org/?a=1&amp;b=&quot;2&quot;\">|1",
         "<a href=\"http://example.org/?a=1&amp;b=&quot;2&quot;\">",
         " onclick=\"window.location.href= 'http://example.org/?a=1\\u0026b=\\&quot;2\\&quot;'\" "
         "onmouseover=\"window.status='http://example.org/?a=1\\u0026b=\\&quot;2\\&quot;'\" "
         "onmouseout=\"window.status=' '\""},
        {"mail", 3, "me@example.org", kOn, false, "<a href=\"mailto:me@example.org\">|1",
         "<a xlink:href=\"mailto:me@example.org\">|1", "<a href=\"mailto:me@example.org\">",
         " onclick=\"window.location.href= 'mailto:me@example.org'\" "
         "onmouseover=\"window.status='mailto:me@example.org'\" onmouseout=\"window.status=' '\""},
        {"ftp", 4, "ftp.example.org/pub", kOn, false, "<a href=\"ftp://ftp.example.org/pub\">|1",
         "<a xlink:href=\"ftp://ftp.example.org/pub\">|1", "<a href=\"ftp://ftp.example.org/pub\">",
         " onclick=\"window.location.href= 'ftp://ftp.example.org/pub'\" "
         "onmouseover=\"window.status='ftp://ftp.example.org/pub'\" onmouseout=\"window.status=' "
         "'\""},
        {"telnet", 5, "host.example.org", kOn, false, "<a href=\"telnet://host.example.org\">|1",
         "<a xlink:href=\"telnet://host.example.org\">|1", "<a href=\"telnet://host.example.org\">",
         " onclick=\"window.location.href= 'telnet://host.example.org'\" "
         "onmouseover=\"window.status='telnet://host.example.org'\" onmouseout=\"window.status=' "
         "'\""},
        {"page link: the page's file name", 1, "ignored", kOn, true,
         "<a href=\"Next page.html\">|1", "<a xlink:href=\"Next page.svg\">|1",
         "<a href=\"Next page.html\">",
         " onclick=\"window.location.href= 'Next page.html'\" onmouseover=\"window.status='Next "
         "page.html'\" onmouseout=\"window.status=' '\""},
        {"page link without its page: the address text", 7, "other.html", kOn, false,
         "<a href=\"other.html\">|1", "<a xlink:href=\"other.html\">|1", "<a href=\"other.html\">",
         " onclick=\"window.location.href= 'other.html'\" "
         "onmouseover=\"window.status='other.html'\" onmouseout=\"window.status=' '\""},
        {"star extension: the page's own extension", 0, "next.*", kOn, false,
         "<a href=\"next.html\">|1", "<a xlink:href=\"next.svg\">|1", "<a href=\"next.html\">",
         " onclick=\"window.location.href= 'next.html'\" onmouseover=\"window.status='next.html'\" "
         "onmouseout=\"window.status=' '\""},
        {"empty address: a bare anchor", 2, "", kOn, false, "<a>|1", "<a>|1", "<a href=\"\">",
         " onclick=\"window.location.href= 'http://'\" onmouseover=\"window.status='http://'\" "
         "onmouseout=\"window.status=' '\""},
        {"no address at all", 2, nullptr, kOn, false, "<a>|1", "<a>|1", "<a href=\"\">",
         " onclick=\"window.location.href= 'http://'\" onmouseover=\"window.status='http://'\" "
         "onmouseout=\"window.status=' '\""},
        {"title, new window, access key and attributes", 2, "example.org",
         kOn | CQELObject::kLinkWriteTitle | CQELObject::kLinkNewWindow, false,
         "<a href=\"http://example.org\" title=\"Say &quot;hi&quot;\" target=\"_blank\" "
         "accesskey=\"k\" rel=\"nofollow\" data-x='1'>|1",
         "<a xlink:href=\"http://example.org\" title=\"Say &quot;hi&quot;\" target=\"_blank\" "
         "accesskey=\"k\" rel=\"nofollow\" data-x='1'>|1",
         "<a href=\"http://example.org\" title=\"Say &quot;hi&quot;\" target=\"_blank\" "
         "accesskey=\"k\" rel=\"nofollow\" data-x='1'>",
         " accesskey=\"k\" rel=\"nofollow\" data-x='1' "
         "onclick=\"window.open('http://example.org')\" "
         "onmouseover=\"window.status='http://example.org'\" onmouseout=\"window.status=' '\" "
         "title=\"Say &quot;hi&quot;\""},
        {"title only: form attributes without a target", 2, "example.org",
         CQELObject::kLinkWriteTitle, false, "|0", "|0", "unchanged",
         " accesskey=\"k\" rel=\"nofollow\" data-x='1'  title=\"Say &quot;hi&quot;\""},
        {"no link", 2, "example.org", 0, false, "|0", "|0", "unchanged", "unchanged"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one object, so each row sets every link field, including the ones it does
        // not use. A field left out here would carry the value of the row before.
        m_object->SetLinkFlags(c.flags);
        m_object->SetLinkKind(c.kind);
        m_object->SetLink(c.address);
        m_object->SetLinkPage(c.page ? m_target : nullptr);
        // The title flag also decides whether the row gets an access key and extra attributes. The
        // "title only" row therefore still expects them among the events although its link is off.
        const bool extras = (c.flags & CQELObject::kLinkWriteTitle) != 0;
        m_object->SetLinkTitle(extras ? "Say \"hi\"" : nullptr);
        m_object->SetAccessKey(extras ? "k" : "");
        m_object->SetLinkAttributes(extras ? "rel=\"nofollow\" data-x='1'" : nullptr);
        EXPECT_TEXT_EQ(Html(), c.html);
        EXPECT_TEXT_EQ(Svg(), c.svg);
        EXPECT_TEXT_EQ(LinkText(), c.linkText);
        EXPECT_TEXT_EQ(EventAttributes(), c.events);
    }
}

// One file link under one run mode, with the HTML expected and the number of files the publisher
// should receive.
struct LocalFileCase {
    const char* name;
    DWORD runFlags;
    const char* address;
    const char* html;
    size_t sinkCalls;
};

TEST_F(ObjectLinkHtmlTest, LocalFilesByRunMode) {
    // The rows keep bare pointers into the document string, so it has to stay alive and unchanged
    // until the loop ends.
    const std::string folder = m_outputFolder;
    const std::string document = folder + "docs/My <notes>.pdf";
    const LocalFileCase cases[] = {
        {"absolute file address", 0, "C:\\Docs\\a&b.pdf",
         "<a href=\"file://C:/Docs/a&amp;b.pdf\">|1", 0},
        {"relative to the output folder", kOutputRelativeAddresses, document.c_str(),
         "<a href=\"docs/My &lt;notes&gt;.pdf\">|1", 0},
        {"copied with the site: a safe name, handed to the sink", kOutputGatherFiles,
         document.c_str(), "<a href=\"My _notes_.pdf\">|1", 1},
        {"copied, no file name: empty target, still handed to the sink", kOutputGatherFiles,
         "C:\\Docs\\", "<a href=\"\">|1", 1},
    };
    for (const LocalFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The publisher lives for the whole test, so its calls are cleared to make the count below
        // belong to this row alone.
        m_publisher.calls.clear();
        m_publisher.running = true;
        m_object->SetLinkFlags(CQELObject::kLinkOn);
        m_object->SetLinkKind(CQELObject::kLinkKindFile);
        m_object->SetLink(c.address);
        EXPECT_TEXT_EQ(Html(c.runFlags), c.html);
        // This has to stop the test on a mismatch, because the first call is read next.
        ASSERT_EQ(m_publisher.calls.size(), c.sinkCalls);
        if (c.sinkCalls) {
            // The publisher gets the address as stored in the link, not the cleaned name that the
            // page shows, since it has to find the source file.
            EXPECT_EQ(m_publisher.calls[0].path, c.address);
            EXPECT_EQ(m_publisher.calls[0].kind, kOutputKindMedia);
        }
    }
}

// One pop-up with the setting that picks its colour, and the anchors expected for it in HTML and
// SVG.
struct PopupCase {
    const char* name;
    int useGeometryColour; // -1: the setting is absent
    const char* title;
    DWORD runFlags;
    const char* html;
    const char* svg;
};

TEST_F(ObjectLinkHtmlTest, PopupOfAnImageObject) {
    CQELAttribute background;
    // RGB stores red in the lowest byte, so this value is 0x563412 as a number. The page must show
    // it in the order red, green, blue, as #123456.
    background.SetColor(0, RGB(0x12, 0x34, 0x56));
    m_page->SetBackgroundFromShading(&background);
    auto* sprite = new CQELSprite();
    sprite->SetImage(Picture("it's <me>.png"), 0);
    sprite->SetStrokeColor(RGB(0xAB, 0xCD, 0xEF));
    CQELObject* image = Place(sprite, "pic", 50, 50);
    m_object = image;
    // Without a title the script call and the SVG title fall back to the file name, while the HTML
    // title attribute stays empty. SVG gets no script call but a target named popup and a line
    // break after the anchor. The colour is the page's when the setting is absent and the
    // geometry's line colour when it is 0.
    const PopupCase cases[] = {
        {"page colour, the file name as caption", -1, nullptr, kOutputRelativeAddresses,
         "<a href=\"pictures/it's &lt;me&gt;.png\" title=\"\" onclick=\"return "
         "xupopup('pictures/it\\'s \\u003cme\\u003e.png','64','32','it\\'s "
         "\\u003cme\\u003e.png','#123456','0');\">|1",
         "<a xlink:href=\"pictures/it's &lt;me&gt;.png\" target=\"popup\" title=\"it's "
         "&lt;me&gt;.png\">\n"
         "|1"},
        {"the geometry's line colour, the title as caption", 0, "A \"quoted\" 'title'",
         kOutputRelativeAddresses,
         "<a href=\"pictures/it's &lt;me&gt;.png\" title=\"A &quot;quoted&quot; 'title'\" "
         "onclick=\"return xupopup('pictures/it\\'s \\u003cme\\u003e.png','64','32','A "
         "\\&quot;quoted\\&quot; \\'title\\'','#abcdef','0');\">|1",
         "<a xlink:href=\"pictures/it's &lt;me&gt;.png\" target=\"popup\" title=\"A "
         "&quot;quoted&quot; 'title'\">\n"
         "|1"},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A stored setting is not removed again, so the row that needs it absent has to come
        // before the row that writes it.
        if (c.useGeometryColour >= 0)
            WriteProfileInt("Settings", "popupusegeocolor", c.useGeometryColour);
        // Both flags are set and the pop-up wins: the href is the picture's path, not a link
        // address.
        image->SetLinkFlags(CQELObject::kLinkPopup | CQELObject::kLinkOn);
        image->SetLinkTitle(c.title);
        // Cleared so that the flag found below was set while this row was written.
        m_page->SetWriteState(0);
        EXPECT_TEXT_EQ(Html(c.runFlags), c.html);
        // Writing the HTML anchor must mark the page as needing the pop-up script. This is checked
        // before the SVG anchor is written, so only the HTML writer can have set the flag.
        EXPECT_EQ(m_page->GetWriteState() & CQELScene::kWritePopupScript,
                  CQELScene::kWritePopupScript);
        EXPECT_TEXT_EQ(Svg(c.runFlags), c.svg);
    }
}

// Two objects show one picture. Both anchors must name the copied file, but the publisher may
// receive it only once, so its calls are not cleared between the two.
TEST_F(ObjectLinkHtmlTest, PopupPictureIsCopiedOnce) {
    auto* sprite = new CQELSprite();
    CImage* picture = Picture("shared.png");
    sprite->SetImage(picture, 0);
    CQELObject* first = Place(sprite, "one", 50, 50);
    CQELObject* second = Place(sprite, "two", 90, 50);
    m_publisher.running = true;
    for (CQELObject* object : {first, second}) {
        // The pop-up flag is enough without kLinkOn.
        object->SetLinkFlags(CQELObject::kLinkPopup);
        m_object = object;
        // The page has been given no background here, and the colour expected is white.
        EXPECT_TEXT_EQ(Html(kOutputGatherFiles),
                       "<a href=\"shared.png\" title=\"\" onclick=\"return "
                       "xupopup('shared.png','64','32','shared.png','#ffffff','0');\">|1");
    }
    // One call for two anchors. A second call would mean that the shared picture was handed over
    // again.
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].path, picture->GetPath());
    EXPECT_EQ(m_publisher.calls[0].kind, kOutputKindImage);
}

// Takes away one condition at a time. Each step must write nothing and return 0.
TEST_F(ObjectLinkHtmlTest, PopupNeedsAnImageWithAPictureOnACurrentPage) {
    // The object also has a valid address and kLinkOn, which shows that a pop-up that cannot be
    // made does not fall back to an ordinary link.
    m_object->SetLinkFlags(CQELObject::kLinkPopup | CQELObject::kLinkOn);
    m_object->SetLink("example.org");
    EXPECT_TEXT_EQ(Html(), "|0");
    EXPECT_TEXT_EQ(Svg(), "|0");

    // The right kind of geometry, but without a picture.
    m_object = Place(new CQELSprite(), "empty", 50, 50);
    m_object->SetLinkFlags(CQELObject::kLinkPopup);
    EXPECT_TEXT_EQ(Html(), "|0");

    auto* sprite = new CQELSprite();
    sprite->SetImage(Picture("p.png"), 0);
    m_object = Place(sprite, "offpage", 50, 50);
    m_object->SetLinkFlags(CQELObject::kLinkPopup);
    // Object and picture are complete this time. Only the current index no longer points to the
    // object's page, so that alone must stop the pop-up.
    SetCurrentSceneIndex(99);
    EXPECT_TEXT_EQ(Html(), "|0");
}
