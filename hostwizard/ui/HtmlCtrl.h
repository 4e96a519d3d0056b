// The browser the wizard shows the publisher's pages in: the library
// fetches the page and shows it as text with its pictures left out; links
// of the publisher's host are followed inside, every other address opens
// outside through the safe opener, and "app:" addresses are the wizard's
// own commands. No script runs.
#pragma once

#include "platform/base/WinTypes.h"

#include <wx/html/htmlwin.h>

#include <string>

// The page at an http or https address: certificates checked, at most ten
// seconds, at most a megabyte. FALSE (with why) for anything else.
BOOL FetchWizardPage(const std::string& address, std::string& page, std::string& why);

// Starts the toolkit's HTML tag handlers when the program did not (see
// HtmlCtrl.cpp); a base so that it runs before the browser makes its parser.
struct CHtmlModulesStart {
    CHtmlModulesStart();
};

class CHtmlCtrl : private CHtmlModulesStart, public wxHtmlWindow {
public:
    // Takes the place of the parent's control of the id (same id, same
    // rectangle); FALSE when the parent has none.
    BOOL CreateFromStatic(int id, wxWindow* parent);
    // Shows the page; its host becomes the one whose links stay inside.
    void Navigate(const wxString& address);
    const wxString& GetShownAddress() const { return m_shown; }
    // What an "app:" address asks of the wizard; nothing here.
    virtual void OnAppCmd(const wxString& command);

protected:
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;

private:
    // The address a link names, made whole against the page shown.
    wxString Resolve(const wxString& href) const;
    void Follow(const wxString& address);
    bool IsInside(const wxString& address) const;

    wxString m_host;
    wxString m_shown;
};
