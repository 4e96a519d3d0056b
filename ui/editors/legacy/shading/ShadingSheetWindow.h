// The shading editor sheet's window: its Selection page (the shading list
// with thumbnails, Create and Delete, the texture path, the fill rule and
// the preview) and its Fill Settings page, over the windowless sheet.
#pragma once

#include "app/editors/legacy/shading/ShadingSelection.h"
#include "app/editors/legacy/shading/ShadingSheet.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <memory>
#include <vector>

class CLegacyPreviewPanel;
class CQELObject;
class CThumbnailCombo;
class COBJShadingFillDialog;
class COBJShadingSheet;

class COBJShadingOptDialog : public CLegacyPage {
public:
    static constexpr int kIdHiddenEdit = 1460;
    static constexpr int kIdList = 1447;
    static constexpr int kIdPreview = 2091;
    static constexpr int kIdCreate = 1456;
    static constexpr int kIdDelete = 1457;
    static constexpr int kIdTexturePath = 2348;
    static constexpr int kIdAlternate = 2377;
    static constexpr int kIdWinding = 2376;
    static constexpr int kListItemHeight = 22;

    COBJShadingOptDialog(COBJShadingSheet& sheet, wxWindow* book);

    void FillShadingList();
    void RefreshFromShading();
    void Exchange(CDataExchange& exchange) override;
    void OnCancel() override;
    CThumbnailCombo* List() const { return m_list; }

private:
    COBJShadingSheet& m_shadingSheet;
    CShadingSelection m_rules;
    std::vector<ShadingListEntry> m_entries;
    CThumbnailCombo* m_list = nullptr;
    CLegacyPreviewPanel* m_preview = nullptr;
    CString m_texturePath;
    int m_fillRule = -1;
};

class COBJShadingSheet : public CLegacySheet, public CShadingSheetWindow {
public:
    // The opener's start page and object (null: the document's current
    // object).
    COBJShadingSheet(wxWindow* parent, CQELDoc* document, int startPage, CQELObject* object);
    ~COBJShadingSheet() override;

    // Opens the sheet's session; false when it must end at once (Cancel).
    bool Initialize();
    CShadingSheet& Core() { return *m_core; }
    COBJShadingOptDialog* SelectionPage() const;
    COBJShadingFillDialog* FillPage() const;
    // The modal run, with the opener's commit after OK.
    int RunModal();

    void SetSheetTitle(const char* title) override;
    void EnableFillPage(bool enabled) override;
    void RefillSelectionPage() override;

private:
    CQELDoc* m_document;
    std::unique_ptr<CShadingSheet> m_core;
    bool m_failed = false;
};
