// The vertex editor beside the editing view: one vertex of the current path
// or polygon shown and edited by number and coordinates, vertices inserted
// and deleted, the outline opened or closed, and the outline extruded into
// moved, scaled or rotated copies shown at once on the page. Apply takes the
// changes over, Restore throws them away. The window that shows it reads its
// values and calls its operations; questions go through platform/ui, so a
// script or a test answers them.
#pragma once

#include "platform/base/WinTypes.h"

class CQELDoc;
class CQELGeometry;
class CQELObject;

class CVertexEditor;

// What the window of the editor does when the editor's values change.
class CVertexEditorWindow {
public:
    virtual ~CVertexEditorWindow() = default;
    virtual void RefreshControls(const CVertexEditor&) {}
};

class CVertexEditor {
public:
    enum ExtrudeMode { kMove = 0, kScale = 1, kRotate = 2 };
    static constexpr int kCopiesMax = 36;
    static constexpr int kManyPoints = 10000;
    static constexpr int kResetValue = 120;

    // Opens on the document's current object; IsOpen() is false unless that
    // object's shape is a path or a polygon.
    explicit CVertexEditor(CQELDoc& document, CVertexEditorWindow* window = nullptr);
    ~CVertexEditor();
    CVertexEditor(const CVertexEditor&) = delete;
    CVertexEditor& operator=(const CVertexEditor&) = delete;

    BOOL IsOpen() const { return m_object != nullptr; }
    CQELObject* GetObject() const { return m_object; }

    // The document and the editor report the current vertex here.
    void SetCurrentVertex(int index, int x, int y);

    // The edits of the window. Text that is no number changes nothing.
    void OnPointEdited(const char* text);
    void OnXEdited(const char* text);
    void OnYEdited(const char* text);
    void Insert();
    void Delete();
    void ToggleOpenEnd();

    void SelectExtrudeMode(int mode);
    void MoveFirstSlider(int position);
    void MoveSecondSlider(int position);
    void MoveCopiesSlider(int position);
    void OnFirstValueEdited(const char* text);
    void OnSecondValueEdited(const char* text);
    void OnCopiesEdited(const char* text);
    void SetLinear(BOOL linear);

    void Extrude();
    void Apply();
    void Restore();
    // "Close": Apply, then the window goes.
    void Close();
    // The window's close command: the save question when there are changes
    // that Apply has not taken over.
    void OnCloseCommand();

    // What the window shows.
    int GetPoint() const { return m_point; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    BOOL GetOpenEnd() const { return m_openEnd; }
    int GetMode() const { return m_mode; }
    int GetFirstValue() const { return m_first; }
    int GetSecondValue() const { return m_second; }
    int GetCopies() const { return m_copies; }
    BOOL GetLinear() const { return m_linear; }
    int GetSliderMin() const { return m_mode == kRotate ? -360 : -500; }
    int GetSliderMax() const { return m_mode == kRotate ? 360 : 500; }
    const char* GetFirstLabel() const;
    const char* GetSecondLabel() const;
    BOOL IsSecondValueEnabled() const { return m_mode != kRotate; }
    // Apply and Restore are enabled exactly while this is set.
    BOOL IsChanged() const { return m_changed; }
    BOOL IsSaved() const { return m_saved; }
    BOOL WasWarned() const { return m_warned; }

private:
    CQELGeometry* Shape() const;
    CQELGeometry* WorkingShape() const;
    int PointCount() const;
    void ResetExtrusion();
    void LoadModeValues(int mode);
    void StoreModeValues(int mode);
    void MoveCurrentCoordinate(const char* text, bool isX);
    void Refresh();
    void InvalidateShape();
    void AskSaveChanges();

    CQELDoc& m_document;
    CVertexEditorWindow* m_window;
    CQELObject* m_object = nullptr;
    // The outline before the extrusion, with the object's origin then, and
    // the outline of the last Apply. Both are private copies out of the
    // geometry table: a project saved while the editor is open holds only
    // the shape itself.
    CQELGeometry* m_working = nullptr;
    double m_workingOriginX = 0;
    double m_workingOriginY = 0;
    CQELGeometry* m_restore = nullptr;

    int m_point = 0;
    int m_x = 0;
    int m_y = 0;
    BOOL m_openEnd = FALSE;
    int m_mode = kRotate;
    int m_first = 0;
    int m_second = 0;
    int m_copies = 0;
    BOOL m_linear = FALSE;
    int m_modeValues[3][2] = {};
    BOOL m_changed = FALSE;
    BOOL m_saved = TRUE;
    BOOL m_warned = FALSE;
};
