/*
 * Reads and writes a whole project as one binary stream: a fixed-size header, a settings block,
 * then nine sections. SerializeProject picks Load or Store by the archive's direction. Load checks
 * the header, gathers the settings in a SettingsBlock, applies them to CQELMain unless the file is
 * being appended, runs the sections and ends with the fix-ups. Store writes the same parts from
 * CQELMain's current state. The settings fields are found by position alone, so a change to one
 * side of the format needs the same change at the same place on the other.
 */
#include "model/project/ProjectCodec.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryList.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/ObjectRecord.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/page/SceneImages.h"
#include "model/page/SceneRecord.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Views whose sides are below this are replaced by a large default view.
constexpr int kMinimumViewSide = 200;
// Uses the slot order of SettingsBlock::view, so it can replace a stored view as a whole: 2047
// wide and 6143 high, starting at 0, 0.
constexpr int kDefaultView[6] = {0, 2047, 0, 6143, 2047, 6143};
// The project tag is a short text; a stored length beyond this is damage.
constexpr int32_t kMaxTagLength = 0x10000;

// Everything the settings block holds, read before any of it is applied so
// that an append can read the block and leave the project as it is.
struct SettingsBlock {
    // These starting values also serve as the defaults that ReadSettingsBlock hands to
    // ReadPageAndMapping.
    double page[4] = {kDefaultPageWidth, kDefaultPageHeight, 0, 0}; // width, height, origin x, y
    int32_t view[6] = {};             // left, right, top, bottom, width, height
    double mapping[4] = {1, 1, 0, 0}; // scale x, scale y, offset x, offset y
    // The has... switches record which parts the file really contained. ApplySettingsBlock tests
    // them, so that a value left at 0 here is not mistaken for a stored 0.
    bool hasTargets = false;
    // Desktop width in the low half, mobile width in the high half; targetHeights is packed the
    // same way.
    int32_t targetWidths = 0;
    int32_t targetHeights = 0;
    int32_t outputFlags = 0;
    bool hasReservedWord = false;
    int32_t reservedWord = 0;
    bool hasFileFlags = false;
    int32_t fileFlags = 0;
    bool hasProjectTag = false;
    int32_t projectNumber = 0;
    // Tells an absent tag from an empty one: a stored length of 0 means no tag, a length of 1 is
    // an empty text with its terminator.
    bool tagPresent = false;
    CString tagText;
    bool hasPictureSettings = false;
    int32_t imageFormat = 0;
    int32_t positionMode = 0;
    // Packed by device, main value low and mobile value high, whereas userSize and mobileUserSize
    // each pack width low and height high.
    int32_t compressions = 0;
    int32_t userSize = 0;
    int32_t mobileUserSize = 0;
    int32_t mobileImageFormat = 0;
    // Version 225 block.
    bool hasExtendedBlock = false;
    int32_t charsetFlag = 0;
    CString charsetText;
    CString mediaType, mediaLabel, mobileQuery, mobileLabel;
    CString reservedTexts[2];
    bool hasGlobalFlags = false;
    DWORD globalFlags = 0;
    bool hasAltMedia = false;
    CString altMedia[3];
    bool hasFontStyle = false;
    CFontStyle fontStyle;
    bool hasViewportTag = false;
    int32_t viewportSwitch = 0;
    CString viewportText;
    // Bytes at the end of the extended block that this reader has no field for. They are kept as
    // they are and written back by WriteSettingsBlock, so loading and saving does not lose them.
    std::vector<BYTE> preserved;
};

// A header label field; a longer label would shift the rest of the header
// and make the file unreadable, so it is cut to the field's width.
CString Field(const char* text) {
    CString field(text ? text : "");
    return field.Left(10);
}

// Formats into a zeroed buffer one byte longer than the header, which leaves room for the
// terminator, and writes exactly kProjectHeaderSize bytes. The size must stay fixed because Load
// finds the version and the labels by position.
void WriteHeader(CArchive& archive, int version, const char* productLabel, const char* buildLabel) {
    char header[kProjectHeaderSize + 1] = {};
    std::snprintf(header, sizeof header, kProjectHeaderFormat, version,
                  Field(productLabel).GetString(), Field(buildLabel).GetString());
    archive.Write(header, kProjectHeaderSize);
}

// Serves both the page and the view mapping. The number type has to follow the file's version, or
// everything after these four values would be read from the wrong place.
void ReadPageAndMapping(CArchive& archive, int version, double* values, const double* defaults) {
    for (int i = 0; i < 4; ++i) {
        values[i] = version >= kFirstVersionWithDoubles
                        ? ReadFiniteDouble(archive, defaults[i])
                        : ReadFiniteFloat(archive, float(defaults[i]));
    }
}

// The result lies between 0 and 65535, so a negative number packed into a half does not come back
// negative: -1 returns as 65535.
int32_t LowHalf(int32_t word) {
    return int32_t(word & 0xFFFF);
}
int32_t HighHalf(int32_t word) {
    return int32_t((uint32_t(word) >> 16) & 0xFFFF);
}
// The inverse of LowHalf and HighHalf for values from 0 to 65535: Halves(1024, 320) is 320 * 65536
// + 1024 = 20972544, which splits back into 1024 and 320. The low value is masked so that a
// negative one cannot spill into the high half.
int32_t Halves(int low, int high) {
    return int32_t((uint32_t(low) & 0xFFFF) | (uint32_t(high) << 16));
}

// Reads the settings block; returns 0 or a codec result.
int ReadSettingsBlock(CArchive& archive, int version, SettingsBlock& block) {
    const SettingsBlock defaults;
    ReadPageAndMapping(archive, version, block.page, defaults.page);
    for (int32_t& value : block.view)
        archive >> value;
    ReadPageAndMapping(archive, version, block.mapping, defaults.mapping);
    // From here on the file's version decides which fields exist. Reading a field the file lacks,
    // or skipping one it has, would shift all that follows.
    if (version >= kSettingsTargetsFrom) {
        block.hasTargets = true;
        archive >> block.targetWidths >> block.targetHeights >> block.outputFlags;
    }
    if (version >= kSettingsExtendedFrom) {
        block.hasReservedWord = true;
        archive >> block.reservedWord;
    }
    if (version >= kSettingsFileFlagsFrom) {
        block.hasFileFlags = true;
        archive >> block.fileFlags;
    }
    if (version >= kSettingsProjectTagFrom) {
        block.hasProjectTag = true;
        int32_t length = 0;
        archive >> block.projectNumber >> length;
        // Checked before the buffer is allocated, so a damaged length can neither ask for a huge
        // block nor run past the end of the archive.
        if (length < 0 || length > kMaxTagLength || ULONGLONG(length) > archive.GetBytesLeft())
            return kResultReadFailure;
        if (length > 0) {
            // One zero byte more than the stored length, so the text ends even if the file's bytes
            // hold no terminator.
            std::vector<char> bytes(size_t(length) + 1, '\0');
            ReadExact(archive, bytes.data(), UINT(length));
            block.tagPresent = true;
            block.tagText = bytes.data();
        }
    }
    if (version >= kSettingsPictureSettingsFrom) {
        block.hasPictureSettings = true;
        // Read only to step over its place in the file; the value is dropped, and
        // ApplySettingsBlock sets the factor to 2.
        int32_t renderingFactor = 0;
        archive >> block.imageFormat >> renderingFactor >> block.positionMode >>
            block.compressions >> block.userSize >> block.mobileUserSize >> block.mobileImageFormat;
    }
    if (version >= kSettingsExtendedFrom) {
        block.hasExtendedBlock = true;
        archive >> block.charsetFlag >> block.charsetText;
        archive >> block.mediaType >> block.mediaLabel >> block.mobileQuery >> block.mobileLabel;
        archive >> block.reservedTexts[0] >> block.reservedTexts[1];
        int32_t remaining = 0;
        // The number of bytes from here to the end of the extended block. Each part below is read
        // only while some are left and subtracts its own size, so a shorter block just ends early
        // and leaves the later has... switches false.
        archive >> remaining;
        if (remaining < 0 || ULONGLONG(remaining) > archive.GetBytesLeft())
            return kResultReadFailure;
        if (remaining >= 4) {
            BYTE bytes[4];
            ReadExact(archive, bytes, 4);
            block.hasGlobalFlags = true;
            block.globalFlags = DWORD(bytes[0]) | (DWORD(bytes[1]) << 4) | (DWORD(bytes[2]) << 8) |
                                (DWORD(bytes[3]) << 16);
            remaining -= 4;
        }
        if (remaining > 0) {
            block.hasAltMedia = true;
            for (CString& media : block.altMedia) {
                archive >> media;
                // The size must match what the archive consumed for the string, length prefix
                // included, or the count drifts and the later parts are misjudged.
                remaining -= GetArchivedStringSize(media);
            }
        }
        if (remaining > 0) {
            block.hasFontStyle = true;
            int bytes = 0;
            // The style reports through bytes how much it consumed, since its record size is not
            // known here.
            block.fontStyle.Exchange(archive, version, bytes);
            remaining -= bytes;
        }
        if (remaining > 0) {
            block.hasViewportTag = true;
            archive >> block.viewportSwitch >> block.viewportText;
            // The 4 is the viewport switch, an int32_t, read just before the text.
            remaining -= 4 + GetArchivedStringSize(block.viewportText);
        }
        // The strings above are bounded by the data, not by L: a file whose
        // strings overrun the length it declared is damaged.
        if (remaining < 0)
            return kResultReadFailure;
        // What is left belongs to no known field. If the block declares 12 bytes more than the
        // parts above used, those 12 go into preserved.
        if (remaining > 0) {
            try {
                block.preserved.resize(size_t(remaining));
            } catch (const std::bad_alloc&) {
                // Running out of memory becomes a result code of its own, so the caller can tell
                // it from a damaged file.
                return kResultNoMemory;
            }
            ReadExact(archive, block.preserved.data(), UINT(remaining));
        }
    }
    if (version >= kSettingsProjectTagFrom) {
        // Four words that WriteSettingsBlock fills with zeros; their values are not used, but they
        // must be consumed.
        int32_t ignored[4];
        for (int32_t& value : ignored)
            archive >> value;
    }
    char endHeader[kEndHeaderSize];
    // Moves past the end marker, so that the archive stands at the first section when RunSections
    // starts.
    ReadExact(archive, endHeader, kEndHeaderSize);
    return kResultOk;
}

// Copies the block into the program-wide project state. Load calls it only for a file that
// replaces the project, as an append must leave the current settings alone.
void ApplySettingsBlock(const SettingsBlock& block, int version) {
    CQELMain::Thread().pageWidth = block.page[0];
    CQELMain::Thread().pageHeight = block.page[1];
    CQELMain::Thread().pageOriginX = block.page[2];
    CQELMain::Thread().pageOriginY = block.page[3];

    const int32_t* view = block.view;
    // Sides in 64 bits: the corners of a damaged file can lie so far apart
    // that no side fits, which is as unusable as a side that is too short.
    const int64_t viewWidth = int64_t(view[1]) - view[0];
    const int64_t viewHeight = int64_t(view[3]) - view[2];
    // One unusable side discards the whole stored view, since mixing it with default values could
    // give a senseless rectangle. With left at -2000000000 and right at 2000000000 the width is
    // 4000000000, above INT32_MAX, so the default is taken.
    if (viewWidth < kMinimumViewSide || viewHeight < kMinimumViewSide || viewWidth > INT32_MAX ||
        viewHeight > INT32_MAX || view[4] < kMinimumViewSide || view[5] < kMinimumViewSide)
        view = kDefaultView;
    // The file stores left, right, top, bottom, but RECT takes left, top, right, bottom, hence the
    // crossed indices. The stored width and height are only checked above, not passed on.
    CQELMain::SetViewState(RECT{view[0], view[2], view[1], view[3]}, block.mapping[0],
                           block.mapping[1], block.mapping[2], block.mapping[3]);

    if (block.hasTargets) {
        CQELMain::SetTargetWidth(LowHalf(block.targetWidths));
        CQELMain::SetMobileTargetWidth(HighHalf(block.targetWidths));
        CQELMain::SetTargetHeight(LowHalf(block.targetHeights));
        CQELMain::SetMobileTargetHeight(HighHalf(block.targetHeights));
        DWORD outputFlags = DWORD(block.outputFlags);
        // A word that names neither output kind gets one from its page kind bits: SVG if any of
        // the SVG bits is set, otherwise HTML. Later code thus finds at least one of the two set.
        if (!(outputFlags & (kOutputHtml | kOutputSvg)))
            outputFlags |= (outputFlags & kPageKindSvgMask) ? kOutputSvg : kOutputHtml;
        CQELMain::SetOutputFlagsWord(outputFlags);
    }
    if (block.hasReservedWord)
        CQELMain::SetReservedProjectWord(DWORD(block.reservedWord));
    if (block.hasFileFlags)
        CQELMain::SetFileFlags(DWORD(block.fileFlags));
    if (block.hasProjectTag) {
        CQELMain::SetProjectNumber(block.projectNumber);
        // An absent tag is cleared explicitly, so that the project does not keep an earlier one.
        if (block.tagPresent)
            CQELMain::SetProjectTagText(block.tagText);
        else
            CQELMain::ClearProjectTagText();
    }
    if (block.hasPictureSettings) {
        CQELMain::SetImageFormat(DWORD(block.imageFormat));
        CQELMain::SetPositionMode(block.positionMode);
        CQELMain::SetCompression(LowHalf(block.compressions));
        CQELMain::SetMobileCompression(HighHalf(block.compressions));
        CQELMain::SetUserWidth(LowHalf(block.userSize));
        CQELMain::SetUserHeight(HighHalf(block.userSize));
        CQELMain::SetMobileUserWidth(LowHalf(block.mobileUserSize));
        CQELMain::SetMobileUserHeight(HighHalf(block.mobileUserSize));
        CQELMain::SetMobileImageFormat(DWORD(block.mobileImageFormat));
    }
    // Loading always returns the renderer to its standard factor.
    CQELMain::SetRenderingFactor(2);

    // Older files stop here with the desktop-only layout and reset media strings. Charset, default
    // font, viewport tag and preserved bytes are then not touched by this function.
    if (version < kCurrentFileVersion) {
        CQELMain::SetGlobalFlags(kLayoutDesktopOnly, kGlobalTargetModeMask);
        CQELMain::ResetMediaStrings();
        return;
    }
    CQELMain::SetCharsetFlag(block.charsetFlag);
    CQELMain::SetCharsetText(block.charsetText);
    CQELMain::SetMediaString(CQELMain::kMainMediaType, block.mediaType);
    CQELMain::SetMediaString(CQELMain::kMainMediaLabel, block.mediaLabel);
    CQELMain::SetMediaString(CQELMain::kMobileMediaQuery, block.mobileQuery);
    CQELMain::SetMediaString(CQELMain::kMobileMediaLabel, block.mobileLabel);
    CQELMain::SetReservedText(0, block.reservedTexts[0]);
    CQELMain::SetReservedText(1, block.reservedTexts[1]);
    if (block.hasGlobalFlags)
        CQELMain::SetGlobalFlagsWord(block.globalFlags);
    // The order must match the one in which WriteSettingsBlock writes the three strings: main,
    // mobile, second.
    const CQELMain::MediaString altMedia[3] = {CQELMain::kMainAltMediaQuery,
                                               CQELMain::kMobileAltMediaQuery,
                                               CQELMain::kSecondAltMediaQuery};
    // Runs even when the file had no such strings; each entry is then set from a null pointer, so
    // all three are handled either way.
    for (int i = 0; i < 3; ++i)
        CQELMain::SetMediaString(altMedia[i],
                                 block.hasAltMedia ? block.altMedia[i].GetString() : nullptr);
    // A file without a stored style gets its default font from LoadGlobalFont instead.
    if (block.hasFontStyle)
        CQELMain::SetDefaultFontStyle(block.fontStyle);
    else
        CQELMain::LoadGlobalFont();
    if (block.hasViewportTag) {
        // Any value other than 0 and 1 counts as switched on: a stored 7 becomes 1.
        CQELMain::SetViewportTagSwitch(
            block.viewportSwitch == 0 || block.viewportSwitch == 1 ? block.viewportSwitch : 1);
        CQELMain::SetViewportTagText(block.viewportText);
    } else {
        CQELMain::SetViewportTagSwitch(0);
        CQELMain::SetViewportTagText("width=[%MOBILE_TARGET_WIDTH%]");
    }
    CQELMain::SetPreservedSettings(block.preserved);
}

// The mirror of ReadSettingsBlock, field by field. Only the extended parts depend on version; the
// others are written regardless, so version must be high enough that the reader expects them.
void WriteSettingsBlock(CArchive& archive, int version, DWORD documentFlags) {
    double page[4] = {CQELMain::Thread().pageWidth, CQELMain::Thread().pageHeight,
                      CQELMain::Thread().pageOriginX, CQELMain::Thread().pageOriginY};
    for (double value : page)
        archive << value;
    const RECT& view = CQELMain::GetViewRect();
    SIZE viewSize = CQELMain::GetViewSize();
    archive << int32_t(view.left) << int32_t(view.right) << int32_t(view.top)
            << int32_t(view.bottom) << int32_t(viewSize.cx) << int32_t(viewSize.cy);
    archive << CQELMain::Thread().viewScaleX << CQELMain::Thread().viewScaleY
            << CQELMain::Thread().viewOffsetX << CQELMain::Thread().viewOffsetY;
    archive << Halves(CQELMain::GetDesktopTargetWidth(), CQELMain::GetMobileTargetWidth())
            << Halves(CQELMain::GetDesktopTargetHeight(), CQELMain::GetMobileTargetHeight())
            << int32_t(CQELMain::GetOutputFlags());
    if (version >= kSettingsExtendedFrom)
        archive << int32_t(CQELMain::GetReservedProjectWord());

    // These three bits are cleared and rebuilt from the live settings, because their state is held
    // elsewhere while the program runs. The remaining bits pass through as they were loaded.
    DWORD fileFlags = CQELMain::GetFileFlags() &
                      ~(kFileFlagAltPosition | kFileFlagRelativePaths | kFileFlagAntiAliasing);
    if (CQELMain::GetAltPositionFlag())
        fileFlags |= kFileFlagAltPosition;
    if (documentFlags & kDocumentRelativePaths)
        fileFlags |= kFileFlagRelativePaths;
    if (CQELMain::Thread().antiAliasing)
        fileFlags |= kFileFlagAntiAliasing;
    // Saving also updates the project's own word, so memory and file agree afterwards.
    CQELMain::SetFileFlags(fileFlags);
    archive << int32_t(fileFlags);

    archive << int32_t(CQELMain::GetProjectNumber());
    const char* tag = CQELMain::GetProjectTagText();
    if (!tag) {
        archive << int32_t(0);
    } else {
        // The length counts the terminator, which is written too: the tag "abc" is stored as 4
        // followed by four bytes.
        int32_t length = int32_t(std::strlen(tag)) + 1;
        archive << length;
        archive.Write(tag, UINT(length));
    }

    archive << int32_t(CQELMain::GetImageFormat()) << int32_t(CQELMain::GetRenderingFactor())
            << int32_t(CQELMain::GetPositionMode())
            << Halves(CQELMain::GetCompression(), CQELMain::GetMobileCompression())
            << Halves(CQELMain::GetUserWidth(), CQELMain::GetUserHeight())
            << Halves(CQELMain::GetMobileUserWidth(), CQELMain::GetMobileUserHeight())
            << int32_t(CQELMain::GetMobileImageFormat());

    if (version >= kSettingsExtendedFrom) {
        archive << int32_t(CQELMain::GetCharsetFlag()) << CQELMain::GetCharsetText();
        archive << CQELMain::GetMediaString(CQELMain::kMainMediaType)
                << CQELMain::GetMediaString(CQELMain::kMainMediaLabel)
                << CQELMain::GetMediaString(CQELMain::kMobileMediaQuery)
                << CQELMain::GetMediaString(CQELMain::kMobileMediaLabel);
        archive << CQELMain::GetReservedText(0) << CQELMain::GetReservedText(1);

        const CString& altMain = CQELMain::GetMediaString(CQELMain::kMainAltMediaQuery);
        const CString& altMobile = CQELMain::GetMediaString(CQELMain::kMobileAltMediaQuery);
        const CString& altSecond = CQELMain::GetMediaString(CQELMain::kSecondAltMediaQuery);
        const CString& viewportText = CQELMain::GetViewportTagText();
        // Must equal the number of bytes written after it, because the reader counts down from it.
        // The 8 covers the two fixed parts, 4 bytes of global flags and the 4-byte viewport
        // switch. A wrong sum would make the reader reject the file or take foreign bytes for
        // preserved ones.
        int32_t length = int32_t(CQELMain::GetPreservedSettings().size()) +
                         GetArchivedStringSize(altMain) + GetArchivedStringSize(altMobile) +
                         GetArchivedStringSize(altSecond) + GetArchivedStringSize(viewportText) +
                         DefaultTextStyle.GetRecordSize() + 8;
        archive << length;
        DWORD flags = CQELMain::GetGlobalFlags();
        BYTE bytes[4] = {BYTE(flags), BYTE(flags >> 4), BYTE(flags >> 8), BYTE(flags >> 16)};
        archive.Write(bytes, 4);
        archive << altMain << altMobile << altSecond;
        int written = 0;
        // The same Exchange call reads the style in ReadSettingsBlock; the archive's direction
        // decides which way it goes.
        DefaultTextStyle.Exchange(archive, version, written);
        archive << int32_t(CQELMain::GetViewportTagSwitch()) << viewportText;
        if (!CQELMain::GetPreservedSettings().empty())
            archive.Write(CQELMain::GetPreservedSettings().data(),
                          UINT(CQELMain::GetPreservedSettings().size()));
    }
    for (int i = 0; i < 4; ++i)
        archive << int32_t(0);
    archive.Write(kEndHeader, kEndHeaderSize);
}

// The sections in file order; sounds move behind the link targets when an
// old file is read.
int RunSections(CArchive& archive, BOOL storing, int version, DWORD documentFlags) {
    const ProjectSectionFunction inOrder[] = {
        SerializeImageTable,       CQELAttribute::SerializeList, CQELEvent::SerializeList,
        CQELAction::SerializeList, SerializeGeometryList,        CQELSound::SerializeList,
        SerializeObjectSection,    SerializeSceneList,           CQELAnchor::SerializeList,
    };
    const ProjectSectionFunction soundsLast[] = {
        SerializeImageTable,       CQELAttribute::SerializeList, CQELEvent::SerializeList,
        CQELAction::SerializeList, SerializeGeometryList,        SerializeObjectSection,
        SerializeSceneList,        CQELAnchor::SerializeList,    CQELSound::SerializeList,
    };
    // Only reading uses the old order; storing follows inOrder whatever version is given.
    const bool oldOrder = !storing && version < kFirstVersionWithSoundsInOrder;
    for (ProjectSectionFunction section : oldOrder ? soundsLast : inOrder)
        if (int result = section(archive, storing, version, documentFlags))
            return result;
    return kResultOk;
}

// Has to run before any section adds elements: the counts mark where the existing project ends and
// the appended one begins. After a reset they simply describe the fresh project.
void RecordAppendOffsets() {
    CQELMain::SetAppendOffset(kRegistryObjects, CQELObject::GetCount());
    CQELMain::SetAppendOffset(kRegistryPages, CQELScene::GetCount());
    CQELMain::SetAppendOffset(kRegistryActions, CQELAction::GetCount());
    CQELMain::SetAppendOffset(kRegistryEvents, CQELEvent::GetCount());
    CQELMain::SetAppendOffset(kRegistryGeometries, CQELGeometry::GetCount());
    CQELMain::SetAppendOffset(kRegistryAttributes, CQELAttribute::GetCount());
    CQELMain::SetAppendOffset(kRegistrySounds, CQELSound::GetCount());
    CQELMain::SetAppendOffset(kRegistryImages, CImage::GetCount());
    CQELMain::SetAppendOffset(kRegistryAnchors, CQELAnchor::GetCount());
}

// Fills each empty registry with one element after a load. The new objects are not kept in a
// variable here, as the registries hold their instances until the project is freed. Pages and
// images are left out, so a project may have none of either.
void CreateMissingDefaultElements() {
    if (CQELObject::GetCount() == 0)
        new CQELObject;
    if (CQELGeometry::GetCount() == 0)
        new CQELGeometry;
    if (CQELAttribute::GetCount() == 0)
        new CQELAttribute;
    if (CQELSound::GetCount() == 0)
        new CQELSound;
    if (CQELEvent::GetCount() == 0)
        new CQELEvent;
    if (CQELAction::GetCount() == 0)
        new CQELAction;
    if (CQELAnchor::GetCount() == 0)
        new CQELAnchor;
}

// Here version is both input and output: it comes in as the newest version the caller accepts and
// goes out as the file's own. In documentFlags the append bit is read and the relative-path bit is
// rewritten.
int Load(const char* path, CArchive& archive, int* version, char* productLabel, char* buildLabel,
         DWORD* documentFlags) {
    const bool appending = (*documentFlags & kDocumentAppend) != 0;
    if (!appending) {
        // The old project is dropped before the file has been examined, so after an error code
        // from a load that does not append, the caller cannot go back to it.
        CQELMain::ResetProject(1);
        CQELMain::SetProjectPath(path);
    }
    RecordAppendOffsets();

    char magic[kProjectMagicSize];
    if (archive.Read(magic, kProjectMagicSize) != UINT(kProjectMagicSize) ||
        std::memcmp(magic, kProjectMagic, kProjectMagicSize) != 0)
        return kResultWrongFormat;
    char versionText[kProjectVersionSize + 1] = {};
    ReadExact(archive, versionText, kProjectVersionSize);
    int fileVersion = std::atoi(versionText);
    // The result carries the version in its high half; a version that does
    // not fit there (a damaged field) is given as the largest that does.
    if (fileVersion > *version)
        return std::min(fileVersion, kLargestReportedVersion) * 65536 + kResultNewerVersion;
    *version = fileVersion;
    // Tested only after *version is set, so the caller can still learn which version was refused.
    if (appending && fileVersion <= kLastUnappendableVersion)
        return kResultAppendOldFile;

    char product[kProductLabelReadSize];
    char build[kBuildLabelReadSize];
    ReadExact(archive, product, kProductLabelReadSize);
    ReadExact(archive, build, kBuildLabelReadSize);
    // Forces an end onto the label, whatever the file holds in its last byte.
    build[kBuildLabelReadSize - 1] = '\0';
    // Either label pointer may be null. A buffer that is given must hold the full read size, as
    // that many bytes are copied even for a short label.
    if (productLabel)
        std::memcpy(productLabel, product, kProductLabelReadSize);
    if (buildLabel)
        std::memcpy(buildLabel, build, kBuildLabelReadSize);

    SettingsBlock block;
    if (int result = ReadSettingsBlock(archive, fileVersion, block))
        return result;
    // The file's own flags word decides where its relative paths stand, also
    // when it is appended; old files without one use the project's word.
    DWORD fileFlags = block.hasFileFlags ? DWORD(block.fileFlags) : CQELMain::GetFileFlags();
    // Settled before the sections run, because they receive these flags. The bit is set or cleared
    // either way, so what the caller passed in does not count.
    if (fileFlags & kFileFlagRelativePaths)
        *documentFlags |= kDocumentRelativePaths;
    else
        *documentFlags &= ~kDocumentRelativePaths;
    if (!appending) {
        ApplySettingsBlock(block, fileVersion);
        // Must follow ApplySettingsBlock, which puts the file's flags word in place; earlier, this
        // would test the word from before the load.
        CQELMain::SetAltPositionFlag((CQELMain::GetFileFlags() & kFileFlagAltPosition) ? 1 : 0);
    }

    if (int result = RunSections(archive, FALSE, fileVersion, *documentFlags))
        return result;

    // The fix-ups wait until every section has succeeded, so they work on complete registries. An
    // error above returns without them and without the default elements.
    FixUpGeometries();
    CQELEvent::FixUpAfterLoad();
    CQELAction::FixUpAfterLoad();
    FixUpObjectReferences(fileVersion);
    FixSceneRefreshTargets(fileVersion);
    CreateMissingDefaultElements();
    return kResultOk;
}

int Store(const char* path, CArchive& archive, int version, const char* productLabel,
          const char* buildLabel, DWORD documentFlags) {
    // A null path stores the project without changing the path it is known by.
    if (path)
        CQELMain::SetProjectPath(path);
    // Comes before writing because the image table is the first section: unused images removed
    // here do not reach the file. It changes the open project, not just the copy on disk.
    DeleteUnusedImages();
    WriteHeader(archive, version, productLabel, buildLabel);
    WriteSettingsBlock(archive, version, documentFlags);
    return RunSections(archive, TRUE, version, documentFlags);
}

} // namespace

int CQELMain::SerializeProject(const char* path, CArchive& archive, int* version,
                               char* productLabel, char* buildLabel, DWORD* documentFlags) {
    DWORD noFlags = 0;
    if (!documentFlags)
        documentFlags = &noFlags;
    int currentVersion = kCurrentFileVersion;
    if (!version)
        version = &currentVersion;
    if (archive.IsStoring())
        return Store(path, archive, *version, productLabel, buildLabel, *documentFlags);
    return Load(path, archive, version, productLabel, buildLabel, documentFlags);
}
