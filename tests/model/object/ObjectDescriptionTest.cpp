/*
 * Checks the plain-text report that an object gives about itself, line by line. Each test sets up
 * an object, asks for the report and compares either the whole list of lines or the one line that
 * starts with a given label. The last test sends the report through the installable text hooks and
 * compares the result with the text returned directly. The hooks and the anchor-name switch
 * outlast a single object, so the fixture puts both back after each test.
 */
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ObjectDescriptionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELObject();
        new CQELGeometry();
    }
    // Runs after each test, including failed ones, so neither the hooks nor the anchor-name switch
    // can reach the next test. Both are reset before the base class takes the model down.
    void TearDown() override {
        InstallSceneContentHooks(SceneContentHooks());
        SetUseAnchorNames(false);
        ModelTest::TearDown();
    }
};

// Splits the report at CR LF and returns the lines without their endings. An empty text gives no
// lines, and an empty line in the middle is kept.
std::vector<std::string> Lines(const CString& text) {
    std::vector<std::string> lines;
    std::string all = text.GetString();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find("\r\n", start);
        // An EXPECT and not an ASSERT, because ASSERT macros can only be used in functions that
        // return void.
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        // Needed to leave the loop: npos + 2 wraps round to 1, and the search would start again
        // near the beginning without end.
        if (end == std::string::npos)
            break;
        lines.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Builds the expected text of a rectangle line. The space after the last number is part of the
// line.
std::string RectLine(const char* label, const RECT& rect) {
    std::ostringstream out;
    out << label << ". left: " << rect.left << " top: " << rect.top << " right: " << rect.right
        << " bottom: " << rect.bottom << " ";
    return out.str();
}

// The line that starts with the label, or "" when none does.
std::string LineStarting(const CString& text, const std::string& label) {
    // The first match wins, so a label must be long enough to be unique: "Geometry" alone would
    // find "Geometry: " before "Geometry Rectangle".
    for (const std::string& line : Lines(text))
        if (line.compare(0, label.size(), label) == 0)
            return line;
    return "";
}

} // namespace

TEST_F(ObjectDescriptionTest, BareObjectGivesEmptyComponentsAndNoLink) {
    CQELObject* object = new CQELObject();
    object->SetName("plain");
    object->SetLink(nullptr);
    // Fixes the full set and order of lines for an object without components. The geometry
    // rectangle, geometry size and parent lines are absent here, and the component lines end right
    // after their label and space. The two rectangles are read from the object, so the test pins
    // their format and place but not their values.
    const std::vector<std::string> expected = {
        "Object: plain",
        "Geometry: ",
        "Shading: ",
        "Sound: ",
        "Behavior: ",
        "Action: ",
        "Initial Value: 0",
        "Object Locked: no",
        "Initial Active: no",
        "Initial Visible: no",
        "Initial Play: no",
        "Visible on Mouse Over: no",
        "Visible on Mouse Leave: no",
        "Trigger on Mouse Over: no",
        "End Trigger on Mouse Leave: no",
        "Link to URL: no",
        "Link Title: no",
        "Other Link Text: no",
        "Access Key: none",
        RectLine("Bounding Box", object->GetSelectionRect(false)),
        RectLine("Object Rectangle", object->GetPenBoundRect()),
        "Object Origin. x:  0.00  y:  0.00",
    };
    EXPECT_EQ(Lines(object->GetDescriptionText()), expected);
}

TEST_F(ObjectDescriptionTest, ComponentsGeometryAndOriginAreNamed) {
    CQELObject* object = new CQELObject();
    auto* geometry = new CQELGeometry();
    geometry->SetSize(120, 45);
    object->SetGeometry(geometry);
    auto* shading = new CQELAttribute();
    auto* sound = new CQELSound();
    auto* behaviour = new CQELEvent();
    auto* action = new CQELAction();
    object->SetAttribute(shading);
    object->SetSound(sound);
    object->SetEvent(behaviour);
    object->SetAction(action);
    object->SetInitialValue(-7);
    object->SetLock(1);
    // Origin values are written with two decimals in a field of six characters: 123.456 fills it
    // as "123.46", while -3.5 becomes " -3.50" with a space in front.
    object->GetLayoutTransform().orx = 123.456;
    object->GetLayoutTransform().ory = -3.5;
    const CString text = object->GetDescriptionText();
    // The test gives the components no names of its own, so the expected lines are built from what
    // GetName returns.
    EXPECT_EQ(LineStarting(text, "Geometry: "), std::string("Geometry: ") + geometry->GetName() +
                                                    " Type: " + geometry->GetTypeName());
    EXPECT_EQ(LineStarting(text, "Shading: "), std::string("Shading: ") + shading->GetName());
    EXPECT_EQ(LineStarting(text, "Sound: "), std::string("Sound: ") + sound->GetName());
    EXPECT_EQ(LineStarting(text, "Behavior: "), std::string("Behavior: ") + behaviour->GetName());
    EXPECT_EQ(LineStarting(text, "Action: "), std::string("Action: ") + action->GetName());
    EXPECT_EQ(LineStarting(text, "Initial Value"), "Initial Value: -7");
    EXPECT_EQ(LineStarting(text, "Object Locked"), "Object Locked: yes");
    EXPECT_EQ(LineStarting(text, "Geometry Rectangle"),
              RectLine("Geometry Rectangle", geometry->GetTransformedBoundRect()));
    EXPECT_EQ(LineStarting(text, "Geometry Size"), "Geometry Size. width: 120 height: 45 ");
    EXPECT_EQ(LineStarting(text, "Object Origin"), "Object Origin. x:123.46  y: -3.50");
}

TEST_F(ObjectDescriptionTest, EachBehaviourFlagSetsItsOwnLine) {
    const struct {
        DWORD bit;
        const char* label;
    } cases[] = {
        {0x1, "Initial Active"},
        {0x8, "Initial Visible"},
        {0x10, "Initial Play"},
        {0x40, "Visible on Mouse Over"},
        {0x80, "Visible on Mouse Leave"},
        {0x200, "Trigger on Mouse Over"},
        {0x400, "End Trigger on Mouse Leave"},
    };
    CQELObject* object = new CQELObject();
    for (const auto& c : cases) {
        // Replaces the previous flags and does not add to them; the inner loop relies on this when
        // it expects "no" for the six other labels.
        object->SetBehaviourFlags(c.bit);
        const CString text = object->GetDescriptionText();
        for (const auto& other : cases) {
            const std::string expected =
                std::string(other.label) + ": " + (other.bit == c.bit ? "yes" : "no");
            EXPECT_EQ(LineStarting(text, std::string(other.label) + ":"), expected)
                << "flag " << c.bit;
        }
    }
}

TEST_F(ObjectDescriptionTest, LinkLinesFollowKindAddressAndFlags) {
    new CQELScene(); // the scratch page
    // The page has a title but is given no name, so "index" and "Welcome" in the table show which
    // of the two was used.
    CQELScene* page = new CQELScene();
    page->SetTitle("Welcome");
    // A missing or empty address, a page link without a page and kind 0 all end in the same "Link
    // to URL: no". The page title is expected for kind 7 with anchor names switched on; with them
    // off, kind 7 reads like kind 1.
    const struct {
        int32_t kind;
        const char* address;
        bool toPage;
        bool anchorNames;
        const char* expected;
    } cases[] = {
        {2, "http://a.example/", false, false, "Link to URL: http://a.example/"},
        {2, nullptr, false, false, "Link to URL: no"},
        {2, "", false, false, "Link to URL: no"},
        {6, "c:\\doc.pdf", false, false, "Link to File: c:\\doc.pdf"},
        {3, "me@example.org", false, false, "Mail Link: me@example.org"},
        {4, "ftp.example.org", false, false, "FTP Link: ftp.example.org"},
        {5, "host", false, false, "Telnet: host"},
        {1, nullptr, true, false, "Link to Page: index"},
        {7, nullptr, true, false, "Link to Page: index"},
        {7, nullptr, true, true, "Link to Page: Welcome"},
        {1, nullptr, false, false, "Link to URL: no"},
        {0, "www.", false, false, "Link to URL: no"},
    };
    CQELObject* object = new CQELObject();
    for (const auto& c : cases) {
        object->SetLinkKind(c.kind);
        // The object is reused, so the address is cleared first. Otherwise the second row, which
        // has none, would still show that of the first.
        object->SetLink(nullptr);
        if (c.address)
            object->SetLink(c.address);
        object->SetLinkPage(c.toPage ? page : nullptr);
        SetUseAnchorNames(c.anchorNames);
        const std::vector<std::string> lines = Lines(object->GetDescriptionText());
        // The link line follows the last behaviour line.
        const auto at = std::find(lines.begin(), lines.end(), "End Trigger on Mouse Leave: no");
        // Both assertions are needed in this order: the next line may only be formed from a valid
        // position, and only read if it is not the end.
        ASSERT_NE(at, lines.end());
        ASSERT_NE(at + 1, lines.end());
        EXPECT_EQ(*(at + 1), c.expected) << c.kind;
    }
    // Leaves no link to the page behind when the fixture takes the model down.
    object->SetLinkPage(nullptr);
}

TEST_F(ObjectDescriptionTest, PopupTitleAttributesAndAccessKey) {
    // The title is shown only with flag 0x20: the last row has the title "Go" but flag 0x800, and
    // still expects "Link Title: no". Null and empty texts both count as absent.
    const struct {
        DWORD flags;
        const char* title;
        const char* attributes;
        const char* key;
        bool popup;
        const char* titleLine;
        const char* attributesLine;
        const char* keyLine;
    } cases[] = {
        {0x20, "Go", "rel=\"x\"", "g", false, "Link Title: Go", "Other Link Text: rel=\"x\"",
         "Access Key: g"},
        {0x20, nullptr, "", "", false, "Link Title: no", "Other Link Text: no", "Access Key: none"},
        {0x800, "Go", nullptr, "", true, "Link Title: no", "Other Link Text: no",
         "Access Key: none"},
    };
    CQELObject* object = new CQELObject();
    for (const auto& c : cases) {
        object->SetLinkFlags(c.flags);
        object->SetLinkTitle(c.title);
        object->SetLinkAttributes(c.attributes);
        object->SetAccessKey(c.key);
        const CString text = object->GetDescriptionText();
        // The popup line has no "no" form; it is left out altogether, so the test looks at whether
        // it exists.
        EXPECT_EQ(LineStarting(text, "Popup fullsized image") != "", c.popup) << c.flags;
        EXPECT_EQ(LineStarting(text, "Link Title"), c.titleLine);
        EXPECT_EQ(LineStarting(text, "Other Link Text"), c.attributesLine);
        EXPECT_EQ(LineStarting(text, "Access Key"), c.keyLine);
    }
}

TEST_F(ObjectDescriptionTest, ParentLineNamesOutermostObjectAndOwnEnclosingKind) {
    // Builds two levels: the member lies in the group, and the group's object lies in the table.
    // Enclosing groups are geometries, and the object that owns the geometry supplies the name.
    auto* table = new CQELGeometry();
    table->SetKind(CQELGeometry::kKindTable);
    auto* group = new CQELGeometry();
    group->SetKind(CQELGeometry::kKindGroup);
    CQELObject* tableObject = new CQELObject();
    tableObject->SetName("grid");
    tableObject->SetGeometry(table);
    CQELObject* groupObject = new CQELObject();
    groupObject->SetName("cluster");
    groupObject->SetGeometry(group);
    groupObject->SetEnclosingGroup(table);
    CQELObject* member = new CQELObject();
    member->SetEnclosingGroup(group);

    // The name comes from the outermost owner, "grid", but the type from the group directly around
    // the member. The two parts of the line can thus describe different objects.
    EXPECT_EQ(LineStarting(member->GetDescriptionText(), "Parent Object"),
              "Parent Object: grid Type: GROUP");
    EXPECT_EQ(LineStarting(groupObject->GetDescriptionText(), "Parent Object"),
              "Parent Object: grid Type: TABLE");
    EXPECT_EQ(LineStarting(tableObject->GetDescriptionText(), "Parent Object"), "");

    auto* other = new CQELGeometry();
    CQELObject* otherOwner = new CQELObject();
    otherOwner->SetName("holder");
    otherOwner->SetGeometry(other);
    // Moves the member into a plain geometry, which is neither table nor group, so the type reads
    // UNKNOWN. Its owner has no group around it and is therefore the outermost object itself.
    member->SetEnclosingGroup(other);
    EXPECT_EQ(LineStarting(member->GetDescriptionText(), "Parent Object"),
              "Parent Object: holder Type: UNKNOWN");
}

TEST_F(ObjectDescriptionTest, WriteDescriptionFillsTheTextLineByLine) {
    struct Buffer {
        std::string text;
        int appends = 0;
    };
    // Static, because the hooks below are lambdas that capture nothing and can still reach it. Its
    // content would outlive the test, so it is filled anew on the next line.
    static Buffer buffer;
    // The old text must be gone from the final result, which shows that the report replaces the
    // content and is not added to it.
    buffer = Buffer{"old text", 0};
    SceneContentHooks hooks;
    hooks.setText = [](CQELText*, const char* replacement) { buffer.text = replacement; };
    hooks.appendText = [](CQELText*, const char* more) {
        buffer.text += more;
        ++buffer.appends;
    };
    hooks.getText = [](const CQELText*) { return buffer.text.c_str(); };
    CQELObject* object = new CQELObject();
    // Not a real text object, only a non-null pointer to pass along. The hooks ignore it, and
    // nothing may read through it as a CQELText.
    CQELText* text = reinterpret_cast<CQELText*>(&buffer);
    // With empty hooks there is nothing to write with, and the call answers with null.
    InstallSceneContentHooks(SceneContentHooks());
    EXPECT_EQ(object->WriteDescription(text), nullptr) << "no text classes installed";

    InstallSceneContentHooks(hooks);
    const char* written = object->WriteDescription(text);
    ASSERT_NE(written, nullptr);
    const CString report = object->GetDescriptionText();
    // The returned pointer comes from the getText hook and points into the buffer, so it holds
    // only as long as the buffer is not changed.
    EXPECT_STREQ(written, report.GetString());
    // One append for each line, so the report is not handed over as a single block.
    EXPECT_EQ(size_t(buffer.appends), Lines(report).size());
}
