/*
 * Checks an embedded media element in memory: its defaults, setters, page links, MIME type lookups
 * and copies. Path and link text are coupled in one direction, because setting the path replaces
 * the link text while setting the link text leaves the path alone. A target page is kept as link
 * text holding index and name, and looking the page up starts from that text again, so the result
 * depends on the pages in the model and on the media type. Geometries, pages and objects register
 * in shared lists when constructed, which is why tests create a first entry before the one they
 * examine.
 */
#include "model/geometry/media/Import.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ImportTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }
};

} // namespace

TEST_F(ImportTest, NewMediaIsAnAutoStartingIFrameThatNeverRotatesOrSkews) {
    CQELImport media;
    EXPECT_EQ(media.GetKind(), CQELGeometry::kKindMedia);
    EXPECT_EQ(media.GetClassKind(), CQELGeometry::kKindMedia);
    EXPECT_STREQ(media.GetTypeName(), "Imported Object");
    EXPECT_EQ(media.GetRenderMode(), 0);
    EXPECT_EQ(media.GetMediaType(), CQELImport::kMediaIFrame);
    EXPECT_EQ(media.GetPlayFlags(), CQELImport::kPlayAutoStart);
    // 0x38 is bits 3, 4 and 5. These are cleared from the default flags, and the remaining default
    // bits have to survive.
    EXPECT_EQ(media.GetTransformFlags(), CQELGeometry::kDefaultTransformFlags & ~0x38u);
    EXPECT_EQ(media.GetPath(), nullptr);
    EXPECT_EQ(media.GetLinkText(), nullptr);
    EXPECT_EQ(media.GetCodebase(), nullptr);
    EXPECT_EQ(media.GetClassId(), nullptr);
    // Parameters are numbered from 1 to 3, and an unset one is null rather than an empty text.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(media.GetParamName(n), nullptr);
        EXPECT_EQ(media.GetParamValue(n), nullptr);
    }
}

TEST_F(ImportTest, TextsAndParametersAreSetOneByOne) {
    CQELImport media;
    media.SetPath("C:\\clips\\a.mov");
    EXPECT_STREQ(media.GetLinkText(), "C:\\clips\\a.mov");
    // Must come after SetPath, which would overwrite the link text with the path.
    media.SetLinkText("page://0002:Home");
    EXPECT_STREQ(media.GetPath(), "C:\\clips\\a.mov");
    media.SetCodebase("http://example.com/cab");
    media.SetClassId("clsid:1234");
    EXPECT_STREQ(media.GetCodebase(), "http://example.com/cab");
    EXPECT_STREQ(media.GetClassId(), "clsid:1234");
    struct Case {
        int n;
        int result;
    };
    // Slots 1 and 3 are the ends of the valid range and return 1; 0 and 4 lie just outside it and
    // return 0.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{4, 0}})
        EXPECT_EQ(media.SetParam(c.n, "Volume", "5"), c.result) << c.n;
    EXPECT_STREQ(media.GetParamName(1), "Volume");
    EXPECT_STREQ(media.GetParamValue(3), "5");
    // Slot 2 was skipped above, so it shows that neither its neighbours nor the refused numbers
    // wrote into it.
    EXPECT_EQ(media.GetParamName(2), nullptr);
    EXPECT_TRUE(media.HasParamName("volume"));
    EXPECT_TRUE(media.HasParamName("VOLUME"));
    // The whole name has to match apart from case; a mere beginning such as "vol" is not enough.
    EXPECT_FALSE(media.HasParamName("vol"));
    EXPECT_FALSE(media.HasParamName(nullptr));
    // Clearing the path clears the link text too, even though that was set separately to a page
    // link.
    media.SetPath(nullptr);
    EXPECT_EQ(media.GetPath(), nullptr);
    EXPECT_EQ(media.GetLinkText(), nullptr);
}

TEST_F(ImportTest, PageLinksNameThePageByIndexAndNameForIFramesAndSvgOnly) {
    // Takes index 0, so the page named Home gets index 1 and its link reads 0001.
    new CQELScene; // the scratch page
    auto* home = new CQELScene;
    home->SetName("Home", -1);
    CQELImport media;
    media.SetTargetPage(home);
    EXPECT_STREQ(media.GetLinkText(), "page://0001:Home");
    struct Case {
        int32_t type;
        bool found;
    };
    // The link text stays the same throughout this loop, so the differing results come from the
    // media type alone.
    for (const Case& c : {Case{CQELImport::kMediaIFrame, true}, Case{CQELImport::kMediaSvg, true},
                          Case{CQELImport::kMediaVideo, false}}) {
        media.SetMediaType(c.type);
        EXPECT_EQ(media.GetTargetPage(), c.found ? home : nullptr) << c.type;
    }
    // Back to a type that resolves links, so that the null below is due to the missing page 7 and
    // not to the type.
    media.SetMediaType(CQELImport::kMediaIFrame);
    media.SetLinkText("page://0007:Gone");
    EXPECT_EQ(media.GetTargetPage(), nullptr);
}

TEST_F(ImportTest, TheMediaTypesThatCopyTheirFileUseTheClassIdAsSubFolder) {
    // Indexed by media type: 0, 4 and 7 to 11 use a sub-folder.
    const bool expected[] = {true,  false, false, false, true, false,
                             false, true,  true,  true,  true, true};
    for (int32_t type = 0; type < 12; ++type)
        EXPECT_EQ(CQELImport::UsesSubFolder(type) != FALSE, expected[type]) << type;
    // 12 is the first number past the table and has to give FALSE.
    EXPECT_FALSE(CQELImport::UsesSubFolder(12));
}

TEST_F(ImportTest, MimeTypesComeFromTheirTablesByExtensionIgnoringCase) {
    using Lookup = BOOL (*)(const char*, CString&);
    struct Case {
        Lookup lookup;
        const char* path;
        const char* type; // null: not found
    };
    // The three lookups share a signature but not their tables: .mov is unknown to the audio
    // lookup and .wav to the video lookup, while the file lookup finds .aif as well as .qt.
    const Lookup audio = &CQELImport::GetMIMETypeFromExtension;
    const Lookup video = &CQELImport::GetVideoMIMEType;
    const Lookup file = &CQELImport::GetFileMIMEType;
    for (const Case& c :
         {Case{audio, "C:\\a\\song.MP3", "audio/mp3"}, Case{audio, "x.wma", "audio/mid"},
          Case{audio, "x.rm", "audio/x-pn-realaudio-plugin"}, Case{audio, "x.mov", nullptr},
          Case{video, "clip.Qt", "video/quicktime"},
          Case{video, "x.swf", "application/x-shockwave-flash"}, Case{video, "x.flc", "video/fli"},
          Case{video, "x.wav", nullptr}, Case{file, "x.XLW", "application/vnd.ms-excel"},
          Case{file, "x.wrl", "model/vrml,application/x-vrml"}, Case{file, "x.asc", "text/plain"},
          Case{file, "x.aif", "audio/aiff"}, Case{file, "clip.qt", "video/quicktime"},
          Case{file, "x.xyz", nullptr}, Case{file, "noextension", nullptr}}) {
        // A failed lookup must leave the caller's string alone, which the preset text makes
        // visible.
        CString type = "unchanged";
        EXPECT_EQ(c.lookup(c.path, type) != FALSE, c.type != nullptr) << c.path;
        EXPECT_STREQ(type, c.type ? c.type : "unchanged") << c.path;
    }
}

TEST_F(ImportTest, CopiesTakeEveryMediaValueWithThePathAsLinkText) {
    auto* source = new CQELImport;
    source->SetName("Clip");
    source->SetMediaType(CQELImport::kMediaQuicktime);
    source->SetPlayFlags(0xA);
    source->SetPath("C:\\clips\\a.mov");
    // Differs from the path on purpose: a copy must show the path here, so a separately set link
    // text does not survive copying.
    source->SetLinkText("page://0001:Other");
    source->SetCodebase("cab");
    source->SetClassId("movies");
    // Filling just the middle slot shows whether a copy keeps parameters in their numbered places.
    source->SetParam(2, "loop", "true");
    source->SetStrokeWidth(4);
    source->SetTransformFlags(0x73E);

    // Compares with the literal values set above, so a copy that damaged its source could not pass
    // by matching it.
    auto check = [&](const CQELImport& copy) {
        EXPECT_EQ(copy.GetMediaType(), CQELImport::kMediaQuicktime);
        EXPECT_EQ(copy.GetPlayFlags(), 0xAu);
        EXPECT_STREQ(copy.GetPath(), "C:\\clips\\a.mov");
        EXPECT_STREQ(copy.GetLinkText(), "C:\\clips\\a.mov");
        // The text is equal but the pointer must differ: each copy has its own buffer and does not
        // depend on the source staying alive.
        EXPECT_NE(copy.GetPath(), source->GetPath());
        EXPECT_STREQ(copy.GetCodebase(), "cab");
        EXPECT_STREQ(copy.GetClassId(), "movies");
        EXPECT_STREQ(copy.GetParamName(2), "loop");
        EXPECT_STREQ(copy.GetParamValue(2), "true");
        EXPECT_EQ(copy.GetParamName(1), nullptr);
        EXPECT_EQ(copy.GetStrokeWidth(), 4);
        EXPECT_EQ(copy.GetTransformFlags(), 0x73Eu);
    };
    // Read before the copy is made, since constructing it draws a new name. With a counter of 5
    // the copy is called geo6, not Clip.
    const int counter = CQELGeometry::GetNameCounter();
    CQELImport constructed(*source);
    EXPECT_EQ(std::string(constructed.GetName()), "geo" + std::to_string(counter + 1));
    check(constructed);
    CQELImport assigned;
    // Goes over an element that already exists, so its default type, flags and stroke width have
    // to be replaced.
    assigned.CopyFrom(*source);
    check(assigned);

    new CQELObject;
    auto* object = new CQELObject;
    object->SetGeometry(source);
    // Copying an object must clone its geometry as the derived class. A shared pointer would fail
    // the inequality below, and a plain base copy would fail the cast.
    CQELObject clone(*object);
    auto* cloned = dynamic_cast<CQELImport*>(clone.GetGeometry());
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, source);
    check(*cloned);
}
