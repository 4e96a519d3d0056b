// The shading of a page object: a flat colour, a two-colour gradient, an
// image fill or a pure transparency, with the fill rule and the tiling of
// image fills. Shadings are shared: any number of page objects, animation
// paths and behaviours point at one. Every live shading is listed in the
// shading registry; element 0 is the page-background shading that the SVG
// page writer refills for every page. A shading publishes itself as a script
// initialiser, a CSS rule and an SVG definition.
#pragma once

#include "model/core/ModelRecords.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/core/Registry.h"
#include "platform/base/Collections.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class CArchive;
class CImage;
class CQELScene;

class CQELAttribute : public CQELMain {
    // Run-time class "CQELAttribute", dynamically creatable.
    DECLARE_DYNCREATE(CQELAttribute)

public:
    static constexpr int kNameSize = 16;
    // SetName copies at most this many characters.
    static constexpr int kMaxNameLength = 13;
    // The project file keeps the first ten characters of a name.
    static constexpr int kStoredNameLength = 10;
    static constexpr int kRegistryGrowth = 50;
    // Class type word; the same value marks the shading list in the file.
    static constexpr DWORD kTypeWord = kSectionShadings;
    static constexpr int kReservedWordsInRecord = 6;

    // Fill kinds.
    static constexpr int32_t kFillNone = 0;
    static constexpr int32_t kFillNoneAlt = 1;
    static constexpr int32_t kFillFlat = 2;
    static constexpr int32_t kFillImageTiled = 3;
    static constexpr int32_t kFillImageOnce = 4;
    static constexpr int32_t kFillImageScaled = 5;
    static constexpr int32_t kFillImageStretched = 6;
    static constexpr int32_t kFillImageOther = 7;
    static constexpr int32_t kFillLinear = 10;
    static constexpr int32_t kFillRadial = 11;
    static constexpr int32_t kFillCylinder = 12;
    static constexpr int32_t kFillTransparency = 13;

    // Flag bits.
    static constexpr DWORD kFlagTransparencyMapped = 0x1;
    static constexpr DWORD kFlagNoRepeatX = 0x2;
    static constexpr DWORD kFlagNoRepeatY = 0x4;
    static constexpr DWORD kFlagNonZeroFill = 0x8;

    // Defaults of a new shading.
    static constexpr int32_t kDefaultKind = kFillFlat;
    static constexpr int32_t kDefaultStopCount = 2;
    static constexpr DWORD kDefaultColor0 = 0xDEDEDE;
    static constexpr DWORD kDefaultColor1 = 0x4D4D4D;
    static constexpr POINT kDefaultPoint0 = {0, 0};
    static constexpr POINT kDefaultPoint1 = {45, 0};
    static constexpr BYTE kDefaultReservedByte = 127;
    // Colour of a transparency-only shading; the transparency bytes are kept.
    static constexpr DWORD kTransparencyOnlyGrey = 0x7F7F7F;

    // Registers at the end of the registry, named "shd%d" from the name
    // counter through the unique-name rule, with the defaults (Init).
    CQELAttribute();
    // A new registered shading with the source's settings (Copy).
    explicit CQELAttribute(const CQELAttribute* source);
    // Detaches the shading from every behaviour, animation path and page
    // object, leaves the registry and offers its image to the image clean-up.
    ~CQELAttribute() override;

    // Memory from the model's record pool (ModelRecords.h).
    static void* operator new(size_t bytes) { return ModelRecordPool().Allocate(bytes); }
    static void operator delete(void* record, size_t bytes) noexcept {
        ModelRecordPool().Free(record, bytes);
    }
    CQELAttribute(const CQELAttribute&) = delete;
    CQELAttribute& operator=(const CQELAttribute&) = delete;

    // ---- Registry -------------------------------------------------------

    static CQELRegistry<CQELAttribute>& Registry();
    static CQELAttribute* GetAt(int index) { return StandInFor(Registry().GetAt(index)); }
    static int GetCount() { return Registry().GetCount(); }
    static CQELAttribute* FindByName(const char* name) { return Registry().FindByName(name); }
    // The name of the shading at `index`; a single space outside the registry.
    static const char* GetNameAt(int index);
    // Deletes every shading, last first, and restarts the name counter.
    static void DeleteAll();
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    // Over elements count - 1 down to 1: the shadings that no page object and
    // no animation path uses.
    static int DeleteUnused();
    static int CountUnused();
    // Page objects that use this shading; when none, the animation paths.
    int CountUsers() const;
    // Gives this shading a name no shading ahead of it has; returns the name.
    char* MakeUniqueName(const char* candidate);
    int GetRegistryIndex() const { return m_index; }
    void SetRegistryIndex(int index) { m_index = index; }
    const char* GetName() const { return m_name; }

    // ---- Fields ---------------------------------------------------------

    // The defaults of a new shading.
    void Init();
    // Copies the first 13 characters; returns the position just after the
    // given text's terminator.
    const char* SetName(const char* name);
    // Set the image and the kind 4, 6 or 7; a replaced image is offered to
    // the image clean-up.
    void SetImageFill(CImage* image);
    void SetImageFill6(CImage* image);
    void SetImageFill7(CImage* image);
    // max(count, 2) stops; new colours and points are zero.
    void SetColorCount(int count);
    // Everything but the name and the registry index.
    void Copy(const CQELAttribute& source);
    // The colour bits of colour 0 (its transparency byte stays); the list
    // must not be empty.
    void SetFirstColor(COLORREF colour);
    // False when the index is not below the stop count.
    BOOL SetGradientPoint(int index, POINT point);
    // Sets the transparency byte of colour n; 0 when n is not below the count.
    int SetColorAlpha(int index, int alpha);
    // Replaces bits 0-23 of colour n (its transparency byte stays); 0 when
    // n is not below the count.
    int SetColorRGB(int index, COLORREF colour);

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetStopCount() const { return m_stopCount; }
    CImage* GetImage() const { return m_image; }
    void SetImage(CImage* image) { m_image = image; }
    DWORD GetColor(int index) const { return m_colors.GetAt(index); }
    void SetColor(int index, DWORD colour) { m_colors.SetAt(index, colour); }
    POINT GetPoint(int index) const { return m_points.GetAt(index); }
    void SetPoint(int index, POINT point) { m_points.SetAt(index, point); }
    int GetColorArraySize() const { return int(m_colors.GetSize()); }
    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    DWORD GetReservedWord() const { return m_reservedWord; }
    DWORD GetTypeWord() const { return m_typeWord; }

    // ---- Queries --------------------------------------------------------

    // "nonzero" or "evenodd" by flag 8.
    const char* GetFillRule() const { return IsNonZeroFill() ? "nonzero" : "evenodd"; }
    BOOL IsBasicFill() const { return m_kind >= kFillNone && m_kind <= kFillImageTiled; }
    BOOL HasUnknownFillKind() const { return m_kind < 0 || m_kind > kFillCylinder; }
    BOOL IsOpaque() const;
    // TRUE unless the shading is an opaque flat fill without transparency
    // mapping: only those can be drawn without the high-quality renderer.
    // Colour 0 must exist (the array's bad-index exception otherwise).
    BOOL NeedsEffects() const;
    // Transparency byte of colour n, or of colour 0 past the stop count.
    int GetTransparencyAt(int index) const;
    BOOL IsTiledXOnly() const { return !IsNoRepeatX() && IsNoRepeatY(); }
    BOOL IsTiledYOnly() const { return IsNoRepeatX() && !IsNoRepeatY(); }
    BOOL IsTiledXY() const { return !IsNoRepeatX() && !IsNoRepeatY(); }
    BOOL IsNotTiled() const { return IsNoRepeatX() && IsNoRepeatY(); }
    int IsTransparencyMapped() const { return (m_flags & kFlagTransparencyMapped) ? 1 : 0; }
    int IsNoRepeatX() const { return (m_flags & kFlagNoRepeatX) ? 1 : 0; }
    int IsNoRepeatY() const { return (m_flags & kFlagNoRepeatY) ? 1 : 0; }
    int IsNonZeroFill() const { return (m_flags & kFlagNonZeroFill) ? 1 : 0; }
    // Angle of the line from point 0 to point 1, in radians.
    double GetGradientAngle() const;

    // ---- Project file ---------------------------------------------------

    // The record; Read returns 0, Write returns 0 (archive errors throw).
    int Write(CArchive& archive, int version);
    int Read(CArchive& archive, int version);
    // The shading section: 0, 4 for a wrong marker, 5 for a failed read,
    // 6 for a failed write. The document flags are not used.
    static int SerializeList(CArchive& archive, BOOL storing, int version, DWORD documentFlags);

    // ---- Publishing -----------------------------------------------------

    // Each returns 1, or 0 when a write failed; the list writers stop at the
    // first failure. A null page takes every shading (the CSS and SVG lists
    // then write nothing and return 0).
    static int WriteJSList(FILE* file, DWORD mode, DWORD outputFlags, CQELScene* page);
    int WriteJS(FILE* file);
    static int WriteCSSList(FILE* file, DWORD mode, DWORD outputFlags, CQELScene* page);
    int WriteCSS(FILE* file);
    static int WriteSVGDefList(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags,
                               CQELScene* page);
    int WriteSVGDef(FILE* file, const char* publishFolder, DWORD outputFlags);
    // The shadings the list writers take for the page, in registry order:
    // those the page's objects use and those any behaviour uses; with
    // `withBackground`, element 0 too. A null page takes every shading.
    static std::vector<CQELAttribute*> TakenForPage(CQELScene* page, bool withBackground);

    // ---- Stand-in for the default shading ---------------------------------

    // An unregistered copy of a shading (name and place included), for a
    // writer that needs it changed for a while without touching the model.
    // It detaches nothing and frees nothing when it goes.
    static std::unique_ptr<CQELAttribute> MakeStandIn(const CQELAttribute& source);
    // While set, the calling thread sees `standIn` wherever it would see
    // `original` through GetAt and through the objects that use it; null
    // ends it.
    static void SetStandIn(const CQELAttribute* original, CQELAttribute* standIn);
    static CQELAttribute* StandInFor(CQELAttribute* shading) {
        return t_standIn && shading == t_standInFor ? t_standIn : shading;
    }

private:
    struct Unlisted {};
    explicit CQELAttribute(Unlisted);

    static thread_local const CQELAttribute* t_standInFor;
    static thread_local CQELAttribute* t_standIn;
    bool m_unlisted = false;
    char m_name[kNameSize] = {};
    int32_t m_index = 0;
    DWORD m_spareWord = 0; // copied, never stored
    int32_t m_kind = kDefaultKind;
    int32_t m_stopCount = kDefaultStopCount;
    CImage* m_image = nullptr;      // shared with the image table
    CArray<DWORD, DWORD&> m_colors; // 0xTTBBGGRR per stop; TT = 255 fully transparent
    CArray<POINT, POINT&> m_points; // percent of the box, from its centre
    BYTE m_reservedBytes[3] = {kDefaultReservedByte, kDefaultReservedByte, kDefaultReservedByte};
    DWORD m_reservedWord = 0;
    DWORD m_flags = 0;
    DWORD m_typeWord = kTypeWord; // 0 after destruction
};
