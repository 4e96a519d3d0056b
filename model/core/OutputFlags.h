// The output flags of a publish run: the project's output word, stored with
// the project settings and handed by the page-set writer to every writer, and
// the page kinds it selects. An object's own output flags use the same low
// bits to exclude it from pages of those kinds, so the page-kind names serve
// both words.
#pragma once

#include "platform/base/WinTypes.h"

// ---- Page kinds (low byte) ----------------------------------------------

inline constexpr DWORD kPageKindHtmlPlain = 0x1;
inline constexpr DWORD kPageKindHtmlStatic = 0x2;
inline constexpr DWORD kPageKindHtmlScripted = 0x4;
inline constexpr DWORD kPageKindHtmlAny =
    kPageKindHtmlPlain | kPageKindHtmlStatic | kPageKindHtmlScripted;
// The HTML kinds and the selection bit that stands for all of them.
inline constexpr DWORD kPageKindHtmlMask = 0xF;
// The run chooses each page's HTML or SVG kind from its script level.
inline constexpr DWORD kPageKindAutomaticHtml = 0x8;
inline constexpr DWORD kPageKindAutomaticSvg = 0x10;
inline constexpr DWORD kPageKindSvgStatic = 0x20;
inline constexpr DWORD kPageKindFragment = 0x40;
inline constexpr DWORD kPageKindSvgScripted = 0x80;
// Every bit that asks for SVG pages.
inline constexpr DWORD kPageKindSvgMask = 0xB0;
inline constexpr DWORD kPageKindMask = 0xBF;

// ---- Run options ----------------------------------------------------------

inline constexpr DWORD kOutputRelativeAddresses = 0x800;
inline constexpr DWORD kOutputGatherFiles = 0x1000;
inline constexpr DWORD kOutputNoScriptDataFile = 0x2000;
inline constexpr DWORD kOutputPublishProjectFile = 0x10000;
inline constexpr DWORD kOutputHtml = 0x400000;
inline constexpr DWORD kOutputSvg = 0x800000;
inline constexpr DWORD kOutputSingleLayout = 0x1000000;
inline constexpr DWORD kOutputSplit = 0x2000000;
// The layout section being written (four bits).
inline constexpr DWORD kOutputSectionMask = 0x78000000;
inline constexpr DWORD kOutputNoPreviewMarks = 0x80000000;

// ---- Option word of the publish context ------------------------------------

// The writers' pass that writes style rules only (into the CSS part file).
inline constexpr DWORD kOptionStyleSheetPass = 0x40000;

// A new project publishes HTML pages whose kinds follow their scripts.
inline constexpr DWORD kDefaultOutputFlags =
    kOutputHtml | kPageKindAutomaticSvg | kPageKindAutomaticHtml;
