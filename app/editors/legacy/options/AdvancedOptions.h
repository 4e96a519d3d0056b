// The workspace Advanced options, without a window: the script library
// files that published HTML and SVG pages use, the publishing-profile and
// link-manager files (shown only: their place cannot be changed), and the
// switch that silences the warning before publishing a new project or to a
// new place. Nothing is written until Apply, and Apply writes only after a
// change.
#pragma once

#include "platform/base/CString.h"

inline constexpr int kAdvancedPage = 4768;
inline constexpr int kAdvancedHtmlPath = 1548;
inline constexpr int kAdvancedSvgPath = 1549;
inline constexpr int kAdvancedProfilePath = 1550;
inline constexpr int kAdvancedLinksPath = 1551;
inline constexpr int kAdvancedChooseHtml = 1225;
inline constexpr int kAdvancedChooseSvg = 1226;
inline constexpr int kAdvancedShowProfile = 1227;
inline constexpr int kAdvancedShowLinks = 1228;
inline constexpr int kAdvancedDontWarn = 2702;

inline constexpr const char* kLinkManagerFileName = "urllist.htm";
inline constexpr const char* kPublishProfileFileName = "duvuri.ini";

class CAdvancedOptions {
public:
    // The settings read; unmodified.
    void Initialise();
    bool IsInitialised() const { return m_initialised; }
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

    // A library file the picker returned: taken, and the options modified,
    // only when it differs.
    void TakeHtmlScript(const char* chosen);
    void TakeSvgScript(const char* chosen);
    // What the location viewer returned for a shown path: only the very
    // same file confirmed modifies; the path never changes.
    void ConfirmLocation(const CString& shown, const char* picked);

    // Writes the library paths, their file names and the switch when
    // modified; unmodified after.
    void Apply();

    CString m_htmlPath;
    CString m_svgPath;
    CString m_profilePath;
    CString m_linksPath;
    int m_dontWarn = 0;

private:
    bool m_initialised = false;
    bool m_modified = false;
};
