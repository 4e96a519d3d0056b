// The geometry editor's Enhance page (brightness and contrast levels of an
// image geometry with a preview) and Render page (format, background and
// size), which the sheet adds only when its opener names them.
#pragma once

#include "app/editors/legacy/geometry/GeometryEnhance.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

class COBJGeometrySheet;
class CLegacyPreviewPanel;
class wxSlider;
class wxTextCtrl;

class COBJGeometryLevelsDialog : public CLegacyPage {
public:
    COBJGeometryLevelsDialog(COBJGeometrySheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    void RefreshPreview();
    CGeometryLevels& Levels() { return m_levels; }

private:
    // The chosen set into the sliders, boxes and label (no handler fires).
    void ShowValues();

    COBJGeometrySheet& m_geometrySheet;
    CGeometryLevels m_levels;
    wxSlider* m_sliders[4] = {}; // red, green, blue, overall
    wxTextCtrl* m_boxes[4] = {};
    CLegacyPreviewPanel* m_preview = nullptr;
};

class COBJGeometryRenderDialog : public CLegacyPage {
public:
    COBJGeometryRenderDialog(COBJGeometrySheet& sheet, wxWindow* book);
    bool OnSetActive() override;

private:
    void ShowValues();

    CGeometryRender m_render;
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
};
