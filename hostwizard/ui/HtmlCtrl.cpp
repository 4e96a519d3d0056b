/*
 * Fetches web pages with libcurl and shows them in the toolkit's HTML window. Navigate fixes the
 * host; after that Follow sends each address one of three ways: "app:" commands to OnAppCmd, pages
 * of that host to FetchWizardPage and the window, and the rest to OpenUrl. Clicked links take the
 * same path once Resolve has made them absolute.
 */
#include "hostwizard/ui/HtmlCtrl.h"

#include "hostwizard/WizardPaths.h"

#include <wx/html/winpars.h>
#include <wx/module.h>
#include <wx/uri.h>

#include <curl/curl.h>

namespace {

constexpr long kFetchSeconds = 10;
constexpr size_t kLargestPage = 1 << 20;

// Returning fewer bytes than were given makes libcurl fail the transfer. With 1,048,000 bytes
// held, a block of 16,384 would pass the limit of 1,048,576 and is refused whole.
size_t TakeBytes(char* data, size_t size, size_t count, void* target) {
    auto* page = static_cast<std::string*>(target);
    const size_t bytes = size * count;
    if (page->size() + bytes > kLargestPage)
        return 0; // ends the transfer
    page->append(data, bytes);
    return bytes;
}

bool IsWebScheme(const wxString& scheme) {
    return scheme.CmpNoCase("http") == 0 || scheme.CmpNoCase("https") == 0;
}

wxString Escaped(const wxString& text) {
    wxString escaped = text;
    // The ampersand goes first; later it would escape the ampersands the other two replacements
    // write.
    escaped.Replace("&", "&amp;");
    escaped.Replace("<", "&lt;");
    escaped.Replace(">", "&gt;");
    return escaped;
}

} // namespace

// Blocks the caller until the transfer ends, at most about kFetchSeconds. On FALSE the page is
// empty and why holds the reason; on TRUE why is left as it was.
BOOL FetchWizardPage(const std::string& address, std::string& page, std::string& why) {
    page.clear();
    const wxURI uri(wxString::FromUTF8(address.c_str()));
    if (!IsWebScheme(uri.GetScheme()) || uri.GetServer().empty()) {
        why = "not a web address";
        return FALSE;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        why = "no transfer";
        return FALSE;
    }
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; its 3xx status fails the test for 200 below, so a page cannot
    // lead the fetch to another host.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kFetchSeconds);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        why = curl_easy_strerror(result);
        // Part of the page may have arrived before the failure.
        page.clear();
        return FALSE;
    }
    if (status != 200) {
        why = "the server answered " + std::to_string(status);
        page.clear();
        return FALSE;
    }
    return TRUE;
}

namespace {

// Sees which modules the toolkit has started.
class StartedModules : public wxModule {
public:
    static bool Holds(const wxClassInfo* info) {
        for (const wxModule* module : ms_modules)
            if (module->GetClassInfo() == info)
                return true;
        return false;
    }
    bool OnInit() override { return true; }
    void OnExit() override {}
};

// A program without the toolkit's HTML library loads it with this library,
// after the toolkit started its modules: the tag handlers' modules are then
// registered and started here, once, as the start would have done.
void StartHtmlModules() {
    static bool started = false;
    if (started)
        return;
    started = true;
    const wxClassInfo* tags = wxCLASSINFO(wxHtmlTagsModule);
    for (const wxClassInfo* info = wxClassInfo::GetFirst(); info; info = info->GetNext()) {
        // Skips the abstract base, classes that cannot be created by name, and modules already in
        // the list, whose handlers would otherwise be registered twice.
        if (info == tags || !info->IsKindOf(tags) || !info->IsDynamic() ||
            StartedModules::Holds(info))
            continue;
        auto* module = static_cast<wxModule*>(info->CreateObject());
        wxModule::RegisterModule(module);
        module->Init();
    }
}

} // namespace

CHtmlModulesStart::CHtmlModulesStart() {
    StartHtmlModules();
}

BOOL CHtmlCtrl::CreateFromStatic(int id, wxWindow* parent) {
    wxWindow* placeholder = parent ? parent->FindWindow(id) : nullptr;
    if (!placeholder)
        return FALSE;
    // The place is read before the placeholder is destroyed, and its id is then free for this
    // window. If Create fails, the placeholder is already gone.
    const wxRect rectangle = placeholder->GetRect();
    placeholder->Destroy();
    if (!Create(parent, id, rectangle.GetPosition(), rectangle.GetSize(), wxHW_SCROLLBAR_AUTO))
        return FALSE;
    Show();
    return TRUE;
}

void CHtmlCtrl::Navigate(const wxString& address) {
    // Set before Follow, which would otherwise compare the address with the previous host and open
    // it outside.
    m_host = wxURI(address).GetServer().Lower();
    Follow(address);
}

void CHtmlCtrl::OnAppCmd(const wxString&) {}

// The whole host name must match, whatever its case; a subdomain counts as outside.
bool CHtmlCtrl::IsInside(const wxString& address) const {
    const wxURI uri(address);
    return IsWebScheme(uri.GetScheme()) && !m_host.empty() && uri.GetServer().Lower() == m_host;
}

// On a page at /a/first.htm, "next.htm" becomes /a/next.htm. Links with a scheme, "app:" included,
// pass unchanged.
wxString CHtmlCtrl::Resolve(const wxString& href) const {
    wxURI uri(href);
    if (uri.HasScheme() || m_shown.empty())
        return href;
    uri.Resolve(wxURI(m_shown));
    return uri.BuildURI();
}

void CHtmlCtrl::Follow(const wxString& address) {
    // Tested first, since "app:" is no web scheme and would go to OpenUrl. "app:close" hands on
    // "close".
    if (address.Left(4).CmpNoCase("app:") == 0) {
        OnAppCmd(address.Mid(4));
        return;
    }
    if (!IsInside(address)) {
        const wxScopedCharBuffer text = address.utf8_str();
        OpenUrl(text.data());
        return;
    }
    std::string page;
    std::string why;
    const wxScopedCharBuffer text = address.utf8_str();
    if (FetchWizardPage(text.data(), page, why)) {
        // Changed only on success, so relative links resolve against the last page that loaded.
        m_shown = address;
        SetPage(wxString::FromUTF8(page.c_str()));
    } else {
        SetPage("<p>The page could not be shown: " + Escaped(wxString::FromUTF8(why.c_str())) +
                "</p>");
    }
}

void CHtmlCtrl::OnLinkClicked(const wxHtmlLinkInfo& link) {
    Follow(Resolve(link.GetHref()));
}

wxHtmlOpeningStatus CHtmlCtrl::OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const {
    // Pictures, frames and style sheets would come through the toolkit's
    // file system, which also reads local files: none is fetched.
    return wxHTML_BLOCK;
}
