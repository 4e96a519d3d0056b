// The visual-style wrapper. This desktop offers no visual-style library, so
// every forwarder gives its fallback result and every cached theme stays
// empty: the callers draw the classic look (the size grip through
// DrawFrameControl).
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

using HTHEME = void*;
using THEME_HRESULT = int32_t;
inline constexpr THEME_HRESULT kThemeFailure = THEME_HRESULT(0x80004005); // E_FAIL

class CUxThemeLib {
public:
    // The cached theme classes, in the order they are closed.
    enum ThemeClass { Button, Edit, ScrollBar, ComboBox, Tab, Status, Rebar, ThemeClassCount };

    // ---- forwarders (each answers with its fallback here) ----
    HTHEME OpenThemeData(HWND window, const wchar_t* classList);
    HTHEME GetWindowTheme(HWND window);
    THEME_HRESULT CloseThemeData(HTHEME theme);
    THEME_HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                      const RECT* clip);
    THEME_HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text,
                                int length, DWORD flags, DWORD flags2, const RECT* rect);
    THEME_HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state,
                                                const RECT* bounds, RECT* content);
    THEME_HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                   int sizeKind, SIZE* size);
    THEME_HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* colour);
    THEME_HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                UINT edge, UINT flags, RECT* content);
    THEME_HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect);
    BOOL IsThemeActive();
    BOOL IsAppThemed();
    BOOL IsThemePartDefined(HTHEME theme, int part, int state);
    BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
    COLORREF GetThemeSysColor(HTHEME theme, int colourId);
    void SetThemeAppProperties(DWORD flags);
    DWORD GetThemeAppProperties();

    // ---- cached themes ----
    HTHEME GetTheme(ThemeClass themeClass);
    void CloseTheme(ThemeClass themeClass);
    HTHEME GetButtonTheme() { return GetTheme(Button); }
    HTHEME GetEditTheme() { return GetTheme(Edit); }
    HTHEME GetScrollBarTheme() { return GetTheme(ScrollBar); }
    HTHEME GetComboBoxTheme() { return GetTheme(ComboBox); }
    HTHEME GetTabTheme() { return GetTheme(Tab); }
    HTHEME GetStatusTheme() { return GetTheme(Status); }
    HTHEME GetRebarTheme() { return GetTheme(Rebar); }
    void CloseStatusTheme() { CloseTheme(Status); }
    void CloseAllThemes();
    void Unload() { CloseAllThemes(); }

private:
    HTHEME m_themes[ThemeClassCount] = {};
};

// The program's one instance.
CUxThemeLib& UxThemeLib();

// A client rectangle made the square of its size grip at the bottom right.
void GetSizeGripRect(RECT* rect);
// The status-bar gripper of the theme, else the classic grip.
void DrawSizeGrip(HDC dc, const RECT* rect);
