/*
 * Answers the media texts from the installed publish service when it offers one, and otherwise
 * from a fallback: a fixed default for the all-media text, the project's own setting or its
 * default for the two main ones.
 */
#include "model/output/MediaQueries.h"

#include "model/core/QELMain.h"
#include "model/core/StaticDefaults.h"
#include "model/output/PublishServices.h"

namespace {

// The fallback is copied into the result before the call returns, so callers may pass a temporary
// CString.
CString MediaQuery(int which, const char* fallback) {
    CString query;
    const PublishServices& services = InstalledPublishServices();
    if (services.getMediaQuery)
        services.getMediaQuery(which, query);
    else
        query = fallback;
    return query;
}

// A project's media text; its default until the project sets one.
CString ProjectMedia(CQELMain::MediaString which) {
    const CString& text = CQELMain::GetMediaString(which);
    return text.IsEmpty() ? CString(CQELMain::GetDefaultMediaString(which)) : text;
}

} // namespace

CString GetAllMediaQuery() {
    return MediaQuery(kMediaQueryAll, StaticDefaults::kAllMediaQuery);
}

CString GetMainMediaQuery() {
    return MediaQuery(kMediaQueryMain, ProjectMedia(CQELMain::kMainMediaType));
}

CString GetMainAltMediaQuery() {
    return MediaQuery(kMediaQueryMainAlternate, ProjectMedia(CQELMain::kMainAltMediaQuery));
}

const char* GetUnavailableMediaText() {
    return "Not Available";
}
