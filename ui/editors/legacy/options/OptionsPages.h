// The workspace option pages that nothing in the program shows: Advanced
// (the script library files, the shown-only profile and link-manager
// files, the re-publishing warning switch) and Link Manager (the URL
// history), each over its windowless options.
#pragma once

#include "app/editors/legacy/options/AdvancedOptions.h"
#include "app/editors/legacy/options/LinkManagerOptions.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

class wxListBox;

class CQELGlobalOptionsAdvanced : public CLegacyPage {
public:
    CQELGlobalOptionsAdvanced(CLegacySheet& sheet, wxWindow* book);
    void Exchange(CDataExchange& exchange) override;
    bool OnApply() override;
    CAdvancedOptions& Options() { return m_options; }

private:
    void ChooseScript(bool html);
    void ShowLocation(bool profile);
    void Modified();

    CAdvancedOptions m_options;
};

class CQELGlobalOptionsLinks : public CLegacyPage {
public:
    CQELGlobalOptionsLinks(CLegacySheet& sheet, wxWindow* book);
    void Exchange(CDataExchange& exchange) override;
    bool OnApply() override;
    void OnCancel() override;
    CLinkManagerOptions& Options() { return m_options; }

private:
    // The list from the options, their current entry selected.
    void ShowList();
    // After a button: modified when it changed something, the boxes shown.
    void Changed(bool changed);

    CLinkManagerOptions m_options;
    wxListBox* m_list = nullptr;
};
