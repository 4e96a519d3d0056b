// The action editor's Paths, Transforms and Components pages over their
// windowless rules, and the push-like picture button with a third state
// that the Paths page is made of.
#pragma once

#include "app/editors/legacy/action/ActionComponents.h"
#include "app/editors/legacy/action/ActionPaths.h"
#include "app/editors/legacy/action/ActionTransforms.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <memory>

class COBJActionSheet;
class CLegacyPreviewPanel;
class CThumbnailCombo;
class wxComboBox;

// A push-like check box showing a picture: up, pressed, or (the third
// state) hatched. A click sends wxEVT_BUTTON with the button's id.
class CPictureToggle : public wxWindow {
public:
    CPictureToggle(wxWindow* parent, int id, const wxBitmap& picture, bool flat);
    void SetState(int state);
    int GetState() const { return m_state; }
    bool Enable(bool enable = true) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);
    wxBitmap m_picture;
    bool m_flat;
    int m_state = 0;
};

class COBJActionPathDialog : public CLegacyPage {
public:
    COBJActionPathDialog(COBJActionSheet& sheet, wxWindow* book);
    bool OnSetActive() override;

private:
    void ShowPaths();
    COBJActionSheet& m_actionSheet;
    std::unique_ptr<CActionPaths> m_paths;
    wxComboBox* m_objects = nullptr;
    CLegacyPreviewPanel* m_preview = nullptr;
};

class COBJActionTransformDialog : public CLegacyPage {
public:
    static constexpr int kListItemHeight = 22;
    COBJActionTransformDialog(COBJActionSheet& sheet, wxWindow* book);
    bool OnSetActive() override;

private:
    // `typing`: the value box being typed into keeps its text.
    void ShowTransforms(int typing = 0);
    COBJActionSheet& m_actionSheet;
    std::unique_ptr<CActionTransforms> m_transforms;
    CThumbnailCombo* m_objectShading = nullptr;
    CThumbnailCombo* m_targetShading = nullptr;
};

class COBJActionOrientDialog : public CLegacyPage {
public:
    COBJActionOrientDialog(COBJActionSheet& sheet, wxWindow* book);
    bool OnSetActive() override;

private:
    void ShowComponents();
    COBJActionSheet& m_actionSheet;
    std::unique_ptr<CActionComponents> m_components;
    wxComboBox* m_lists[kDirectionCount] = {};
    CLegacyPreviewPanel* m_preview = nullptr;
};
