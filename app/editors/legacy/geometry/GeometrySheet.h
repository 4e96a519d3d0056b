// The geometry editor without its window: which geometry it edits (the
// object's, or registry element 0), the backup of its base values in
// element 0 that Cancel and a refused switch put back, applying the typed
// name and a chosen image file, copying and deleting geometries, and the
// Options page's rendering controls (format, quality, background, blending,
// extra code) with their enabling.
#pragma once

#include "app/editors/legacy/TabMemory.h"
#include "document/DocUndo.h"
#include "platform/base/CString.h"
#include "platform/base/Color.h"

#include <optional>
#include <vector>

class CQELDib;
class CQELDoc;
class CQELGeometry;
class CQELObject;

// The Options page's controls.
inline constexpr int kIdGeoName = 1446;
inline constexpr int kIdGeoType = 1191;
inline constexpr int kIdGeoCopy = 1454;
inline constexpr int kIdGeoDelete = 1455;
inline constexpr int kIdGeoPreview = 1511;
inline constexpr int kIdGeoImagePath = 1607;
inline constexpr int kIdGeoPickImage = 1456;
inline constexpr int kIdGeoNewDir = 1457;
inline constexpr int kIdGeoFormatFirst = 2137; // PNG, JPG, PNG 8, GIF, PNG 32, BMP
inline constexpr int kIdGeoUseImageFormat = 2227;
inline constexpr int kIdGeoRenderBackground = 2226;
inline constexpr int kIdGeoBlendEdges = 2228;
inline constexpr int kIdGeoQualityLabel = 2516;
inline constexpr int kIdGeoQualitySlider = 2515;
inline constexpr int kIdGeoQuality = 2514;
inline constexpr int kIdGeoCodeLabel = 2517;
inline constexpr int kIdGeoCode = 1608;

inline constexpr const char* kGeometryTitlePrefix = "Geometry Editor - ";
inline constexpr const char* kNoGeometryName = "[no geometry]";
inline constexpr const char* kImageNotCreatedMessage =
    "Image\t'%s' could not be created:\n\n The previous image will be used.";
inline constexpr const char* kNoGeometryToDelete = "There is no Geometry to delete";
inline constexpr const char* kNoGeometryToCopy = "There is no Geometry to copy";
inline constexpr const char* kDeleteGeometryQuestion = "Delete the current '%s' Geometry?";
inline constexpr const char* kDuplicateGeometryQuestion = "Duplicate the current '%s' Geometry?";
inline constexpr const char* kUnrecognizedGeometryMessage =
    "Unrecognized Geometry type - no copy created";
inline constexpr const char* kSaveBeforeSwitchQuestion =
    "Would you like to save your changes before opening another Geometry.\n";
inline constexpr const char* kImageFileNotOpenedQuestion =
    "File '%s' could not be opened:\n\n Would you like to use it anyway?";

// The format radio buttons in their group's order.
enum GeometryFormatChoice {
    kChoicePng = 0,
    kChoiceJpg = 1,
    kChoicePng8 = 2,
    kChoiceGif = 3,
    kChoicePng32 = 4,
    kChoiceBmp = 5,
    kChoiceCount = 6,
};

// The flags word's format fields for a choice.
struct FormatBits {
    DWORD code;
    std::optional<bool> png8;  // nullopt: left as it is
    std::optional<bool> png32; // nullopt: left as it is
};
FormatBits FormatBitsOfChoice(int choice);
// The choice a flags word shows; `previous` when its code is none of the
// four.
int ChoiceOfFormatWord(DWORD word, int previous);
// " (png)", " (jpeg)", " (bmp)", " (gif)" or "".
const char* ImageFormatSuffix(int formatCode);

// What the window asks of the sheet's window.
class CGeometrySheetWindow {
public:
    virtual ~CGeometrySheetWindow() = default;
    virtual void SetSheetTitle(const char* title) = 0;
    // The Options page shows the sheet's values again.
    virtual void RefreshOptionsPage() = 0;
    virtual void RefreshPreview() = 0;
};

// The Options page as shown.
struct GeometryOptionsView {
    std::vector<CString> entries; // entry 0 "[no geometry]", then the names sorted
    std::vector<int> entryData;   // the registry index of each entry
    int chosenEntry = 0;
    CString name;
    CString typeText;
    bool imageControlsEnabled = false;
    CString imagePath;
    int formatChoice = -1;
    bool formatsEnabled = false;
    int useImageFormat = 0;
    bool useImageFormatEnabled = false;
    int renderBackground = 0;
    bool renderBackgroundEnabled = false;
    int blendEdges = 0;
    bool blendEnabled = false;
    int quality = 75;
    bool qualityEnabled = false;
    bool copyDeleteEnabled = false;
    bool codeEnabled = false;
    CString code;
};

class CGeometrySheet {
public:
    static constexpr int kOptionsPage = 0;
    static constexpr int kOutlinePage = 1;
    static constexpr int kPageCount = 2;
    static constexpr int kComboLimit = 48;
    static constexpr int kImagePathLimit = 279;
    static constexpr int kQualityLow = 1;
    static constexpr int kQualityHigh = 100;
    static constexpr int kQualityShownOutside = 75;
    static constexpr TabMemoryRule kTabRule{kSettingGeoDlgTab, TabWrittenOn::kEveryClose,
                                            /*fixedStartKept=*/false, /*startPageIgnored=*/true};

    // `object` may be null: the document's current object is taken.
    explicit CGeometrySheet(CQELObject* object);

    // The sheet's initialisation; the page to show.
    int Open(CQELDoc* document, CGeometrySheetWindow* window);
    // OK, Cancel or the close box: applies or reverts, records the
    // object's change as one undo step and remembers the page.
    void Close(SheetClosing closing, int activePage);

    void LoadGeometry();
    // After the images moved folder: the page shows the new path.
    void ReloadImagePath();
    void ApplyChanges();
    void RevertGeometry();
    void DeleteGeometry();
    void DuplicateGeometry();
    // The preview: the page's colour (black for a negative background
    // setting, white without a document), the object inset 5 pixels.
    bool DrawPreview(CQELDib& raster, int width, int height);
    COLORREF PreviewBackground() const;

    // ---- Options page -------------------------------------------------
    GeometryOptionsView OptionsView();
    void ChooseFormat(int choice);
    void ToggleUseImageFormat();
    void ToggleRenderBackground();
    void ToggleBlendEdges();
    // The quality as typed (atoi), stored whatever its value.
    void TypeQuality(const char* text);
    void MoveQualitySlider(int position);
    // TRUE when the quality is one the page accepts when it is left.
    bool IsQualityValid() const;
    void ChangeCode(const char* text);
    // A combo entry chosen by its registry index (-1 for an index beyond
    // the registry); false when the user stayed with the current one.
    bool ChooseGeometry(int registryIndex);
    // The combo's text typed while entry `selectedData` (or none, -1) is
    // selected.
    void TypeName(const char* text, int selectedData);
    void PickImage();
    // The image path box left with `text`.
    void LeaveImagePath(const char* text);

    CQELDoc* Document() const { return m_document; }
    CQELObject* Object() const { return m_object; }
    CQELObject* PreviewObject() const { return m_preview; }
    CQELGeometry* Current() const { return m_current; }
    CQELGeometry* Backup() const { return m_backup; }
    const CString& Name() const { return m_name; }
    bool IsModified() const { return m_modified; }
    void MarkModified();
    bool IsImage() const { return m_image; }
    const std::optional<CString>& PendingImage() const { return m_pendingImage; }
    const CString& ImagePath() const { return m_imagePath; }
    int Quality() const { return m_quality; }

private:
    bool IsPlain() const;
    void MarkDocumentModified();
    void Refresh();

    CQELDoc* m_document = nullptr;
    CGeometrySheetWindow* m_window = nullptr;
    CQELObject* m_object;
    CQELObject* m_preview = nullptr;
    CQELGeometry* m_current = nullptr;
    CQELGeometry* m_backup = nullptr;
    CString m_name;
    bool m_modified = false;
    bool m_image = false;
    // Owned: the page's text and the picker's answer do not outlive it.
    std::optional<CString> m_pendingImage;
    CString m_imagePath;
    CString m_code;
    int m_formatChoice = -1;
    int m_quality = kQualityShownOutside;
    CUndoChangeWatch m_watch;
};
