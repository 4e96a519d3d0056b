/*
 * Edits a page through a private scratch copy: LoadFromScene fills it, the tabs change it, and
 * ApplyToScene writes it back, so dropping the session leaves the page as it was. The tab index
 * travels apart from that, through the profile.
 */
#include "app/editors/pageeditor/PageEditSheet.h"

#include "app/editors/pageeditor/PageTitlePage.h"
#include "model/core/QELMain.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"

namespace {

// The copies put every object in as itself and leave the master flag.
constexpr bool kEveryObjectAsItself = true;
constexpr bool kKeepMasterFlag = false;

} // namespace

// Page 0 counts as no page here, so loading and applying do nothing for it.
CPageEditSession::CPageEditSession(CQELScene* page, int startTab)
    : m_page(page == CQELScene::GetAt(0) ? nullptr : page), m_startTab(startTab),
      m_scratch(std::make_unique<CQELScene>(CQELScene::Unlisted{})) {}

CPageEditSession::~CPageEditSession() = default;

CQELScene* CPageEditSession::Scratch() const {
    return m_scratch.get();
}

void CPageEditSession::LoadFromScene() {
    CQELScene* scratch = Scratch();
    if (!m_page || !scratch)
        return;
    scratch->CopyContentFrom(*m_page, kEveryObjectAsItself, kKeepMasterFlag);
}

int CPageEditSession::InitialTab() const {
    const int tab = m_startTab >= 0
                        ? m_startTab
                        : int(GetProfileInt(kPageSettingsSection, kPageTabEntry, kPageTabTitle));
    return tab >= 0 && tab < kPageTabCount ? tab : kPageTabTitle;
}

void CPageEditSession::RememberTab(int activeTab) const {
    // Start tab 1 closed on 1 writes nothing; closed on 0 it stores 0.
    if (m_startTab < 0 || activeTab != m_startTab)
        WriteProfileInt(kPageSettingsSection, kPageTabEntry, activeTab);
}

void CPageEditSession::ApplyToScene(const CPageTitleSession& title) {
    CQELScene* scratch = Scratch();
    if (!m_page || !scratch)
        return;
    // Unchosen means neither Activate nor ReadBack has set a choice, so there is nothing to put
    // over the project's settings.
    if (title.Choice() != kCharsetUnchosen) {
        CQELMain::SetCharsetFlag(title.Choice());
        CQELMain::SetCharsetText(title.OtherText());
        CQELMain::SaveCharsetSettings();
    }
    m_page->CopyContentFrom(*scratch, kEveryObjectAsItself, kKeepMasterFlag);
}
