// The action editor's Paths page without its window: the motion codes of
// the working copy (a key-frame path, mouse following, another object's
// outline or one of eight straight directions), the start mode, the path
// object list, and the question before key frames are dropped.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

#include <vector>

class CActionSheet;
class CDocumentView;
class CQELDib;
class CQELDoc;
class CQELObject;

inline constexpr const char* kAskDropKeyFrames =
    "Are you sure you want to delete the Key Frame\ninformation associated with this Action?\n";
inline constexpr const char* kAskOpenKeyFrameEditor =
    "Press OK to save the Key Frame action and open the Key Frame Editor, now.\n\n At other "
    "times, just select the object to open the Key Frame Editor \n";

// Control ids of the page.
inline constexpr int kPathsEnableMotionPath = 2237;
inline constexpr int kPathsFollowMouseX = 1134;
inline constexpr int kPathsFollowMouseY = 1138;
inline constexpr int kPathsObjectList = 1374;
inline constexpr int kPathsPreview = 1532;
inline constexpr int kPathsStartMode1 = 1388;
inline constexpr int kPathsStartMode2 = 1389;
inline constexpr int kPathsStartMode4 = 1387;

// The page's picture buttons: what each sets and the picture it shows.
struct PathButton {
    int id;
    int x, y;    // the motion codes a direction button sets
    int picture; // the picture's id
    int size;    // its width and height
};
inline constexpr int kPathDirectionCount = 9;
inline constexpr int kPathButtonCount = 14;
// The nine directions row by row, then the three start modes, then mouse
// following across and down.
extern const PathButton kPathButtons[kPathButtonCount];
inline constexpr int kPathPictureMask = 0xC0C0C0;

struct ActionPathsShown {
    bool enabled = false;
    // By kPathButtons' order: 0 off, 1 on, 2 indeterminate.
    int buttons[kPathButtonCount] = {};
    int motionPath = 0;
    // The object list's names in their (sorted) order, and the chosen entry
    // (-1: the box's text is empty).
    std::vector<CString> entries;
    int chosen = -1;
};

class CActionPaths {
public:
    // `view`: the sheet's parent view, null without one.
    CActionPaths(CActionSheet& sheet, CQELDoc* document, CDocumentView* view)
        : m_sheet(sheet), m_document(document), m_view(view) {}

    // The page becomes active: the object list, then the controls.
    void Load();
    const ActionPathsShown& Shown() const { return m_shown; }
    // The object list's entries, the page's current page's objects.
    CQELObject* EntryObject(int entry) const;

    // A click on one of the 14 picture buttons or on 2237.
    void Click(int id);
    void ChoosePathObject(int entry);
    // The preview of frame 1532: the page colour, and the path object of a
    // motion that follows another object's outline.
    bool DrawPreview(CQELDib& raster, int width, int height) const;

private:
    void FillPathObjectList();
    bool UpdateControls();
    bool ConfirmDropKeyFrames();
    void Direction(const PathButton& button);
    void FollowMouseX();
    void FollowMouseY();
    void EnableMotionPath();
    void SetX(DWORD code);
    void SetY(DWORD code);
    DWORD X() const;
    DWORD Y() const;
    void Check(int id, int state);
    int EntryNamed(const CString& name) const;

    CActionSheet& m_sheet;
    CQELDoc* m_document;
    CDocumentView* m_view;
    struct Entry {
        CString name;
        CQELObject* object;
    };
    std::vector<Entry> m_entries;
    DWORD m_motion = 0;
    CQELObject* m_pathObject = nullptr;
    ActionPathsShown m_shown;
};
