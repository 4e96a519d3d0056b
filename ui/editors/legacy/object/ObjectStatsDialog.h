// The "Object Statistics" read-out of one object: its name, group,
// components, behaviour settings, link, rectangles and origin, one line
// each, in a box whose typing is never kept.
#pragma once

#include <wx/dialog.h>

class CQELObject;
class wxTextCtrl;

inline constexpr int kIdObjectStatsText = 1985;

class COBJObjectStats : public wxDialog {
public:
    explicit COBJObjectStats(wxWindow* parent);
    // The object to describe (none: the box stays empty).
    void SetObject(CQELObject* object) { m_object = object; }
    int RunModal();

private:
    CQELObject* m_object = nullptr;
    wxTextCtrl* m_text = nullptr;
};
