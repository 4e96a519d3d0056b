/*
 * Creates the two rulers and the view on one panel, introduces them to each other and lays them
 * out with nested sizers. Rulers and view each need pointers to the others, so these are handed
 * over only once all three exist. From then on an idle handler on the panel keeps the rulers'
 * visibility in step with the frame's option.
 */
#include "ui/frame/ViewArea.h"

#include "app/view/RulerCore.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"

#include <wx/panel.h>
#include <wx/sizer.h>

ViewArea CreateViewArea(wxWindow* parent, CMainFrame* frame) {
    ViewArea area;
    auto* panel = new wxPanel(parent, wxID_ANY);
    area.window = panel;
    area.horizontalRuler = new CRulerBar(panel, false, frame);
    area.verticalRuler = new CRulerBar(panel, true, frame);
    area.view = new CQELView(panel, frame);
    area.horizontalRuler->SetView(area.view);
    area.verticalRuler->SetView(area.view);
    area.horizontalRuler->SetPartner(area.verticalRuler);
    area.verticalRuler->SetPartner(area.horizontalRuler);
    // The horizontal ruler's scale starts above the view's left edge.
    area.horizontalRuler->Core().SetOrigin(kRulerThickness);
    area.view->SetRulers(area.horizontalRuler, area.verticalRuler);

    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(area.horizontalRuler, 0, wxEXPAND);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(area.verticalRuler, 0, wxEXPAND);
    columns->Add(area.view, 1, wxEXPAND);
    rows->Add(columns, 1, wxEXPAND);
    panel->SetSizer(rows);

    CRulerBar* horizontal = area.horizontalRuler;
    CRulerBar* vertical = area.verticalRuler;
    panel->Bind(wxEVT_IDLE, [panel, frame, horizontal, vertical](wxIdleEvent& event) {
        event.Skip();
        if (!frame)
            return;
        const bool shown = frame->Options().Shown(kBarRulersOrEdit);
        // Both rulers change together, so the horizontal one speaks for both, and an idle pass
        // without a change costs no layout.
        if (horizontal->IsShown() == shown)
            return;
        horizontal->Show(shown);
        vertical->Show(shown);
        panel->Layout();
    });
    return area;
}
