#include "app/editors/legacy/options/AdvancedOptions.h"

#include "document/RePublishingWarning.h"
#include "model/components/QELAnchor.h"
#include "model/core/FolderGlobals.h"
#include "platform/system/Profile.h"

#include <cstring>

namespace {

// The file in `folder` (a separator added when it has none).
CString InFolder(CString folder, const char* name) {
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/')
        folder += '/';
    return folder + name;
}

// The file name with its extension: the part after the last separator.
CString FileNameOf(const CString& path) {
    const char* text = path.GetString();
    const char* slash = std::strrchr(text, '/');
    const char* backslash = std::strrchr(text, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return CString(last ? last + 1 : text);
}

} // namespace

void CAdvancedOptions::Initialise() {
    m_htmlPath = GetHTMLScriptPath();
    m_svgPath = GetSVGScriptPath();
    // Where the program keeps them: the URL history in its own folder, the
    // profiles in the application data folder.
    m_linksPath = InFolder(CQELAnchor::GetURLHistoryFolder(), kLinkManagerFileName);
    m_profilePath = InFolder(GetAppDir(), kPublishProfileFileName);
    m_dontWarn = GetProfileInt(kLastPublishSection, kLastPublishDontUse, 0);
    m_initialised = true;
    m_modified = false;
}

void CAdvancedOptions::TakeHtmlScript(const char* chosen) {
    if (chosen && m_htmlPath != chosen) {
        m_htmlPath = chosen;
        m_modified = true;
    }
}

void CAdvancedOptions::TakeSvgScript(const char* chosen) {
    if (chosen && m_svgPath != chosen) {
        m_svgPath = chosen;
        m_modified = true;
    }
}

void CAdvancedOptions::ConfirmLocation(const CString& shown, const char* picked) {
    if (picked && shown == picked)
        m_modified = true;
}

void CAdvancedOptions::Apply() {
    if (!m_initialised || !m_modified)
        return;
    SetHTMLScriptPath(m_htmlPath);
    SetHTMLScriptFile(FileNameOf(m_htmlPath));
    SetSVGScriptPath(m_svgPath);
    SetSVGScriptFile(FileNameOf(m_svgPath));
    WriteProfileInt(kLastPublishSection, kLastPublishDontUse, m_dontWarn);
    m_modified = false;
}
