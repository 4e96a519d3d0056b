// What the Page Editor sessions' tests share: a document on a new project
// with its page current, a scripted user interface and a settings folder.
#pragma once

#include "app/editors/pageeditor/PageBackgroundPage.h"
#include "app/editors/pageeditor/PageEditSheet.h"
#include "app/editors/pageeditor/PageTitlePage.h"
#include "document/QELDoc.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>

namespace page_editor_test {

class PageEditorTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page = GetCurrentScene();
        ASSERT_NE(m_page, nullptr);
        ASSERT_NE(m_page, CQELScene::GetAt(0));
    }
    void TearDown() override {
        m_document.reset();
        m_ui.reset();
        ModelSettingsTest::TearDown();
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    CQELScene* m_page = nullptr;
};

} // namespace page_editor_test
