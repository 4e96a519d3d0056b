// The rules of the Page Editor sheet without its windows: which tab it
// opens on and when that tab is remembered, the copy of the page into the
// scratch page that its two tabs edit, and on OK the copy back and the
// project's character set. Cancel changes nothing by doing nothing.
#pragma once

#include "platform/base/CString.h"

#include <memory>

class CQELScene;
class CPageTitleSession;

inline constexpr const char* kPageEditorTitle = "Page Editor";
// The tabs in their order.
inline constexpr int kPageTabTitle = 0;
inline constexpr int kPageTabBackground = 1;
inline constexpr int kPageTabCount = 2;
// A start tab below 0 opens the tab remembered at the last close.
inline constexpr int kRememberedPageTab = -1;
inline constexpr const char* kPageSettingsSection = "Settings";
inline constexpr const char* kPageTabEntry = "PageDlgTab";

class CPageEditSession {
public:
    // `page` is the page being edited: the document's current page, null
    // when there is none.
    CPageEditSession(CQELScene* page, int startTab);
    ~CPageEditSession();
    CPageEditSession(const CPageEditSession&) = delete;
    CPageEditSession& operator=(const CPageEditSession&) = delete;

    CQELScene* Page() const { return m_page; }
    // What the tabs edit: a working page of the session's own, outside the
    // page tables, so the page clipboard keeps a copied page.
    CQELScene* Scratch() const;
    int StartTab() const { return m_startTab; }

    // The page copied into the scratch page, the very same objects in the
    // same order; without a page the scratch page keeps what it held.
    void LoadFromScene();
    // The tab to show first: the start tab, else the remembered one; one
    // outside the tabs opens Title.
    int InitialTab() const;
    // On OK and on Cancel with `activeTab` shown: stored when the sheet
    // opened on the remembered tab or the user changed tabs.
    void RememberTab(int activeTab) const;
    // After OK: the character set chosen on the Title tab (when it was
    // shown) into the project and the settings, then the scratch page back
    // into the page. Nothing without a page.
    void ApplyToScene(const CPageTitleSession& title);

private:
    CQELScene* m_page;
    int m_startTab;
    std::unique_ptr<CQELScene> m_scratch;
};
