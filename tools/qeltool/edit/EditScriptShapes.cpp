/*
 * Carries out the script lines that transform the current object, edit its vertices or work the
 * vertex editor. RunLine handles vertex-editor, edit-mode and object itself, and looks up other
 * verbs in a table that pairs a count of numbers with a document call. The table's verbs act on
 * the document directly, with one undo record before each. Lines for the editor or the edit mode
 * first attach a view, which owns the editor and stays from line to line until Finish detaches and
 * destroys it. Script angles are degrees, and the document is given radians.
 */
#include "tools/qeltool/edit/EditScriptShapes.h"

#include "document/DocumentWindows.h"
#include "document/QELDoc.h"
#include "document/VertexEditor.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <cmath>
#include <cstdlib>
#include <map>

// The script's view: it edits in the mode the script sets, shows nothing,
// and holds the vertex editor while one is open.
class ScriptShapeView : public CDocumentView {
public:
    explicit ScriptShapeView(CQELDoc& document) : m_document(document) {}
    void SetEditMode(int mode) override { m_mode = mode; }
    int GetEditMode() const override { return m_mode; }
    DWORD GetDisplayFlags() const override { return 0; }
    void SetPageRects(const RECT&) override {}
    void UpdateScrollSizes() override {}
    BOOL IsZoomed() const override { return FALSE; }
    void PostZoomedPage() override {}
    BOOL IsLeftButtonDown() const override { return FALSE; }
    void CloseObjectEditor() override {}
    void Update() override {}
    // Null while no editor is open, so a caller has to test it before use.
    CQELObject* GetVertexEditorObject() const override {
        return m_editor ? m_editor->GetObject() : nullptr;
    }
    void CloseVertexEditor() override { m_editor.reset(); }
    CVertexEditor* GetVertexEditor() const override { return m_editor.get(); }
    // The script's commands run in order: a posted command has nothing to
    // wait for, and no window takes it.
    void PostCommand(int) override {}
    // Nothing is shown, so nothing is repainted or scrolled to.
    void InvalidateArea(const RECT&) override {}
    void InvalidateAll() override {}
    void UpdateAllViews(int, CQELObject*) override {}
    void EnsureObjectVisible(CQELObject*) override {}
    void ShowLockedCursor() override {}
    // No mouse drags, so Quick Properties never waits.
    BOOL SuppressesQuickEdit() const override { return FALSE; }
    // No editor of a script changes key frames.
    void NotifyKeyFramesChanged(BOOL) override {}
    // No window to open in a script.
    void OpenImageEnhance() override {}
    // The whole page counts as visible; its centre is the page origin, where
    // a script expects new objects.
    POINT GetViewCenter() const override { return POINT{0, 0}; }
    BOOL IsPagePointVisible(POINT) const override { return TRUE; }
    // A new shape's points come from the script's own verbs, not from
    // clicks a drawing mode would wait for.
    void BeginDrawing(int) override {}
    // A script pastes only the program's own objects.
    void DropClipboardContent(CDocumentClipboard&, POINT) override {}

    // Replaces an editor that is already open. When the new one does not come up open it is
    // dropped again, so m_editor either is null or was open when it was made; after a failure the
    // earlier editor is gone too.
    bool OpenVertexEditor() {
        // Without this the assignment below would construct the new editor while the old one still
        // lived, and destroy the old one only afterwards.
        m_editor.reset();
        m_editor = std::make_unique<CVertexEditor>(m_document);
        if (!m_editor->IsOpen())
            m_editor.reset();
        return m_editor != nullptr;
    }
    CVertexEditor* Editor() const { return m_editor.get(); }

private:
    // Borrowed: the document has to outlive the view.
    CQELDoc& m_document;
    int m_mode = kEditModeSelect;
    std::unique_ptr<CVertexEditor> m_editor;
};

namespace {

// Pi / 180: multiplying turns degrees into radians, dividing turns them back.
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The whole word has to be one finite number: "12px" stops at the p and is refused, as are "nan"
// and "1e999", which overflows to infinity. An empty word needs its own test, because strtod then
// stops at the terminator just as it does after a good number. `value` is written even when the
// answer is false.
bool ParseDouble(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

// The numbers after the verb, exactly `count` of them.
bool Numbers(const std::vector<std::string>& words, size_t count, std::vector<double>& values) {
    // The verb counts as a word: "scale 2 0.5" has three words for a count of 2.
    if (words.size() != count + 1)
        return false;
    values.clear();
    for (size_t i = 1; i < words.size(); ++i) {
        double value = 0;
        if (!ParseDouble(words[i], value))
            return false;
        values.push_back(value);
    }
    return true;
}

// Takes the pair at `first` and `first + 1`, which must exist; the table's counts see to that.
// Halves round away from zero: 10.5 becomes 11 and -10.5 becomes -11.
POINT PointAt(const std::vector<double>& values, size_t first) {
    return POINT{int(std::lround(values[first])), int(std::lround(values[first + 1]))};
}

} // namespace

ScriptShapes::ScriptShapes(CQELDoc& document, FILE* report)
    : m_document(document), m_report(report) {}

// Defined here because the header only declares ScriptShapeView, and the unique_ptr needs the full
// type to delete it. Finish uses the document, so the document must still exist at this point;
// after an earlier Finish this call does nothing.
ScriptShapes::~ScriptShapes() {
    Finish();
}

// Does nothing once a view exists, so the edit mode and an open editor last from one line to the
// next. The document gets a plain pointer while this object keeps the ownership.
void ScriptShapes::AttachView() {
    if (m_view)
        return;
    m_view = std::make_unique<ScriptShapeView>(m_document);
    m_document.SetView(m_view.get());
}

// The order matters: the editor goes while its view is still attached, then the document lets go
// of the pointer, and only then is the view destroyed. Calling it twice is harmless, and a later
// line that needs a view attaches a new one.
void ScriptShapes::Finish() {
    if (!m_view)
        return;
    m_view->CloseVertexEditor();
    // A different view set in the meantime is left in place.
    if (m_document.GetView() == m_view.get())
        m_document.SetView(nullptr);
    m_view.reset();
}

void ScriptShapes::PrintObject() {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current) {
        std::fprintf(m_report, "object none\n");
        return;
    }
    double x = 0;
    double y = 0;
    double sx = 0;
    double sy = 0;
    double kx = 0;
    double ky = 0;
    current->GetViewPosition(x, y);
    current->GetScale(sx, sy);
    current->GetSkew(kx, ky);
    const POINT origin = CQELDoc::GetObjectOriginPoint(current);
    const RECT box = current->GetBoundRect();
    // Rotation is turned back into degrees, so 1.5708 prints as 90.00; skew is printed just as
    // GetSkew gives it.
    std::fprintf(m_report,
                 "object %s position %.2f %.2f scale %.4f %.4f skew %.4f %.4f rotation %.2f "
                 "origin %d %d box %d %d %d %d modified %d\n",
                 current->GetName(), x, y, sx, sy, kx, ky,
                 current->GetRotation() / kRadiansPerDegree, int(origin.x), int(origin.y),
                 int(box.left), int(box.top), int(box.right), int(box.bottom),
                 m_document.IsModified() ? 1 : 0);
    const CQELGeometry* geometry = current->GetGeometry();
    // An object without geometry counts as having no points: the vertices line is still printed,
    // with nothing after the colon.
    const int count = geometry ? geometry->GetOutlinePointCount() : 0;
    std::fprintf(m_report, "vertices %d current %d mode %d:", count, CQELDoc::CurrentVertexIndex(),
                 m_document.GetCurrentPathMode());
    for (int i = 0; i < count; ++i) {
        const POINT point = current->GetHandlePoint(i);
        std::fprintf(m_report, " %d,%d", int(point.x), int(point.y));
    }
    std::fprintf(m_report, "\n");
}

// `words` must hold at least the verb, since words[0] is read unchecked. A true result means only
// that the verb was recognised, so the caller has to look at `error` as well.
bool ScriptShapes::RunLine(const std::vector<std::string>& words, std::string& error) {
    // Otherwise the message of an earlier line would make this one look failed.
    error.clear();
    const std::string& verb = words[0];
    std::vector<double> v;
    // Every change is recorded for undo first, as the view does before a
    // drag.
    auto record = [this] { m_document.RecordUndoCurrentObject(); };

    if (verb == "vertex-editor")
        return RunVertexEditorLine(words, error);
    if (verb == "edit-mode") {
        if (!Numbers(words, 1, v))
            error = "edit-mode MODE";
        else {
            AttachView();
            m_view->SetEditMode(int(v[0]));
        }
        return true;
    }
    // With further words, "object" falls through to the table, is not found there and gives false.
    if (verb == "object" && words.size() == 1) {
        PrintObject();
        return true;
    }

    using Setter = void (*)(CQELDoc&, const std::vector<double>&);
    // `apply` is a plain function pointer, so the lambdas capture nothing and are handed the
    // document as an argument.
    struct Transform {
        size_t count;
        Setter apply;
    };
    // Built once, on the first line that gets this far. In a new entry the count must cover the
    // highest index its lambda reads, because the lambdas do not check the size.
    static const std::map<std::string, Transform> transforms = {
        {"position",
         {2, [](CQELDoc& d,
                const std::vector<double>& a) { d.SetCurrentObjectPosition(a[0], a[1]); }}},
        {"move-by",
         {2,
          [](CQELDoc& d, const std::vector<double>& a) {
              d.MoveCurrentObjectByPoint(DoublePoint{a[0], a[1]});
          }}},
        {"scale",
         {2,
          [](CQELDoc& d, const std::vector<double>& a) { d.SetCurrentObjectScale(a[0], a[1]); }}},
        {"scale-by",
         {2,
          [](CQELDoc& d, const std::vector<double>& a) {
              d.ScaleCurrentObjectBy(DoublePoint{a[0], a[1]});
          }}},
        {"skew",
         {2,
          [](CQELDoc& d, const std::vector<double>& a) {
              // Both angles are converted: "skew 10 0" passes about 0.1745 and 0.
              d.SetCurrentObjectSkew(a[0] * kRadiansPerDegree, a[1] * kRadiansPerDegree);
          }}},
        {"rotate",
         {1,
          [](CQELDoc& d, const std::vector<double>& a) {
              d.SetCurrentObjectRotation(a[0] * kRadiansPerDegree);
          }}},
        {"origin",
         {2, [](CQELDoc& d,
                const std::vector<double>& a) { d.SetCurrentObjectOrigin(PointAt(a, 0)); }}},
        {"joint",
         {2, [](CQELDoc& d,
                const std::vector<double>& a) { d.SetCurrentObjectJoint(PointAt(a, 0)); }}},
        {"recenter",
         {0, [](CQELDoc& d, const std::vector<double>&) { d.RecenterCurrentObject(); }}},
        {"vertex-pick",
         {2, [](CQELDoc& d, const std::vector<double>& a) { d.PickCurrentVertex(PointAt(a, 0)); }}},
        {"vertex-move",
         {2,
          [](CQELDoc& d, const std::vector<double>& a) { d.MoveCurrentVertex(PointAt(a, 0), 0); }}},
        {"vertex",
         {3, [](CQELDoc& d,
                const std::vector<double>& a) { d.MoveVertex(int(a[0]), PointAt(a, 1), 0); }}},
        {"vertex-append",
         {2,
          [](CQELDoc& d, const std::vector<double>& a) {
              d.AppendVertex(CQELDoc::CurrentObject(), PointAt(a, 0));
          }}},
        {"vertex-insert",
         {2,
          [](CQELDoc& d, const std::vector<double>& a) {
              // The index is read when the line runs, so whatever earlier lines left as the
              // current vertex decides where the point goes.
              d.InsertVertex(PointAt(a, 0), CQELDoc::CurrentVertexIndex(),
                             CQELDoc::CurrentObject());
          }}},
        {"vertex-curve",
         {6,
          [](CQELDoc& d, const std::vector<double>& a) {
              // Six numbers make three points: "vertex-curve 0 0 10 20 30 0" passes (0,0), (10,20)
              // and (30,0).
              d.InsertCurveSegment(PointAt(a, 0), PointAt(a, 2), PointAt(a, 4));
          }}},
        {"vertex-delete",
         {0, [](CQELDoc& d, const std::vector<double>&) { d.DeleteCurrentVertex(); }}},
        {"path-mode",
         {1, [](CQELDoc& d,
                const std::vector<double>& a) { d.SetCurrentPathMode(int(a[0]), FALSE); }}},
        {"next-path-mode",
         {1,
          [](CQELDoc& d, const std::vector<double>& a) { d.SetCurrentPathMode(int(a[0]), TRUE); }}},
    };
    const auto found = transforms.find(verb);
    if (found == transforms.end())
        return false;
    // Checked before anything is recorded, so a line with wrong numbers leaves neither an undo
    // step nor a change.
    if (!Numbers(words, found->second.count, v)) {
        error = verb + " takes " + std::to_string(found->second.count) + " numbers";
        return true;
    }
    record();
    found->second.apply(m_document, v);
    return true;
}

// Each return is true, since the verb belongs here whatever follows it; failures are told through
// `error` alone. No undo step is recorded here, unlike for the verbs of the table.
bool ScriptShapes::RunVertexEditorLine(const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 2) {
        error = "vertex-editor what?";
        return true;
    }
    AttachView();
    const std::string& what = words[1];
    if (what == "open") {
        if (!m_view->OpenVertexEditor())
            error = "the current object is no path or polygon";
        return true;
    }
    // Fetched anew for each line, because "open" replaces the editor and the close lines destroy
    // it.
    CVertexEditor* editor = m_view->Editor();
    if (!editor) {
        error = "no vertex editor is open";
        return true;
    }
    // Null unless exactly one word follows the subcommand. The branches test it, so "x" without a
    // number and "insert 5" both end in the last else as unreadable.
    const char* value = words.size() == 3 ? words[2].c_str() : nullptr;
    if (what == "point" && value)
        editor->OnPointEdited(value);
    else if (what == "x" && value)
        editor->OnXEdited(value);
    else if (what == "y" && value)
        editor->OnYEdited(value);
    else if (what == "first" && value)
        editor->OnFirstValueEdited(value);
    else if (what == "second" && value)
        editor->OnSecondValueEdited(value);
    else if (what == "copies" && value)
        editor->OnCopiesEdited(value);
    else if (what == "first-slider" && value)
        editor->MoveFirstSlider(std::atoi(value));
    else if (what == "linear" && value)
        editor->SetLinear(words[2] == "on" ? TRUE : FALSE);
    else if (what == "mode" && value) {
        // An unknown name sets the error and leaves the editor's mode as it was.
        const std::map<std::string, int> modes = {{"move", CVertexEditor::kMove},
                                                  {"scale", CVertexEditor::kScale},
                                                  {"rotate", CVertexEditor::kRotate}};
        const auto mode = modes.find(words[2]);
        if (mode == modes.end())
            error = "mode move|scale|rotate";
        else
            editor->SelectExtrudeMode(mode->second);
    } else if (what == "insert" && !value)
        editor->Insert();
    else if (what == "delete" && !value)
        editor->Delete();
    else if (what == "open-end" && !value)
        editor->ToggleOpenEnd();
    else if (what == "apply" && !value)
        editor->Apply();
    else if (what == "restore" && !value)
        editor->Restore();
    else if (what == "close" && !value) {
        // The editor handles the close while it still exists, and then the view destroys it.
        // `editor` dangles from there on, so nothing after this may use it; a following "print"
        // line reports that no editor is open.
        editor->Close();
        m_view->CloseVertexEditor();
    } else if (what == "close-window" && !value) {
        // Takes the editor's close command instead of Close, then drops the editor in the same
        // way.
        editor->OnCloseCommand();
        m_view->CloseVertexEditor();
    } else if (what == "print" && !value)
        std::fprintf(m_report,
                     "vertex-editor point %d x %d y %d open-end %d mode %d values %d %d copies %d "
                     "linear %d changed %d saved %d warned %d\n",
                     editor->GetPoint(), editor->GetX(), editor->GetY(),
                     editor->GetOpenEnd() ? 1 : 0, editor->GetMode(), editor->GetFirstValue(),
                     editor->GetSecondValue(), editor->GetCopies(), editor->GetLinear() ? 1 : 0,
                     editor->IsChanged() ? 1 : 0, editor->IsSaved() ? 1 : 0,
                     editor->WasWarned() ? 1 : 0);
    else
        error = "cannot read vertex-editor " + what;
    return true;
}
