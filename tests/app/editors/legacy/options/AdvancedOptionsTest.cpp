// The Advanced options: what they read, which choices modify them (a
// different library file, the very same location file confirmed) and that
// Apply writes the library paths, their file names and the warning switch
// only after a change.
#include "app/editors/legacy/options/AdvancedOptions.h"

#include "document/RePublishingWarning.h"
#include "model/core/FolderGlobals.h"
#include "platform/system/Profile.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every test starts from the same stored state: two script paths with matching file names and the
// warning switch at 0. Tests can therefore tell a value that Apply wrote from one that was there
// before. They drive an options object directly, without a window.
class AdvancedOptionsTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        // The data home is moved into the test's own folder, which makes the links path checked
        // below predictable. The base SetUp has to run first, because m_folder is used here.
        m_data = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", m_folder->Path("data"));
        SetHTMLScriptPath("/lib/old.js");
        SetHTMLScriptFile("old.js");
        SetSVGScriptPath("/lib/oldsvg.js");
        SetSVGScriptFile("oldsvg.js");
        WriteProfileInt(kLastPublishSection, kLastPublishDontUse, 0);
    }
    void TearDown() override {
        // Dropped before the base teardown, in the reverse of the order in which SetUp made them.
        m_data.reset();
        ModelSettingsTest::TearDown();
    }
    std::unique_ptr<ScopedEnvironment> m_data;
};

TEST_F(AdvancedOptionsTest, ReadsThePathsAndTheSwitchUnmodified) {
    // Stored before Initialise, and different from the 0 of SetUp, so the 1 read below must come
    // from the profile.
    WriteProfileInt(kLastPublishSection, kLastPublishDontUse, 1);
    CAdvancedOptions options;
    EXPECT_FALSE(options.IsInitialised());
    options.Initialise();
    EXPECT_TRUE(options.IsInitialised());
    EXPECT_FALSE(options.IsModified());
    EXPECT_EQ(std::string(options.m_htmlPath), "/lib/old.js");
    EXPECT_EQ(std::string(options.m_svgPath), "/lib/oldsvg.js");
    // Where the program keeps the two files.
    EXPECT_EQ(std::string(options.m_linksPath),
              m_folder->Path("data") + "/QELTobbinV2/Bin/urllist.htm");
    // The folder may come with or without its final slash. It is completed here so that the
    // expected text never has a doubled or missing separator.
    std::string appFolder = GetAppDir();
    if (!appFolder.empty() && appFolder.back() != '/')
        appFolder += '/';
    EXPECT_EQ(std::string(options.m_profilePath), appFolder + "duvuri.ini");
    EXPECT_EQ(options.m_dontWarn, 1);
}

TEST_F(AdvancedOptionsTest, OnlyAChangeModifies) {
    // The lambdas capture nothing, so they convert to plain function pointers and can change only
    // the options passed in. Confirming a location modifies when the picked path equals the shown
    // one, and picking a different one does not.
    struct Case {
        const char* name;
        void (*act)(CAdvancedOptions&);
        bool modified;
    } cases[] = {
        {"same html file", [](CAdvancedOptions& o) { o.TakeHtmlScript("/lib/old.js"); }, false},
        {"other html file", [](CAdvancedOptions& o) { o.TakeHtmlScript("/lib/new.js"); }, true},
        {"same svg file", [](CAdvancedOptions& o) { o.TakeSvgScript("/lib/oldsvg.js"); }, false},
        {"other svg file", [](CAdvancedOptions& o) { o.TakeSvgScript("/x/new.js"); }, true},
        {"same location confirmed",
         [](CAdvancedOptions& o) { o.ConfirmLocation(o.m_linksPath, o.m_linksPath); }, true},
        {"other location picked",
         [](CAdvancedOptions& o) { o.ConfirmLocation(o.m_linksPath, "/elsewhere/urllist.htm"); },
         false},
        {"nothing picked", [](CAdvancedOptions& o) { o.TakeHtmlScript(nullptr); }, false},
    };
    for (const Case& c : cases) {
        CAdvancedOptions options;
        options.Initialise();
        // Copied before the action, to have something to compare the path with afterwards.
        const CString links = options.m_linksPath;
        c.act(options);
        EXPECT_EQ(options.IsModified(), c.modified) << c.name;
        // The shown-only path never changes.
        EXPECT_EQ(options.m_linksPath, links) << c.name;
    }
}

TEST_F(AdvancedOptionsTest, ApplyWritesOnlyAfterAChange) {
    CAdvancedOptions options;
    options.Initialise();
    // Setting the field directly does not mark the options modified, so this first Apply skips it.
    // The profile still gives the 0 from SetUp; the default 7 would mean the value was missing.
    options.m_dontWarn = 1;
    options.Apply();
    // Unmodified: nothing written.
    EXPECT_EQ(GetProfileInt(kLastPublishSection, kLastPublishDontUse, 7), 0u);

    // Either changed path is enough to mark the options modified, and Apply then writes the switch
    // too. That is why the 1 set earlier reaches the profile only now.
    options.TakeHtmlScript("/lib/scripts/new.js");
    options.TakeSvgScript("/other/svg.js");
    options.Apply();
    EXPECT_FALSE(options.IsModified());
    EXPECT_EQ(std::string(GetHTMLScriptPath()), "/lib/scripts/new.js");
    // The stored file name is the part after the last slash: /lib/scripts/new.js gives new.js.
    EXPECT_EQ(std::string(GetHTMLScriptFile()), "new.js");
    EXPECT_EQ(std::string(GetSVGScriptPath()), "/other/svg.js");
    EXPECT_EQ(std::string(GetSVGScriptFile()), "svg.js");
    EXPECT_EQ(GetProfileInt(kLastPublishSection, kLastPublishDontUse, 7), 1u);

    // Before initialisation Apply does nothing.
    CAdvancedOptions fresh;
    // The stored path must still be the one from the Apply above, even though a different file was
    // taken.
    fresh.TakeHtmlScript("/never.js");
    fresh.Apply();
    EXPECT_EQ(std::string(GetHTMLScriptPath()), "/lib/scripts/new.js");
}

} // namespace
