/*
 * Gives fixed fallback results for the visual-style calls and draws the size grip from them.
 * IsAppThemed steers the theme cache: while it answers FALSE, GetTheme empties the requested slot
 * and returns null without reaching OpenThemeData. DrawSizeGrip asks the shared instance for the
 * status theme, gets that null and goes on to DrawFrameControl.
 */
#include "platform/gdi/VisualStyles.h"

#include "platform/gdi/FrameControls.h"
#include "platform/gdi/SystemColors.h"

namespace {

constexpr COLORREF kThemeSysColorFallback = 0xFFFFFF;
// The status bar's gripper part and its normal state.
constexpr int kStatusGripperPart = 3;
constexpr int kStatusGripperState = 1;
// Indexed by ThemeClass, so the names must keep the enum's order: Status is 5 and picks L"STATUS".
constexpr const wchar_t* kThemeClassNames[CUxThemeLib::ThemeClassCount] = {
    L"Button", L"EDIT", L"ScrollBar", L"COMBOBOX", L"TAB", L"STATUS", L"REBAR"};

} // namespace

HTHEME CUxThemeLib::OpenThemeData(HWND, const wchar_t*) {
    return nullptr;
}
HTHEME CUxThemeLib::GetWindowTheme(HWND) {
    return nullptr;
}
THEME_HRESULT CUxThemeLib::CloseThemeData(HTHEME) {
    return kThemeFailure;
}
THEME_HRESULT CUxThemeLib::DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) {
    return kThemeFailure;
}
THEME_HRESULT CUxThemeLib::DrawThemeText(HTHEME, HDC, int, int, const wchar_t*, int, DWORD, DWORD,
                                         const RECT*) {
    return kThemeFailure;
}
// The content rectangle is left unwritten, so a caller has to look at the result before reading
// it. The same holds for the outputs of GetThemePartSize, GetThemeColor and DrawThemeEdge.
THEME_HRESULT CUxThemeLib::GetThemeBackgroundContentRect(HTHEME, HDC, int, int, const RECT*,
                                                         RECT*) {
    return kThemeFailure;
}
THEME_HRESULT CUxThemeLib::GetThemePartSize(HTHEME, HDC, int, int, const RECT*, int, SIZE*) {
    return kThemeFailure;
}
THEME_HRESULT CUxThemeLib::GetThemeColor(HTHEME, int, int, int, COLORREF*) {
    return kThemeFailure;
}
THEME_HRESULT CUxThemeLib::DrawThemeEdge(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*) {
    return kThemeFailure;
}
THEME_HRESULT CUxThemeLib::DrawThemeParentBackground(HWND, HDC, const RECT*) {
    return kThemeFailure;
}
BOOL CUxThemeLib::IsThemeActive() {
    return FALSE;
}
BOOL CUxThemeLib::IsAppThemed() {
    return FALSE;
}
BOOL CUxThemeLib::IsThemePartDefined(HTHEME, int, int) {
    return FALSE;
}
BOOL CUxThemeLib::IsThemeBackgroundPartiallyTransparent(HTHEME, int, int) {
    return FALSE;
}
COLORREF CUxThemeLib::GetThemeSysColor(HTHEME, int) {
    return kThemeSysColorFallback;
}
void CUxThemeLib::SetThemeAppProperties(DWORD) {}
DWORD CUxThemeLib::GetThemeAppProperties() {
    return 0;
}

HTHEME CUxThemeLib::GetTheme(ThemeClass themeClass) {
    if (!IsAppThemed()) {
        // An unthemed desktop only empties the cache.
        m_themes[themeClass] = nullptr;
        return nullptr;
    }
    // Opened once and then reused; a null from OpenThemeData is not remembered as a failure, so
    // the next call tries again.
    if (!m_themes[themeClass])
        m_themes[themeClass] = OpenThemeData(nullptr, kThemeClassNames[themeClass]);
    return m_themes[themeClass];
}

void CUxThemeLib::CloseTheme(ThemeClass themeClass) {
    // The slot is cleared whether or not there was a handle to close, so closing a class twice
    // does not pass the same handle on twice.
    if (IsAppThemed() && m_themes[themeClass])
        CloseThemeData(m_themes[themeClass]);
    m_themes[themeClass] = nullptr;
}

void CUxThemeLib::CloseAllThemes() {
    for (int themeClass = 0; themeClass < ThemeClassCount; ++themeClass)
        CloseTheme(ThemeClass(themeClass));
}

CUxThemeLib& UxThemeLib() {
    // Built on the first call and shared by all callers, along with its theme cache.
    static CUxThemeLib library;
    return library;
}

void GetSizeGripRect(RECT* rect) {
    rect->top = rect->bottom - GetSystemMetrics(SM_CXVSCROLL) + 2;
    rect->left = rect->right - GetSystemMetrics(SM_CYVSCROLL) + 2;
}

void DrawSizeGrip(HDC dc, const RECT* rect) {
    CUxThemeLib& library = UxThemeLib();
    // A copy, so the drawing calls never get the caller's const rectangle.
    RECT grip = *rect;
    if (HTHEME theme = library.GetStatusTheme()) {
        library.DrawThemeBackground(theme, dc, kStatusGripperPart, kStatusGripperState, &grip,
                                    nullptr);
        return;
    }
    DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}
