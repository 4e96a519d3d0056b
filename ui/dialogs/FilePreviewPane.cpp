/*
 * Builds the preview panels for pictures and for project pages, both drawing through one canvas
 * window. In update-UI events they poll the dialog's selection, compare it with the path last
 * handled, and on a change load or render the file and hand picture, on/off state and message to
 * the canvas. The checkbox state goes back into the request for pictures and into the profile for
 * projects. The request and the dialog are held by reference and pointer, so both must outlive the
 * panel's event handling.
 */
#include "ui/dialogs/FilePreviewPane.h"

#include "platform/system/Profile.h"
#include "ui/WxText.h"
#include "ui/dialogs/FilePreview.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <sys/stat.h>

namespace {

// The window's outer size. The sunken border takes part of it, so drawing code asks for the client
// size instead.
constexpr int kPaneWidth = 200;
constexpr int kPaneHeight = 150;

// Queried at each paint, so a changed desktop theme shows at the next repaint.
PreviewColours SystemColours() {
    PreviewColours colours;
    colours.window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    colours.face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return colours;
}

// The picture and the line of text over it.
class CPreviewCanvas : public wxWindow {
public:
    explicit CPreviewCanvas(wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(kPaneWidth, kPaneHeight),
                   wxBORDER_SUNKEN) {
        // wxAutoBufferedPaintDC requires this style; it also stops a separate background erase
        // that would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            const wxSize size = GetClientSize();
            // Composed anew for the current size and covering the whole client area, so nothing
            // else has to clear the background.
            dc.DrawBitmap(wxBitmap(ComposePreview(m_picture, size, m_on, SystemColours())), 0, 0);
            // Callers may pass a message along with a valid picture; this test decides which of
            // the two is seen.
            if (m_on && !m_picture.IsOk() && !m_message.empty()) {
                dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
                dc.SetBackgroundMode(wxTRANSPARENT);
                const wxSize text = dc.GetTextExtent(m_message);
                // Centres the text: 60 pixels of text in a client width of 196 start at x = 68.
                dc.DrawText(m_message, (size.x - text.x) / 2, (size.y - text.y) / 2);
            }
        });
        // Scale and centring depend on the size, so the whole canvas is repainted, not just the
        // uncovered strip. Skip lets wx go on with its own size handling.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            Refresh(false);
            event.Skip();
        });
    }
    // Hides wxWindow::Show(bool) for this class. It stores what the paint handler needs and
    // requests a repaint; nothing is drawn here.
    void Show(const wxImage& picture, bool on, const wxString& message) {
        m_picture = picture;
        m_on = on;
        m_message = message;
        Refresh(false);
    }

private:
    wxImage m_picture;
    bool m_on = true;
    wxString m_message;
};

// The selection's path: the first of several.
CString SelectedPath(wxFileDialog* dialog) {
    // Without a dialog the path is empty, which the panes treat as no selection.
    return dialog ? FromWx(dialog->GetCurrentlySelectedFilename()) : CString();
}

// Works in two ways fixed at construction: when opening it follows the dialog's selection, when
// saving it keeps showing the one picture from the request.
class CImagePreviewPane : public wxPanel {
public:
    CImagePreviewPane(wxWindow* parent, FileDialogRequest& request, wxFileDialog* dialog)
        : wxPanel(parent), m_request(request), m_dialog(dialog) {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        m_canvas = new CPreviewCanvas(this);
        sizer->Add(m_canvas, 0, wxALL, 4);
        auto* column = new wxBoxSizer(wxVERTICAL);
        m_enable = new wxCheckBox(this, kIdEnablePreview, "Enable Preview");
        m_enable->SetValue(request.previewOn != FALSE);
        column->Add(m_enable, 0, wxBOTTOM, 6);
        // Two columns, so the label and value that AddField adds in turn make up one row.
        auto* grid = new wxFlexGridSizer(2, 4, 8);
        wxStaticText* sizeLabel = nullptr;
        m_size = AddField(grid, "File Size:", kIdFileSize, &sizeLabel);
        m_width = AddField(grid, "Width:", kIdImageWidth);
        m_height = AddField(grid, "Height:", kIdImageHeight);
        column->Add(grid);
        sizer->Add(column, 1, wxALL, 4);
        if (!request.open) {
            // Saving shows the caller's picture: there is no file to size.
            m_savePicture = PreviewImageOf(request.savePicture);
            if (m_savePicture.IsOk()) {
                // Hidden before SetSizerAndFit, so the layout leaves no room for this row.
                sizeLabel->Hide();
                m_size->Hide();
            }
        }
        SetSizerAndFit(sizer);
        m_enable->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // Written at each click, so the caller finds the last choice in the request however
            // the dialog ends.
            m_request.previewOn = m_enable->GetValue() ? TRUE : FALSE;
            Refill();
        });
        // Leaves before the update-UI handler is bound; otherwise a file selected in the save
        // dialog would replace the caller's picture.
        if (!request.open) {
            ShowSavePicture();
            return;
        }
        // These events keep arriving while the program idles, so the comparison is what keeps a
        // file from being read again each time. m_path starts empty, so nothing is loaded until
        // something is selected.
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) {
            const CString path = SelectedPath(m_dialog);
            if (path != m_path)
                Load(path);
        });
    }

private:
    // Adds the label, then the value, in the order the grid fills its cells, and returns the value
    // field. The field is empty at first, so a width of 80 is reserved for the numbers set later.
    wxStaticText* AddField(wxFlexGridSizer* grid, const char* label, int id,
                           wxStaticText** labelText = nullptr) {
        auto* text = new wxStaticText(this, wxID_ANY, label);
        grid->Add(text);
        if (labelText)
            *labelText = text;
        auto* field = new wxStaticText(this, id, wxString(), wxDefaultPosition, wxSize(80, -1));
        grid->Add(field);
        return field;
    }
    // Calls Load without comparing paths, since after a click on the checkbox the same file must
    // be read or cleared again.
    void Refill() {
        if (m_request.open)
            Load(m_path);
        else
            ShowSavePicture();
    }
    // The save dialog's picture, with its size whether the preview is on or
    // not; no "No Image" when there is none.
    void ShowSavePicture() {
        wxString width, height;
        if (m_savePicture.IsOk()) {
            width << m_savePicture.GetWidth();
            height << m_savePicture.GetHeight();
        }
        m_size->SetLabel(wxString());
        m_width->SetLabel(width);
        m_height->SetLabel(height);
        m_canvas->Show(m_savePicture, m_enable->GetValue(), wxString());
    }
    void Load(const CString& path) {
        // Recorded before reading, so a file that cannot be read is not tried again at the next
        // update event.
        m_path = path;
        const bool on = m_enable->GetValue();
        wxImage picture;
        wxString size, width, height;
        // With the preview off or no path, the strings stay empty and the fields are blanked.
        if (on && !path.IsEmpty()) {
            picture = LoadPreviewImage(path);
            struct stat status {};
            // The size does not depend on decoding: a damaged picture still shows its bytes while
            // width and height stay blank.
            if (stat(path, &status) == 0 && S_ISREG(status.st_mode))
                size << static_cast<long long>(status.st_size);
            if (picture.IsOk()) {
                width << picture.GetWidth();
                height << picture.GetHeight();
            }
        }
        m_size->SetLabel(size);
        m_width->SetLabel(width);
        m_height->SetLabel(height);
        m_canvas->Show(picture, on, kNoImageText);
    }

    // A reference to the caller's request, which the checkbox handler writes to.
    FileDialogRequest& m_request;
    wxFileDialog* m_dialog;
    CPreviewCanvas* m_canvas;
    wxCheckBox* m_enable;
    wxStaticText* m_size;
    wxStaticText* m_width;
    wxStaticText* m_height;
    CString m_path;
    wxImage m_savePicture;
};

// Joins the controls to a CProjectPreview, which holds the page state. The handlers change that
// object first and then call Show to copy its state into the controls.
class CProjectPreviewPane : public wxPanel {
public:
    CProjectPreviewPane(wxWindow* parent, wxFileDialog* dialog)
        : wxPanel(parent), m_dialog(dialog) {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        m_canvas = new CPreviewCanvas(this);
        sizer->Add(m_canvas, 0, wxALL, 4);
        auto* column = new wxBoxSizer(wxVERTICAL);
        m_enable = new wxCheckBox(this, kIdEnablePreview, "Enable Preview");
        column->Add(m_enable, 0, wxBOTTOM, 6);
        auto* arrows = new wxBoxSizer(wxHORIZONTAL);
        m_previous = new wxButton(this, kIdPreviousPage, "<", wxDefaultPosition, wxDefaultSize,
                                  wxBU_EXACTFIT);
        m_next =
            new wxButton(this, kIdNextPage, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        m_pageNumber = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition,
                                        wxSize(80, -1), wxALIGN_CENTRE_HORIZONTAL);
        arrows->Add(m_previous, 0, wxALIGN_CENTER_VERTICAL);
        arrows->Add(m_pageNumber, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        arrows->Add(m_next, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(arrows, 0, wxBOTTOM, 6);
        m_pageName = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition,
                                      wxSize(kPaneWidth, -1), wxST_ELLIPSIZE_END);
        column->Add(m_pageName);
        sizer->Add(column, 1, wxALL, 4);
        SetSizerAndFit(sizer);
        // On when the profile has no entry yet. The preview object is set to match before an event
        // can render anything.
        m_enable->SetValue(GetProfileInt("Settings", "QELImagePreview", 1) != 0);
        m_preview.SetPreviewOn(m_enable->GetValue());

        m_enable->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_preview.SetPreviewOn(m_enable->GetValue());
            // Serves both directions: after switching off, Select just records the path; after
            // switching on, it loads the library and draws the page again.
            m_preview.Select(m_path, m_canvas->GetClientSize());
            Show();
        });
        m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The size is asked for at each step because the library draws the page for it.
            m_preview.PreviousPage(m_canvas->GetClientSize());
            Show();
        });
        m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_preview.NextPage(m_canvas->GetClientSize());
            Show();
        });
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) {
            const CString path = SelectedPath(m_dialog);
            // m_shown lets the first event through even when the path is still empty, so the
            // labels and the message are filled without a selection.
            if (path == m_path && m_shown)
                return;
            m_path = path;
            m_shown = true;
            // The page is drawn for the canvas's present size; after a resize ComposePreview
            // scales that picture rather than asking the library again.
            m_preview.Select(m_path, m_canvas->GetClientSize());
            Show();
        });
    }
    // The checkbox can still be read because wx destroys child windows in the base destructor,
    // after this body. The setting is saved however the dialog was closed.
    ~CProjectPreviewPane() override {
        m_preview.Library().Unload();
        WriteProfileInt("Settings", "QELImagePreview", m_enable->GetValue() ? 1 : 0);
    }

private:
    // Must follow each change to m_preview, which does not notify the controls itself. It hides
    // wxWindow::Show(bool) in this class.
    void Show() {
        const bool on = m_preview.IsPreviewOn();
        m_pageNumber->SetLabel(ToWx(m_preview.PageText()));
        // PageText and Message return empty text while the preview is off, but PageName keeps the
        // last name, so that case is handled here.
        m_pageName->SetLabel(on ? ToWx(m_preview.PageName()) : wxString());
        m_pageNumber->Enable(on);
        m_pageName->Enable(on);
        m_previous->Enable(on);
        m_next->Enable(on);
        m_canvas->Show(m_preview.Picture(), on, ToWx(m_preview.Message()));
    }

    wxFileDialog* m_dialog;
    CPreviewCanvas* m_canvas;
    wxCheckBox* m_enable;
    wxButton* m_previous;
    wxButton* m_next;
    wxStaticText* m_pageNumber;
    wxStaticText* m_pageName;
    CProjectPreview m_preview;
    CString m_path;
    bool m_shown = false;
};

} // namespace

// The new pane belongs to its parent, which deletes it. Callers must expect null, as not every
// request has a pane.
wxWindow* CreateFilePreviewPane(wxWindow* parent, FileDialogRequest& request,
                                wxFileDialog* dialog) {
    switch (request.preview) {
    case FilePreview::Image:
        return new CImagePreviewPane(parent, request, dialog);
    case FilePreview::Project:
        return new CProjectPreviewPane(parent, dialog);
    case FilePreview::None:
        break;
    }
    return nullptr;
}
