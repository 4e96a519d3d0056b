// The workspace Preview options page: the folder of the preview's
// temporary files with its buttons, and the preview browsers' list with
// each entry's definition, over the windowless options.
#pragma once

#include "app/editors/legacy/options/PreviewOptions.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

class wxComboBox;
class wxStaticBoxSizer;
class wxToggleButton;

class CQELGlobalOptionsPreview : public CLegacyPage {
public:
    CQELGlobalOptionsPreview(CLegacySheet& sheet, wxWindow* book);
    void Exchange(CDataExchange& exchange) override;
    bool OnApply() override;
    void OnCancel() override;
    CPreviewOptions& Options() { return m_options; }

private:
    void Modified();
    // The definition boxes into the working entry, without a message: a
    // value that is no number is refused later, by its box or Apply.
    void TakeDetails();
    // The combo from the table, the working entry chosen.
    void FillCombo();
    void SetDetailsEditable(int index);
    void ShowDetails(bool show);
    void RenameBrowser();
    void ChooseFolder();
    void DeleteFiles();
    void ChooseProgram();

    CPreviewOptions m_options;
    wxComboBox* m_combo = nullptr;
    wxToggleButton* m_edit = nullptr;
    wxStaticBoxSizer* m_definition = nullptr;
    wxSizer* m_details = nullptr;
};
