/*
 * Checks the text published for sounds in three forms, as a script line, an embed element and an
 * audio element, and the hand-over of the sound files to a publisher. The fixture installs a fake
 * publisher that records its calls, and helpers turn one write call into a string. A sound
 * remembers that its file was handed over, so results depend on earlier writes until the marks are
 * cleared. The flags and the publish folder decide whether an address is a full file address,
 * relative to the folder, or the bare name of a gathered file.
 */
#include "model/components/QELSound.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Separate bits of the flags argument, so one test can set both and see which of them wins.
constexpr DWORD kGatherFiles = 0x1000;
constexpr DWORD kRelativeAddresses = 0x800;
constexpr const char* kPublishFolder = "/srv/site/";

class SoundPublishTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_publisher.Install();
        // Occupies element 0, so the first sound that a test makes has index 1 and the name
        // "snd1", published as "Ssnd1".
        new CQELSound; // element 0
    }

    static CQELSound* MakeSound(const char* path, int32_t plays = 1) {
        auto* sound = new CQELSound;
        sound->SetPath(path);
        sound->SetRepeatPlays(plays);
        return sound;
    }

    // The helpers use a fresh capture, so the result holds the text of this one call. They also
    // expect a return value of 1, so the test for sounds without a path calls the writers
    // directly.
    static std::string Script(CQELSound* sound, DWORD flags, const char* folder = kPublishFolder) {
        OutputCapture output;
        EXPECT_EQ(sound->WriteJS(output.File(), folder, 0, flags), 1);
        return output.Text();
    }
    static std::string Html(CQELSound* sound, DWORD flags, const char* folder = kPublishFolder) {
        OutputCapture output;
        EXPECT_EQ(sound->WriteHTML(output.File(), folder, 0, flags), 1);
        return output.Text();
    }
    static std::string Svg(CQELSound* sound, DWORD flags, const char* folder = kPublishFolder) {
        OutputCapture output;
        EXPECT_EQ(sound->WriteSVG(output.File(), folder, 0, flags), 1);
        return output.Text();
    }

    FakePublisher m_publisher;
};

// Inserts its arguments unchanged, so callers pass text that is already escaped. The comparison is
// exact, down to the two spaces after loop=0.
std::string EmbedLine(const std::string& id, const std::string& source, const std::string& type) {
    return "<div style=\"top:-2px;left:-2px;\">\n<embed id=\"" + id + "\" src=\"" + source +
           "\" enablejavascript=\"true\" autostart=\"false\" controller=\"false\" loop=0  "
           "width=\"1\" height=\"1\" type=\"" +
           type + "\"></embed>\n</div>\n";
}

} // namespace

TEST_F(SoundPublishTest, ScriptLineCarriesIndexNamePlaysAndFileAddress) {
    CQELSound* sound = MakeSound("C:\\Music\\Intro Loop.wav", CQELSound::kPlayForever);
    EXPECT_EQ(Script(sound, 0), "initSnd(1, 'Ssnd1', -1, 'file://C:/Music/Intro Loop.wav' );\n");
    CQELSound* second = MakeSound("/home/user/Sounds/click.au", 3);
    EXPECT_EQ(Script(second, 0), "initSnd(2, 'Ssnd2', 3, 'file:///home/user/Sounds/click.au' );\n");
}

TEST_F(SoundPublishTest, RelativeAddressesAreTakenFromThePublishFolder) {
    CQELSound* inside = MakeSound("/srv/site/audio/beep.mid");
    // Shares just "/srv/" with the publish folder "/srv/site/", so the address climbs one level
    // and then goes down into "music".
    CQELSound* outside = MakeSound("/srv/music/theme.mp3");
    EXPECT_EQ(Script(inside, kRelativeAddresses), "initSnd(1, 'Ssnd1', 1, 'audio/beep.mid' );\n");
    EXPECT_EQ(Script(outside, kRelativeAddresses),
              "initSnd(2, 'Ssnd2', 1, '../music/theme.mp3' );\n");
}

TEST_F(SoundPublishTest, EmbedElementGoldenText) {
    CQELSound* sound = MakeSound("C:\\Music\\Intro Loop.wav");
    EXPECT_TEXT_EQ(Html(sound, 0),
                   EmbedLine("Ssnd1", "file://C:/Music/Intro Loop.wav", "audio/wav"));
    EXPECT_TEXT_EQ(Html(MakeSound("/srv/site/audio/beep.mid"), kRelativeAddresses),
                   EmbedLine("Ssnd2", "audio/beep.mid", "audio/midi"));
}

TEST_F(SoundPublishTest, AudioElementGoldenText) {
    CQELSound* sound = MakeSound("C:\\Music\\Intro Loop.wav");
    EXPECT_EQ(Svg(sound, 0),
              "<a:audio id=\"Ssnd1\" xlink:href=\"file://C:/Music/Intro Loop.wav\" volume=\"10\" "
              "begin=\"indefinite\" end=\"indefinite\"  repeatDur=\"false\"></a:audio>\n");
}

TEST_F(SoundPublishTest, TypeAttributeFollowsTheExtension) {
    // The extension is compared without regard to case, as ".WAV" and ".Aiff" show. It is taken
    // from the file name alone: in "dotted.dir\\noext" the dot belongs to the folder, so the
    // fallback type applies.
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"C:\\a.WAV", "audio/wav"},
        {"C:\\a.snd", "audio/basic"},
        {"C:\\a.mp3", "audio/mp3"},
        {"C:\\a.wma", "audio/mid"},
        {"C:\\a.Aiff", "audio/aiff"},
        {"C:\\a.mpega", "audio/mpeg"},
        {"C:\\a.ram", "application/vnd.rn-realaudio"},
        {"C:\\a.rm", "audio/x-pn-realaudio-plugin"},
        {"C:\\a.ogg", "audio/basic"}, // unknown: the fallback
        {"C:\\noext", "audio/basic"},
        {"C:\\dotted.dir\\noext", "audio/basic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CQELSound* sound = MakeSound(c.path);
        std::string html = Html(sound, 0);
        // The closing quote is part of the search text, so "audio/mid" would not be satisfied by
        // "audio/midi".
        EXPECT_NE(html.find(std::string(" type=\"") + c.type + "\"></embed>"), std::string::npos)
            << html;
    }
}

TEST_F(SoundPublishTest, SoundWithoutPathPublishesNothing) {
    auto* sound = new CQELSound;
    EXPECT_STREQ(sound->GetName(), "snd1");
    OutputCapture output;
    // For a missing path the script writer reports success without writing, while the two element
    // writers return 0. An empty path is treated like a missing one.
    EXPECT_EQ(sound->WriteJS(output.File(), kPublishFolder, 0, 0), 1);
    EXPECT_EQ(sound->WriteHTML(output.File(), kPublishFolder, 0, 0), 0);
    EXPECT_EQ(sound->WriteSVG(output.File(), kPublishFolder, 0, 0), 0);
    sound->SetPath("");
    EXPECT_EQ(sound->WriteJS(output.File(), kPublishFolder, 0, 0), 1);
    EXPECT_EQ(sound->WriteHTML(output.File(), kPublishFolder, 0, 0), 0);
    EXPECT_EQ(output.Text(), "");
    EXPECT_TRUE(m_publisher.calls.empty());
    EXPECT_EQ(sound->GetPublishedMark(), 0u);
}

TEST_F(SoundPublishTest, FileGoesToTheSinkOncePerPublishRun) {
    m_publisher.running = true;
    // The first write hands over the file and sets the mark to 1. The later ones see the mark and
    // skip the publisher but still write their text, whichever form is asked for.
    CQELSound* sound = MakeSound("C:\\Music\\Intro.wav");
    // Two objects on the page play the sound; the script data names it too.
    Html(sound, 0);
    Html(sound, 0);
    Script(sound, 0);
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    const SinkCall& call = m_publisher.calls[0];
    EXPECT_EQ(call.profile, FakePublisher::Profile());
    EXPECT_EQ(call.path, "C:\\Music\\Intro.wav");
    EXPECT_EQ(call.kind, 0x10000u);
    EXPECT_EQ(call.subKind, 0u);
    EXPECT_FALSE(call.hasSubFolder);
    EXPECT_EQ(call.option, 0);
    EXPECT_EQ(sound->GetPublishedMark(), 1u);

    // The next run starts with the marks cleared.
    CQELSound::ClearSoundUseFlags();
    Svg(sound, 0);
    EXPECT_EQ(m_publisher.calls.size(), 2u);
}

TEST_F(SoundPublishTest, OutsideARunTheSinkGetsNoProfile) {
    CQELSound* sound = MakeSound("C:\\Music\\Intro.wav");
    // The file is still handed over when no run is active; the difference is the null profile.
    Html(sound, 0);
    ASSERT_EQ(m_publisher.calls.size(), 1u);
    EXPECT_EQ(m_publisher.calls[0].profile, nullptr);
}

TEST_F(SoundPublishTest, ListWritesTheSoundsWithAPathFromEntryOne) {
    // Element 0 is given a path to show that it is left out because of its position, not for want
    // of a file. The sound without a path is skipped too, and the others keep their own numbers, 1
    // and 3.
    CQELSound::GetAt(0)->SetPath("C:\\zero.wav");
    MakeSound("C:\\one.wav");
    new CQELSound;
    MakeSound("C:\\three.mid", 2);
    OutputCapture output;
    EXPECT_EQ(CQELSound::WriteJSList(output.File(), kPublishFolder, 0, 0, nullptr), 1);
    EXPECT_TEXT_EQ(output.Text(), "initSnd(1, 'Ssnd1', 1, 'file://C:/one.wav' );\n"
                                  "initSnd(3, 'Ssnd3', 2, 'file://C:/three.mid' );\n");
}

TEST_F(SoundPublishTest, ListForAPageWritesOnlyTheSoundsItsObjectsPlay) {
    MakeSound("C:\\one.wav");
    CQELSound* played = MakeSound("C:\\two.wav");
    MakeSound("C:\\three.wav");
    auto* zero = new CQELObject;
    auto* object = new CQELObject;
    // Of the three sounds just number 2 is tied to an object on the page, so the page filter
    // leaves a single line, still with index 2.
    object->SetSound(played);
    auto* page = new CQELScene;
    page->AddObject(zero); // position 0 is no object of the list
    page->AddObject(object);
    OutputCapture output;
    EXPECT_EQ(CQELSound::WriteJSList(output.File(), kPublishFolder, 0, 0, page), 1);
    EXPECT_EQ(output.Text(), "initSnd(2, 'Ssnd2', 1, 'file://C:/two.wav' );\n");
}

TEST_F(SoundPublishTest, QuotesAndAmpersandsOfStoredTextsCannotBreakThePage) {
    CQELSound* sound = MakeSound("C:\\Rock & Roll\\Don't \"Stop\".wav");
    sound->MakeUniqueName("it's<b>");
    EXPECT_EQ(Script(sound, 0),
              "initSnd(1, 'Sit\\'s\\u003cb\\u003e', 1, 'file://C:/Rock \\u0026 Roll/Don\\'t "
              "\\\"Stop\\\".wav' );\n");
    EXPECT_TEXT_EQ(Html(sound, 0),
                   EmbedLine("Sit's&lt;b&gt;",
                             "file://C:/Rock &amp; Roll/Don't &quot;Stop&quot;.wav", "audio/wav"));
    EXPECT_EQ(Svg(sound, 0), "<a:audio id=\"Sit's&lt;b&gt;\" xlink:href=\"file://C:/Rock &amp; "
                             "Roll/Don't &quot;Stop&quot;.wav\" volume=\"10\" begin=\"indefinite\" "
                             "end=\"indefinite\"  repeatDur=\"false\"></a:audio>\n");
}

TEST_F(SoundPublishTest, GatheredFileIsAddressedByItsNameNextToThePages) {
    TemporaryFolder folder;
    CQELSound* sound = MakeSound("C:\\Music\\beep.mid");
    // The folder of the source path is dropped: "C:\\Music\\beep.mid" is addressed as "beep.mid".
    // No run is active yet, so no sub folder is put in front.
    EXPECT_EQ(Script(sound, kGatherFiles, folder.Path().c_str()),
              "initSnd(1, 'Ssnd1', 1, 'beep.mid' );\n");

    // With a run active and a sub folder in its profile, the same sound is addressed as
    // "sounds/beep.mid".
    m_publisher.running = true;
    m_publisher.profileSubFolder = "sounds";
    EXPECT_TEXT_EQ(Html(sound, kGatherFiles, folder.Path().c_str()),
                   EmbedLine("Ssnd1", "sounds/beep.mid", "audio/midi"));
    // Gathering takes precedence over relative addresses.
    EXPECT_EQ(Script(sound, kGatherFiles | kRelativeAddresses, folder.Path().c_str()),
              "initSnd(1, 'Ssnd1', 1, 'sounds/beep.mid' );\n");
}

TEST_F(SoundPublishTest, GatheredFileNameFromTheProjectFileCannotLeaveThePublishFolder) {
    TemporaryFolder folder;
    // What remains after the last separator is made into a plain file name: dots that form ".."
    // and the characters : * ? turn into underscores, so "b:c*?.wav" becomes "b_c__.wav". A path
    // that ends in a separator leaves no name, and the script line is then written with an empty
    // address.
    struct Case {
        const char* path;
        const char* address;
    } cases[] = {
        {"C:\\Music\\..", "__"},
        {"/srv/music/..", "__"},
        {"C:\\Music\\b:c*?.wav", "b_c__.wav"},
        {"C:\\Music\\", ""}, // no file name: no address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CQELSound* sound = MakeSound(c.path);
        // The sounds stay registered from one round to the next, so index and name grow with the
        // cases. The expected line is built from the sound itself for that reason.
        EXPECT_EQ(Script(sound, kGatherFiles, folder.Path().c_str()),
                  "initSnd(" + std::to_string(sound->GetRegistryIndex()) + ", 'S" +
                      sound->GetName() + "', 1, '" + c.address + "' );\n");
    }
}
