// The plan page: one tab per plan of the build's plan set, the chosen
// plan's picture below the tabs.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

#include <memory>

class CPictureCtrl;
class CPlanTabStrip;

namespace PlanPageControl {
inline constexpr int heading = 1078;
inline constexpr int picture = 1130;
} // namespace PlanPageControl

class CSelectPlan : public CWizardPage {
public:
    static constexpr int kTemplateId = 1573;

    CSelectPlan();
    ~CSelectPlan() override;

    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    BOOL OnFinishButton() override;

    CPlanTabStrip* GetStrip() const { return m_strip.get(); }
    CPictureCtrl* GetPicture() const { return m_picture; }
    // The picture id the area shows (0 for none).
    int GetShownPicture() const { return m_shownPicture; }
    // What a click on a tab does.
    void ClickTab(int tabId);

protected:
    void CreateControls() override;

private:
    void BuildTabStrip();
    bool SetPageButtons();
    void SelectPlanTab(int tabId);
    bool CheckPlanChoice(bool strict);
    void OnTab(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<CPlanTabStrip> m_strip;
    CPictureCtrl* m_picture = nullptr;
    wxPoint m_pictureCorner;
    int m_shownPicture = 0;
    bool m_tabsErrorShown = false;
};
