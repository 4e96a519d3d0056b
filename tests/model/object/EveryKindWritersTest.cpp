// Every object writer pass over the page of the project that holds a shape
// of every kind: the style-sheet pass, the body pass and the SVG content, one
// golden file each, written under a comma-decimal locale. The SVG must parse
// and no address may carry a backslash.
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "support/CommaLocale.h"
#include "support/EveryKindPage.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/SystemTestSupport.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Run flag: write no picture files.
constexpr DWORD kNoExport = 0x80000000;
constexpr RECT kPageBox = {0, 0, 800, 600};

class EveryKindWritersTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        InitializeModel();
        m_publisher.Install();
        m_page = LoadEveryKindPage();
        ASSERT_NE(m_page, nullptr);
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
        CQELMain::Thread().antiAliasing = 0;
        SetCurrentSceneIndex(m_page->GetStorageIndex());
        m_outputFolder = m_folder->Path() + "site/";
        std::filesystem::create_directories(m_outputFolder);
    }
    void TearDown() override {
        SetPageTypeWord(0);
        ModelSettingsTest::TearDown();
    }

    // The page's own objects in order (group members are written by their
    // group), each handed to `write` with a context of these words.
    std::string EachObject(DWORD pageKind, DWORD optionBits,
                           const std::function<void(CQELObject*, CPublishContext&)>& write) {
        SetPageTypeWord(pageKind | ((pageKind & kPageKindSvgMask) ? kOutputSvg : kOutputHtml));
        OutputCapture capture;
        {
            CPublishContext context(capture.File(), m_outputFolder.c_str(), "", "",
                                    pageKind | optionBits, pageKind | kNoExport | kDocTypeHtmlGroup,
                                    0);
            CommaLocale comma;
            for (int position = 1; position < m_page->GetUsedCount(); ++position) {
                int at = position;
                CQELObject* object = m_page->GetObjectAt(at);
                if (object && !object->GetEnclosingGroup())
                    write(object, context);
            }
            context.SetPageFile(nullptr);
        }
        SetPageTypeWord(0);
        return capture.Text();
    }

    std::string HtmlPass(DWORD optionBits) {
        return EachObject(kPageKindHtmlScripted, optionBits,
                          [this](CQELObject* object, CPublishContext& context) {
                              const int zIndex = 5;
                              EXPECT_EQ(object->WriteObjectCSS(&context, &zIndex, kPageBox, m_page),
                                        1);
                          });
    }

    FakePublisher m_publisher;
    CQELScene* m_page = nullptr;
    std::string m_outputFolder;
};

} // namespace

TEST_F(EveryKindWritersTest, StyleSheetPass) {
    const std::string css = HtmlPass(kOptionStyleSheetPass | 0x20000);
    EXPECT_TEXT_MATCHES_GOLDEN(css, FixtureFile("publish/every-kind-style.css"));
    EXPECT_EQ(css.find('\\'), std::string::npos);
}

TEST_F(EveryKindWritersTest, BodyPass) {
    const std::string body = HtmlPass(0);
    EXPECT_TEXT_MATCHES_GOLDEN(body, FixtureFile("publish/every-kind-body.html"));
    EXPECT_EQ(body.find('\\'), std::string::npos);
}

TEST_F(EveryKindWritersTest, SvgContent) {
    const std::string svg =
        EachObject(kPageKindSvgScripted, 0, [](CQELObject* object, CPublishContext& context) {
            EXPECT_EQ(object->WriteSVG(&context, 0), 1);
        });
    EXPECT_TEXT_MATCHES_GOLDEN(svg, FixtureFile("publish/every-kind.svg"));
    EXPECT_EQ(SvgFragmentError(svg), "");
    EXPECT_EQ(svg.find('\\'), std::string::npos);
}
