// The numbers of the project file: file versions, codec results, document
// and file flags, the section markers and the version gates of every record.
// Each has its one name here; the records, the codec and the tools use these
// names and never the numbers.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>

// ---- Versions ---------------------------------------------------------------

inline constexpr int kCurrentFileVersion = 225;
// The version written when the user asks for the older form.
inline constexpr int kPreviousFileVersion = 224;

// ---- Codec results ------------------------------------------------------------
// A newer file gives version * 65536 + kResultNewerVersion.

inline constexpr int kResultOk = 0;
inline constexpr int kResultWrongFormat = 2;
inline constexpr int kResultNewerVersion = 3;
inline constexpr int kResultBadSection = 4;
inline constexpr int kResultReadFailure = 5;
inline constexpr int kResultWriteFailure = 6;
inline constexpr int kResultAppendOldFile = 7;
inline constexpr int kResultNoMemory = 8;
// The largest version a newer-version result can carry.
inline constexpr int kLargestReportedVersion = 0x7FFF;

// ---- Document flags -----------------------------------------------------------
// Passed by the document to the codec and on to every section.

inline constexpr DWORD kDocumentAppend = 0x10;
// Set while a project is opened as a template (not passed to the codec).
inline constexpr DWORD kDocumentTemplateOpen = 0x20;
// Media, image and local-link paths are stored relative to the project folder.
inline constexpr DWORD kDocumentRelativePaths = 0x1000000;

// ---- Document trailer ------------------------------------------------------------
// The document's state behind the codec's last section. Its tag is the
// trailer's own format number: each field is read only when the tag is above
// the number named for it.

inline constexpr int32_t kTrailerTag = 100000190;
inline constexpr int32_t kTrailerCurrentsAfter = 100000019;
inline constexpr int32_t kTrailerSoundAfter = 100000020;
inline constexpr int32_t kTrailerExportSettingsAfter = 100000021;
inline constexpr int32_t kTrailerProfileIndexAfter = 100000022;
inline constexpr int32_t kTrailerRulersAfter = 100000189;
// Extended export flags, profile name and the skipped block: files newer
// than the previous version.
inline constexpr int kTrailerExtendedAfterVersion = kPreviousFileVersion;
// Tab stops written per ruler.
inline constexpr int kTrailerTabCount = 32;

// ---- File flags word (settings block) ----------------------------------------
// Its low bits are rebuilt on every write.

inline constexpr DWORD kFileFlagAltPosition = 0x1;
inline constexpr DWORD kFileFlagRelativePaths = 0x2;
inline constexpr DWORD kFileFlagAntiAliasing = 0x4;

// ---- Section markers ------------------------------------------------------------
// Each section begins with the type word of the class it holds.

inline constexpr int32_t kSectionImages = 0x400000;
inline constexpr int32_t kSectionShadings = 0x8000;
inline constexpr int32_t kSectionBehaviours = 0x100000;
inline constexpr int32_t kSectionActions = 0x40000;
inline constexpr int32_t kSectionGeometries = 1024;
inline constexpr int32_t kSectionSounds = 0x10000;
inline constexpr int32_t kSectionObjects = 0x2000000;
inline constexpr int32_t kSectionPages = 0x40000000;
inline constexpr int32_t kSectionLinkTargets = 0x200;

// ---- Version gates: the whole file ------------------------------------------------

// Lists of files up to this version also store their element 0 (the
// page list its scratch page).
inline constexpr int kLastVersionWithElementZero = 200;
// Appending needs a file newer than this.
inline constexpr int kLastUnappendableVersion = 200;
// Files before this version keep the sounds behind the link targets.
inline constexpr int kFirstVersionWithSoundsInOrder = 106;
// Reals are doubles from this version, floats before (settings block,
// geometry and object records).
inline constexpr int kFirstVersionWithDoubles = 215;
// Geometry and object names are long from this version, 10 bytes before.
inline constexpr int kFirstVersionWithLongNames = 204;

// ---- Version gates: the settings block ----------------------------------------------

inline constexpr int kSettingsFileFlagsFrom = 104;
inline constexpr int kSettingsTargetsFrom = 194;
inline constexpr int kSettingsPictureSettingsFrom = 202;
inline constexpr int kSettingsProjectTagFrom = 210;
// The reserved word and the extended block with its own length.
inline constexpr int kSettingsExtendedFrom = 225;

// ---- Version gates: the geometry base record -------------------------------------

inline constexpr int kGeometryPictureSettingsFrom = 203;
inline constexpr int kGeometryMotionFrom = 207;
// This version alone stores two spare ints.
inline constexpr int kGeometrySpareIntsVersion = 207;
inline constexpr int kGeometryEnhancementFrom = 214;
inline constexpr int kGeometryDataBlockFrom = 225;

// ---- Version gates: the shape records ----------------------------------------------

inline constexpr int kRectRadiiFrom = 205;
inline constexpr int kRectCornersFrom = 209;
inline constexpr int kEllipseAnglesFrom = 211;
inline constexpr int kEllipseCornersFrom = 218;

// A table record's cells carry their stored size and merge data from this
// version.
inline constexpr int kTableCellSizesFrom = 216;

// ---- Version gates: the text record ---------------------------------------------------

inline constexpr int kTextFaceFrom = 48;
// Before this version the text's NUL is stored even for an empty text.
inline constexpr int kTextAlwaysStoredBefore = 190;
inline constexpr int kTextFlagsFrom = 191;
// Titles of 191 up to here stored their size in points.
inline constexpr int kTextTitlePixelsFrom = 222;
inline constexpr int kTextStreamFormatFrom = 223;
inline constexpr int kTextPlacementFrom = 225;

// ---- Version gates: the form record --------------------------------------------------

// From this version the item lists and form code text of a form are in the
// geometry trailer, not in the form record.
inline constexpr int kFormListsInTrailerFrom = 225;
// The form record's extension length before its end marker.
inline constexpr int kFormExtensionFrom = 225;

// ---- Version gates: the object record ----------------------------------------------

inline constexpr int kObjectBehaviourWordFrom = 14;
inline constexpr int kObjectLinkPageFrom = 103;
// Stored images of older files.
inline constexpr int kObjectImageShadingFrom = 105;
inline constexpr int kObjectSoundFrom = 106;
inline constexpr int kObjectPlacementFrom = 197;
inline constexpr int kObjectOutputFlagsFrom = 205;
inline constexpr int kObjectJointFrom = 207;
inline constexpr int kObjectPackedLinkFlagsFrom = 209;
inline constexpr int kObjectWholeBlockFrom = 212;
inline constexpr int kObjectBehaviourFlagsFrom = 220;
inline constexpr int kObjectAttributesFrom = 224;
inline constexpr int kObjectExtensionFrom = 225;
// Values per transform block by file version.
inline constexpr int kBlockValuesBefore207 = 9;
inline constexpr int kBlockValuesBefore212 = 11;
inline constexpr int kBlockValues = 14;

// ---- Version gates: the page record ---------------------------------------------------

inline constexpr int kPageMusicSettingsFrom = 13;
inline constexpr int kPageMetaTextsFrom = 16;
inline constexpr int kPagePageReferenceFrom = 102;
inline constexpr int kPageLinkColoursFrom = 107;
inline constexpr int kPageLongNameFrom = 109;
inline constexpr int kPageAnimationAFrom = 110;
inline constexpr int kPageNamedMetaFrom = 112;
inline constexpr int kPageTransitionsFrom = 114;
inline constexpr int kPageScrollObjectFrom = 115;
inline constexpr int kPageOldHtmlExtensionFrom = 120;
inline constexpr int kPageHeaderCodeFrom = 191;
inline constexpr int kPageHtmlExtensionFrom = 192;
inline constexpr int kPageGradientsFrom = 199;
inline constexpr int kPageLastExtraUsedWord = 200;
inline constexpr int kPageFramesPerSecondFrom = 206;
inline constexpr int kPagePageOrderFrom = 207;
inline constexpr int kPageSvgExtensionFrom = 209;
inline constexpr int kPageTargetKindFrom = 210;
inline constexpr int kPageLinkStyleFrom = 211;
inline constexpr int kPageLastImageObject = 221;
inline constexpr int kPageExtraValuesFrom = 225;

// ---- Version gates: the components ----------------------------------------------------

inline constexpr int kEventResetFrom = 11;
inline constexpr int kEventResetTimeFrom = 12;
inline constexpr int kEventResetKeyFrom = 213;
inline constexpr int kActionSlotsFrom = 21;
inline constexpr int kActionShadingFrom = 196;
inline constexpr int kActionEffectsFrom = 198;
inline constexpr int kActionShadingAmountFrom = 200;
inline constexpr int kActionSpeedInHundredthsFrom = 207;
inline constexpr int kShadingStopPointsFrom = 199;
// Files before this version have no sound section.
inline constexpr int kSoundSectionFrom = 105;
inline constexpr int kLinkTargetLastVersionWithoutTargets = 220;
