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

// ---- Document type of a run --------------------------------------------------
// One group of bits of the run's word and of the project's output flags names
// the document type the pages are written as. Other readers of the run word
// name 0x1000000 and 0x78000000 by their own use (kOutputSingleLayout,
// kOutputSectionMask); these names say what the bits mean inside the group.

inline constexpr DWORD kDocTypeSet = 0x1000000;
inline constexpr DWORD kDocTypeHtmlBit = 0x8000000;
inline constexpr DWORD kDocTypeXhtmlBit = 0x10000000;
// The type bits the type setter clears (0x8000000 to 0x40000000).
inline constexpr DWORD kDocTypeBits = 0x78000000;
// The whole group: the single-layout bit 0x20000 and 0x1000000 to 0x40000000.
inline constexpr DWORD kDocTypeGroup = 0x7F020000;
// Bits of the group that a replaced group keeps.
inline constexpr DWORD kDocTypeKeptBits = 0x6020000;
inline constexpr DWORD kDocTypeHtmlGroup = kDocTypeSet | kDocTypeHtmlBit;
inline constexpr DWORD kDocTypeXhtmlGroup = kDocTypeSet | kDocTypeXhtmlBit;
inline constexpr DWORD kDocTypeNoneGroup = kDocTypeHtmlBit | kDocTypeXhtmlBit;
// Document types.
inline constexpr int kDocTypeHtml = 0;
inline constexpr int kDocTypeXhtml = 1;
inline constexpr int kDocTypeNone = 4;

// ---- Option word of the publish context ------------------------------------

// The writers' pass that writes style rules only (into the CSS part file).
inline constexpr DWORD kOptionStyleSheetPass = 0x40000;

// ---- Layout sections of the page style writer --------------------------------
// While a section is written the four bits of kOutputSectionMask hold its
// code; the desktop and mobile bits are the lowest two of them, so that they
// also say, outside a section, which sections a run writes.
inline constexpr DWORD kOutputDesktopSection = 0x08000000;
inline constexpr DWORD kOutputMobileSection = 0x10000000;
inline constexpr int kOutputSectionShift = 27;
inline constexpr DWORD kSectionCodeDesktop = 1;
inline constexpr DWORD kSectionCodeMobile = 2;
inline constexpr DWORD kSectionCodeAllMedia = 15;
// With kOptionStyleSheetPass: the object writers write whole rules.
inline constexpr DWORD kOptionRuleForm = 0x20000;

// A new project publishes HTML pages whose kinds follow their scripts.
inline constexpr DWORD kDefaultOutputFlags =
    kOutputHtml | kPageKindAutomaticSvg | kPageKindAutomaticHtml;
