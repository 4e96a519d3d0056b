// The script data block of a page, for a page of the project that holds a
// shape of every kind: the whole block of SVG pages, the parts each HTML page
// kind asks for, and a page file that refuses writes part-way.
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "support/EveryKindPage.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class PageScriptDataTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        InitializeModel();
        m_page = LoadEveryKindPage();
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override {
        SetPageTypeWord(0);
        ModelSettingsTest::TearDown();
    }

    // The block a page of this kind writes: the whole one for SVG pages, the
    // HTML page script's variant for the others.
    BOOL Write(FILE* file, DWORD pageKind) {
        SetPageTypeWord(pageKind);
        const BOOL result =
            (pageKind & kPageKindSvgMask)
                ? CQELMain::WriteJSData(file, "", pageKind, pageKind, m_page)
                : CQELMain::WriteJSDataIfNeeded(file, "", pageKind, pageKind, m_page);
        SetPageTypeWord(0);
        return result;
    }

    CQELScene* m_page = nullptr;
};

struct PageKindCase {
    const char* name;
    DWORD kind;
    DWORD writeState;
};

const PageKindCase kPageKinds[] = {
    {"scripted", kPageKindHtmlScripted, 0},
    {"effects", kPageKindHtmlPlain, CQELScene::kWriteMouseEffects},
    {"static", kPageKindHtmlStatic, 0},
    {"svg", kPageKindSvgScripted, 0},
};

} // namespace

TEST_F(PageScriptDataTest, BlockOfEachPageKind) {
    for (const PageKindCase& c : kPageKinds) {
        SCOPED_TRACE(c.name);
        m_page->SetWriteState(c.writeState);
        OutputCapture output;
        EXPECT_EQ(Write(output.File(), c.kind), TRUE);
        EXPECT_TEXT_MATCHES_GOLDEN(
            output.Text(), FixtureFile(std::string("publish/script-data-") + c.name + ".js"));
    }
}

// Whatever part a full disk cuts, the block reports it; a page kind that
// writes nothing has nothing to fail.
TEST_F(PageScriptDataTest, AFileThatRefusesWritesFailsTheBlock) {
    for (const PageKindCase& c : kPageKinds) {
        SCOPED_TRACE(c.name);
        m_page->SetWriteState(c.writeState);
        OutputCapture whole;
        ASSERT_EQ(Write(whole.File(), c.kind), TRUE);
        const size_t length = whole.Text().size();
        for (size_t capacity = 0; capacity < length; ++capacity) {
            OutputCapture cut(capacity);
            EXPECT_EQ(Write(cut.File(), c.kind), FALSE) << "capacity " << capacity;
        }
    }
}
