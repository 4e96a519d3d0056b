// The "Set Size" dialog: the width and height of a shape made by a click,
// each an edit with its arrows, read and checked against 1 .. 32000 when an
// arrow is clicked, when an edit loses the focus and on OK.
#pragma once

#include "app/editors/setsize/GeometrySize.h"

#include <wx/dialog.h>

class wxTextCtrl;
class wxFocusEvent;

class COBJGeometrySizeDialog : public wxDialog {
public:
    static constexpr int kIdWidth = 1116;
    static constexpr int kIdHeight = 1117;
    static constexpr int kIdWidthArrows = 1206;
    static constexpr int kIdHeightArrows = 2305;

    COBJGeometrySizeDialog(wxWindow* parent, int width, int height);

    int Width() const { return m_size.width; }
    int Height() const { return m_size.height; }
    // An arrow click as the arrows report it: +1 up, -1 down.
    void ClickArrow(GeometrySizeField field, int direction);
    wxTextCtrl* Edit(GeometrySizeField field) const {
        return field == GeometrySizeField::kWidth ? m_width : m_height;
    }

    bool TransferDataFromWindow() override;
    bool TransferDataToWindow() override;

private:
    void OnEditFocusLost(wxFocusEvent& event);

    CGeometrySize m_size;
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    bool m_reporting = false;
};
