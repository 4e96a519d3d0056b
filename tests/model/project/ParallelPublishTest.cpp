// Pages written side by side: a run with several page threads writes the same
// files, byte for byte, and hands the sink the same calls in the same order
// as a run on one thread, for every kind of run; and the project is left as
// it was.
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "model/project/PagePublish.h"
#include "model/project/ProjectFile.h"
#include "support/FakePublisher.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A sink call with the run's folder taken out of its path.
std::string Describe(const SinkCall& call, const std::string& folder) {
    std::string path = call.path;
    if (path.compare(0, folder.size(), folder) == 0)
        path = "<site>/" + path.substr(folder.size());
    return path + " kind " + std::to_string(call.kind) + "/" + std::to_string(call.subKind) +
           " option " + std::to_string(call.option) + (call.profile ? "" : " no profile");
}

// The project's shadings as publishing could change them.
std::string ShadingsText() {
    std::ostringstream text;
    for (int i = 0; i < CQELAttribute::GetCount(); ++i) {
        const CQELAttribute* shading = CQELAttribute::GetAt(i);
        text << shading->GetName() << ' ' << shading->GetKind() << ' ' << shading->GetColor(0)
             << ' ' << shading->GetColor(1) << ';';
    }
    return text.str();
}

struct RunKind {
    const char* name;
    DWORD flags;
};

class ParallelPublishTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_savedHooks = InstalledPageWriterHooks();
        InitializeModel();
        m_publisher.Install();
        m_publisher.running = true;
    }
    void TearDown() override {
        SetPageWriterThreads(0);
        InstallPageWriterHooks(m_savedHooks);
        ModelSettingsTest::TearDown();
    }

    // The fixture project with a gradient background on one page and a tiled
    // picture on another (the SVG writer lends each page's background to the
    // default shading while it writes the page), and the picture used as a
    // fill on every page (a file shared by pages goes to the sink once).
    void LoadProject() {
        ASSERT_EQ(LoadProjectFile(FixtureFile("shapes/every-kind.qel").c_str()), 0);
        ASSERT_GE(CQELScene::GetCount() - 1, 3);
        CQELAttribute gradient;
        gradient.SetKind(CQELAttribute::kFillRadial);
        gradient.SetColor(0, 0x102030);
        gradient.SetColor(1, 0x405060);
        GetScene(1)->SetBackgroundFromShading(&gradient);
        CQELAttribute picture;
        picture.SetKind(CQELAttribute::kFillImageTiled);
        picture.SetImage(CImage::GetAt(0));
        GetScene(2)->SetBackgroundFromShading(&picture);
    }

    struct Run {
        std::map<std::string, std::string> files;
        std::vector<std::string> calls;
        int result = -1;
    };

    // Both runs of a kind write into the same folder, emptied between them,
    // since absolute addresses name it.
    Run Publish(int threads, DWORD runFlags, const std::string& name) {
        SetPageWriterThreads(threads);
        const fs::path folder = fs::path(m_out.Path()) / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string site = folder.string() + "/";
        m_publisher.calls.clear();
        int first = 1;
        int last = CQELScene::GetCount() - 1;
        Run run;
        run.result = CQELMain::PublishPages(&first, &last, site.c_str(), "", "", nullptr, 0,
                                            runFlags, nullptr);
        run.files = ReadFolderTree(folder);
        for (const SinkCall& call : m_publisher.calls)
            run.calls.push_back(Describe(call, site));
        return run;
    }

    // Publishes on one thread, then on four, and compares what each wrote;
    // hands back the second run.
    Run ExpectSameRuns(const RunKind& run);

    TemporaryFolder m_out;
    FakePublisher m_publisher;
    PageWriterHooks m_savedHooks;
};

ParallelPublishTest::Run ParallelPublishTest::ExpectSameRuns(const RunKind& run) {
    SCOPED_TRACE(run.name);
    const Run alone = Publish(1, run.flags, run.name);
    const Run together = Publish(4, run.flags, run.name);
    EXPECT_EQ(alone.result, 0);
    EXPECT_EQ(together.result, alone.result);
    EXPECT_GE(alone.files.size(), size_t(CQELScene::GetCount() - 1));
    EXPECT_EQ(together.calls, alone.calls);
    EXPECT_EQ(together.files.size(), alone.files.size());
    for (const auto& [path, bytes] : alone.files) {
        auto found = together.files.find(path);
        if (found == together.files.end()) {
            ADD_FAILURE() << path << " missing";
            continue;
        }
        if (found->second != bytes) {
            size_t at = 0;
            while (at < bytes.size() && at < found->second.size() && bytes[at] == found->second[at])
                ++at;
            const size_t from = at > 60 ? at - 60 : 0;
            ADD_FAILURE() << path << " differs at byte " << at
                          << ":\n  one thread: " << bytes.substr(from, 120)
                          << "\n  threads: " << found->second.substr(from, 120);
        }
    }
    return together;
}

TEST_F(ParallelPublishTest, ThreadsWriteWhatOneThreadWrites) {
    LoadProject();
    const std::string projectBefore = ShadingsText();

    const RunKind runs[] = {
        {"dynamic", kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup},
        {"effects", kOutputHtml | kPageKindHtmlPlain | kDocTypeHtmlGroup},
        {"automatic", kOutputHtml | kPageKindAutomaticHtml | kDocTypeHtmlGroup},
        {"static-gathered", kOutputHtml | kPageKindHtmlStatic | kDocTypeHtmlGroup |
                                kOutputGatherFiles | kOutputRelativeAddresses},
        {"xhtml-split", kOutputHtml | kPageKindHtmlScripted | kDocTypeXhtmlGroup | kOutputSplit},
        {"svg-animated", kOutputSvg | kPageKindSvgScripted | kDocTypeHtmlGroup},
        {"svg-gathered", kOutputSvg | kPageKindSvgStatic | kDocTypeHtmlGroup | kOutputGatherFiles |
                             kOutputRelativeAddresses},
    };
    for (const RunKind& run : runs)
        ExpectSameRuns(run);

    EXPECT_EQ(ShadingsText(), projectBefore);
}

// The threads take the project's chained behaviours and the behaviours'
// shadings from what the run gathered before they started: a behaviour that
// only a chain reaches is in the script data of every page, one on an
// object only in its page's.
TEST_F(ParallelPublishTest, ThreadsWriteTheBehavioursOneThreadWrites) {
    LoadProject();
    int position = 1;
    CQELObject* first = GetScene(1)->GetObjectAt(position);
    position = 1;
    CQELObject* second = GetScene(2)->GetObjectAt(position);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* chained = new CQELEvent;
    auto* onFirst = new CQELEvent;
    auto* onSecond = new CQELEvent;
    new CQELEvent; // used by nothing
    // The link text marks the chained behaviour's script data.
    const char* const marker = "chained-behaviour-link";
    chained->SetTriggeredActions(CQELEvent::kActionOpenLink);
    chained->SetLinkText(marker);
    onFirst->SetChain(chained);
    onSecond->SetChain(onFirst);
    first->SetEvent(onFirst);
    second->SetEvent(onSecond);

    const RunKind runs[] = {
        {"dynamic", kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup},
        {"svg-animated", kOutputSvg | kPageKindSvgScripted | kDocTypeHtmlGroup},
    };
    for (const RunKind& run : runs) {
        const Run together = ExpectSameRuns(run);
        size_t chainedPages = 0;
        for (const auto& [path, bytes] : together.files)
            chainedPages += bytes.find(marker) != std::string::npos ? 1 : 0;
        EXPECT_GE(chainedPages, size_t(CQELScene::GetCount() - 1)) << run.name;
    }
}

// A project just loaded has its pictures unread: the page threads read them
// before their first page (several threads and more threads than the pages
// need), and what they write is what one thread writes from the same load.
TEST_F(ParallelPublishTest, ThreadsFirstReadThePicturesOfAFreshLoad) {
    auto pendingPictures = [] {
        int pending = 0;
        for (int i = 0; i < CImage::GetCount(); ++i)
            pending += CImage::GetAt(i) && CImage::GetAt(i)->IsLoadPending() ? 1 : 0;
        return pending;
    };
    struct Case {
        RunKind run;
        int threads;
    };
    const Case cases[] = {
        {{"dynamic", kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup}, 4},
        {{"static-gathered", kOutputHtml | kPageKindHtmlStatic | kDocTypeHtmlGroup |
                                 kOutputGatherFiles | kOutputRelativeAddresses},
         16},
        {{"svg-gathered", kOutputSvg | kPageKindSvgStatic | kDocTypeHtmlGroup | kOutputGatherFiles |
                              kOutputRelativeAddresses},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run.name);
        LoadProject();
        ASSERT_GT(pendingPictures(), 0);
        const Run together = Publish(c.threads, c.run.flags, c.run.name);
        EXPECT_EQ(pendingPictures(), 0);
        LoadProject();
        const Run alone = Publish(1, c.run.flags, c.run.name);
        EXPECT_EQ(together.result, 0);
        EXPECT_EQ(together.calls, alone.calls);
        EXPECT_EQ(together.files, alone.files);
    }
}

} // namespace
