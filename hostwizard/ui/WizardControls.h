// The controls the wizard's pages and dialogs place: a link text, a picture
// that may be a link, a link that underlines while the pointer is on it, a
// button drawn as a picture, and the browser that shows the publisher's
// pages (not yet built). Each is a window of its own: a plain static gets no clicks here.
#pragma once

#include "platform/base/CString.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>

// The wizard's pictures and bitmaps are files of the installation's
// "wizard-pictures" folder: a picture by its id, a bitmap by its name, each
// a PNG or a GIF. The path of the first that exists; empty for none.
CString FindWizardPictureFile(const char* name);
// The decoded picture; an invalid image for a missing or undecodable file.
wxImage LoadWizardPictureFile(const char* name);

// What a link that cannot open anything sounds; tests listen in.
void SetWizardBeep(std::function<void()> beep);
void WizardBeep();

// A link text: blue, underlined, the hand cursor. A click opens the
// address, else the text, else the library string of the control's id;
// when none opens, one beep and the link is off for good.
class CStaticLink : public wxWindow {
public:
    static const wxColour kUnvisited;
    static const wxColour kVisited;

    explicit CStaticLink(const char* address = "");
    bool Create(wxWindow* parent, int id, const wxString& text, const wxPoint& position,
                const wxSize& size = wxDefaultSize);

    const CString& GetAddress() const { return m_address; }
    void SetAddress(const char* address) { m_address = address ? address : ""; }
    bool IsLinkOn() const { return m_linkOn; }
    void EnableLink(bool on);
    const wxColour& GetLinkColour() const { return m_colour; }
    // What a left click does.
    void Click();

protected:
    virtual void PaintContent(wxDC& dc);
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void ApplyCursor();

    CString m_address;
    wxColour m_colour = kUnvisited;
    bool m_linkOn = true;
};

// A picture by its id, painted at its own size (96 dots per inch) from the
// top left and clipped; without a picture nothing is drawn. The link is on
// only when the library's string table has the control's id.
class CPictureCtrl : public CStaticLink {
public:
    explicit CPictureCtrl(bool loadById = true);
    bool Create(wxWindow* parent, int id, const wxPoint& position,
                const wxSize& size = wxDefaultSize);
    // FALSE, keeping no picture, for a missing or undecodable one.
    BOOL LoadFromResource(int pictureId);
    wxSize GetPictureSize() const;
    bool HasPicture() const { return m_picture.IsOk(); }

protected:
    void PaintContent(wxDC& dc) override;
    wxSize DoGetBestSize() const override;

private:
    bool m_loadById;
    wxBitmap m_picture;
};

// A link that underlines while the pointer is on it (mode -1), always (1)
// or never (0), sizes itself to its text keeping its left, right or centre
// edge, and hands a click to its callback; it opens nothing itself.
class CAnimatedLink : public wxWindow {
public:
    static constexpr int kHoverTimer = 104;
    static constexpr int kHoverMilliseconds = 250;

    // wxALIGN_RIGHT or wxALIGN_CENTRE_HORIZONTAL in the style keep that
    // edge; wxALIGN_CENTRE_VERTICAL keeps the vertical centre.
    bool Create(wxWindow* parent, int id, const wxString& text, const wxPoint& position,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& address = "");
    ~CAnimatedLink() override;

    void SetURL(const wxString& address);
    const wxString& GetURL() const { return m_address; }
    void SetLabel(const wxString& text) override;
    void SetUnderline(int mode);
    int GetUnderline() const { return m_underline; }
    void SetAutoSize(bool on) { m_autoSize = on; }
    void SetLinkColour(const wxColour& colour) { m_linkColour = colour; }
    void SetHoverColour(const wxColour& colour) { m_hoverColour = colour; }
    void SetCallback(std::function<void(const wxString&)> callback) {
        m_callback = std::move(callback);
    }
    bool IsHovering() const { return m_hovering; }
    bool IsUnderlined() const;
    void PositionWindow();

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void EndHover();

    wxString m_address;
    wxColour m_linkColour;
    wxColour m_hoverColour;
    wxFont m_normalFont;
    wxFont m_underlinedFont;
    bool m_hovering = false;
    bool m_underlinedNow = false;
    int m_underline = -1;
    bool m_autoSize = true;
    wxTimer m_timer;
    std::function<void(const wxString&)> m_callback;
};

// A button drawn as the bitmap its caption names, sized to it, on the face
// colour; the colour of the bitmap's top-left pixel is transparent.
class CImageButton : public wxWindow {
public:
    // FALSE when the bitmap cannot be had.
    bool Create(wxWindow* parent, int id, const wxString& caption, const wxPoint& position);
    // The bitmap as drawn: its top-left colour masked out.
    const wxBitmap& GetBitmap() const { return m_bitmap; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxBitmap m_bitmap;
};

// The bitmap with the colour of its top-left pixel made transparent.
wxBitmap MakeTopLeftTransparent(const wxImage& image);
