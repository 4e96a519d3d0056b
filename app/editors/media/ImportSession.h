// The windowless half of the Embed File or Media dialog: the twelve formats
// with what each enables, labels and filters; the class ID and code base
// kept aside while a Flash format shows its own; the sub folder check; the
// list of the project's other pages with its prompt and the page-list mode
// that follows a stored page link; loading a media shape into the fields,
// storing them back with blanks trimmed, the name made unique with its
// question and the SVG-extension question; and the switch to another media
// shape by the Name box. Questions go through platform/ui.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <vector>

class CQELImport;
class CQELScene;

// What one format of the Format list changes in the dialog.
struct ImportFormat {
    const char* entry;
    // "Sub Folder" or "Class ID".
    const char* classIdLabel;
    bool loopEnabled;
    bool controlEnabled;
    bool autoStartEnabled;
    bool codebaseEnabled;
    bool parametersEnabled;
    // The page controls stand in for the class-ID field.
    bool pageControls;
    // The file chooser's filter.
    const char* filter;
};

inline constexpr int kImportFormatCount = 12;
// The format's row; the last row for a value outside 0 .. 11.
const ImportFormat& GetImportFormat(int format);
// Whether the class-ID field names the copied file's sub folder.
bool IsSubFolderFormat(int format);
// The caption of the "Continuous Play" box for the format.
const char* LoopCaption(int format);

// The class ID and code base the two Flash formats show.
inline constexpr const char* kFlashClassId = "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000";
inline constexpr const char* kFlashCodebase =
    "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=4,0,2,0";

inline constexpr int kImportNameLimit = 47;
inline constexpr const char* kPageLinkPrefix = "page://";
inline constexpr const char* kPageListPromptMany =
    " Choose from this list when Page List button is checked ";
inline constexpr const char* kPageListPromptOne =
    " Page list is active when project has multple pages";

// An entry of the Name box or of the page list.
struct ImportNameEntry {
    CString text;
    CQELImport* shape = nullptr;
};
struct ImportPageEntry {
    CString text;
    // Null for the prompt.
    CQELScene* page = nullptr;
};

// The dialog's values.
struct ImportFields {
    int format = 0;
    CString name;
    CString path;
    CString pageLink;
    bool pageListMode = false;
    // The page list's selected entry: null for the prompt.
    CQELScene* page = nullptr;
    CString classId;
    CString codebase;
    CString paramNames[3];
    CString paramValues[3];
    bool loop = false;
    bool control = false;
    bool autoStart = false;
};

class CImportSession {
public:
    // Over the shape the opener passes; the lists are filled and the shape
    // loaded.
    explicit CImportSession(CQELImport* shape);

    CQELImport* Shape() const { return m_shape; }
    ImportFields& Fields() { return m_fields; }
    const ImportFields& Fields() const { return m_fields; }
    // Every embedded-media shape of the geometry registry from entry 1.
    const std::vector<ImportNameEntry>& Names() const { return m_names; }
    // The pages of the page order but the current one, sorted as the
    // list shows them, the prompt first.
    const std::vector<ImportPageEntry>& Pages() const { return m_pages; }
    // The entry of Names() that the fields' name equals exactly, -1 for none.
    int NameIndex() const;
    // The entry of Pages() that is selected (0 the prompt).
    int PageIndex() const;
    // "Page List" is enabled from two pages on.
    bool PageListEnabled() const;

    void Load(CQELImport* shape);
    // The new format with its class ID and code base.
    void ChangeFormat(int format);
    // A typed class ID or sub folder: false, with the folder check's text
    // in `message`, for a sub folder that is refused (the field keeps what
    // it had).
    bool EditClassId(const char* text, CString& message);
    void SetPageListMode(bool on);
    // A page chosen from the list (null for the prompt).
    void ChoosePage(CQELScene* page);
    // A file chosen by the browse button (null when cancelled): page-list
    // mode is off in either case.
    void BrowseChose(const char* path);

    // The fields into the current shape. `byNameSwitch` when the name box
    // asked for it. False when the user wants to try another name: the
    // name proposed is in the fields then.
    bool Store(bool byNameSwitch);
    // The Name box's entry chosen: the question whether to keep the current
    // values, then the other shape loaded.
    void SwitchTo(int nameIndex);

private:
    void FillNames();
    void FillPages();
    void FollowPageLink();
    CString MakePageLink(const CQELScene* page) const;
    void StoreSource();

    CQELImport* m_shape = nullptr;
    ImportFields m_fields;
    std::vector<ImportNameEntry> m_names;
    std::vector<ImportPageEntry> m_pages;
    // The class ID and code base kept while a Flash format shows its own.
    CString m_keptClassId;
    CString m_keptCodebase;
};
