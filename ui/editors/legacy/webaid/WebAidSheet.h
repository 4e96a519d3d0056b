// The web aid sheet: an introduction page and a page of six buttons that
// each open a page of an outside statistics service in the browser, where
// the user builds HTML code and copies it. The Select page empties the
// clipboard the first time it shows, so that afterwards it holds only the
// copied code. A Finish page is made with the others but not shown.
#pragma once

#include "platform/base/CString.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

class COBJWebAidSheet;

class COBJWebAidIntroDialog : public CLegacyPage {
public:
    COBJWebAidIntroDialog(CLegacySheet& sheet, wxWindow* book);
    void Exchange(CDataExchange& exchange) override;
    COBJWebAidSheet* m_webAidSheet = nullptr;
    CString m_text;
};

class COBJWebAidSelectDialog : public CLegacyPage {
public:
    COBJWebAidSelectDialog(CLegacySheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    COBJWebAidSheet* m_webAidSheet = nullptr;

private:
    void OpenService(int buttonId);
    bool m_shown = false;
};

class COBJWebAidFinishDialog : public CLegacyPage {
public:
    COBJWebAidFinishDialog(CLegacySheet& sheet, wxWindow* book);
    void Exchange(CDataExchange& exchange) override;
    COBJWebAidSheet* m_webAidSheet = nullptr;
    CString m_text;
};

class COBJWebAidSheet : public CLegacySheet {
public:
    COBJWebAidSheet(const char* caption, wxWindow* parent, int selectedPage);
    ~COBJWebAidSheet() override;
    int RunModal() { return ShowModal(); }
    COBJWebAidFinishDialog* FinishPage() const { return m_finish; }

private:
    COBJWebAidFinishDialog* m_finish = nullptr;
};
