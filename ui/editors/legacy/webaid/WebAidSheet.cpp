/*
 * Builds a sheet of two visible pages, a read-only text and a grid of numbered buttons, and keeps
 * a third page hidden. A pressed button passes its id to OpenService, which turns it into an
 * address and hands that to the launcher. The sheet's constructor makes the pages first and only
 * then gives each one its pointer back to the sheet.
 */
#include "ui/editors/legacy/webaid/WebAidSheet.h"

#include "app/editors/legacy/webaid/WebAid.h"
#include "platform/system/Launcher.h"
#include "ui/WxText.h"

#include <wx/bmpbuttn.h>
#include <wx/bookctrl.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// The button's picture: a tile of its own colour with its number.
wxBitmap ServicePicture(size_t index) {
    // The colours repeat when there are more buttons than entries: index 6 would show the number 7
    // on the first colour again.
    static const wxColour kColours[] = {{52, 101, 164}, {78, 154, 6},   {196, 160, 0},
                                        {204, 0, 0},    {117, 80, 123}, {206, 92, 0}};
    wxBitmap picture(48, 48);
    wxMemoryDC dc(picture);
    dc.SetBackground(wxBrush(kColours[index % std::size(kColours)]));
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFontInfo(18).Bold());
    const wxString number = wxString::Format("%zu", index + 1);
    const wxSize extent = dc.GetTextExtent(number);
    // Centres the number by its measured size: text 20 pixels wide starts at (48 - 20) / 2 = 14.
    dc.DrawText(number, (48 - extent.x) / 2, (48 - extent.y) / 2);
    // The bitmap must leave the memory context before it is returned, since a bitmap still
    // selected there cannot be relied on elsewhere.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

} // namespace

COBJWebAidIntroDialog::COBJWebAidIntroDialog(CLegacySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book) {
    auto* text = Add(kWebAidIntroText,
                     new wxTextCtrl(this, kWebAidIntroText, "", wxDefaultPosition, wxSize(360, 180),
                                    wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 1, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    // The text is set before ShowFields so that it is in place when the fields are first shown.
    m_text = kWebAidIntroduction;
    ShowFields();
}

void COBJWebAidIntroDialog::Exchange(CDataExchange& exchange) {
    exchange.Text(kWebAidIntroText, m_text);
}

COBJWebAidSelectDialog::COBJWebAidSelectDialog(CLegacySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book) {
    auto* grid = new wxGridSizer(2, 3, 12, 12);
    for (size_t i = 0; i < std::size(kWebAidButtons); ++i) {
        const int id = kWebAidButtons[i].id;
        auto* button = Add(id, new wxBitmapButton(this, id, ServicePicture(i)));
        // The id is captured by value, because the loop's variable is gone by the time the button
        // is pressed.
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OpenService(id); });
        grid->Add(button, 0, wxALIGN_CENTER);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxALIGN_CENTER | wxALL, 16);
    SetSizer(sizer);
}

bool COBJWebAidSelectDialog::OnSetActive() {
    // Once per page object: coming back from the introduction later must not wipe what the user
    // has copied since.
    if (!m_shown) {
        m_shown = true;
        // The clipboard is ours and empty: whatever the user copies on the
        // service's page is then all it holds.
        if (wxTheClipboard->Open()) {
            // The clipboard takes ownership of the data object, so it is not deleted here. Close
            // must follow a successful Open, or other programs stay locked out.
            wxTheClipboard->SetData(new wxTextDataObject(wxEmptyString));
            wxTheClipboard->Close();
        }
    }
    return CLegacyPage::OnSetActive();
}

void COBJWebAidSelectDialog::OpenService(int buttonId) {
    const CString address = WebAidAddress(buttonId, WebAidHost());
    // An empty address means this button has nothing to open, so the launcher is not called.
    if (address.IsEmpty())
        return;
    wxBusyCursor wait;
    OpenDocument(address, "open");
}

COBJWebAidFinishDialog::COBJWebAidFinishDialog(CLegacySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book) {
    auto* text =
        Add(kWebAidFinishText, new wxTextCtrl(this, kWebAidFinishText, "", wxDefaultPosition,
                                              wxSize(360, 180), wxTE_MULTILINE | wxTE_READONLY));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 1, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
}

void COBJWebAidFinishDialog::Exchange(CDataExchange& exchange) {
    exchange.Text(kWebAidFinishText, m_text);
}

COBJWebAidSheet::COBJWebAidSheet(const char* caption, wxWindow* parent, int selectedPage)
    : CLegacySheet(parent, caption, Options{false, std::nullopt, selectedPage}) {
    AddPages({
        {kWebAidIntroPage, "Introduction", "COBJWebAidIntroDialog",
         [](CLegacySheet& sheet, wxWindow* book) {
             return new COBJWebAidIntroDialog(sheet, book);
         }},
        {kWebAidSelectPage, "Select", "COBJWebAidSelectDialog",
         [](CLegacySheet& sheet, wxWindow* book) {
             return new COBJWebAidSelectDialog(sheet, book);
         }},
    });
    // Made, never added: nothing shows it.
    m_finish = new COBJWebAidFinishDialog(*this, this);
    // This page gets the sheet where the others get the book, and it is missing from the AddPages
    // list, so the page numbers below do not count it.
    m_finish->Hide();
    // The casts depend on the order of the AddPages list: page 0 is the introduction, page 1 the
    // selection. A change of that order has to be made here too.
    static_cast<COBJWebAidIntroDialog*>(Page(0))->m_webAidSheet = this;
    static_cast<COBJWebAidSelectDialog*>(Page(1))->m_webAidSheet = this;
    m_finish->m_webAidSheet = this;
}

COBJWebAidSheet::~COBJWebAidSheet() {
    // The pages are deleted here, while the sheet's own part still exists, and not left to the
    // base class destructors that run afterwards.
    GetBookCtrl()->DeleteAllPages();
}
