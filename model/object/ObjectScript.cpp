// The page objects' part of the page script's data block: the object list of
// "InitO" calls (SVG and dynamic HTML pages) or of "initOb" calls (HTML with
// effects), the transform values of each object, and the SetDimensions
// function with the obDim list that the effects script sizes.
#include "model/object/QELObject.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/ComponentIndex.h"
#include "model/core/OutputFlags.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/ObjectScriptFlags.h"
#include "model/output/OutputText.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "model/page/SceneCandidates.h"

#include <cmath>
#include <vector>

namespace {

// 180 divided by pi: block rotations are in radians, the script takes degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;

// The initOb argument that marks a group whose members follow.
constexpr DWORD kInitObGroup = 0x1000000;

// The colour an HTML object other than a text hands to the script.
constexpr DWORD kHtmlDefaultColour = 0xFFFFFF;
// A stroke colour loses this bit on its way into the SVG script.
constexpr DWORD kSvgColourClearedBit = 0x02000000;

// Enclosing groups that the writers climb.
constexpr int kMaxOffsetLevels = 20;
// The limit also ends the climb when groups enclose one another in a circle, which the test for an
// owner that is its own parent does not catch.
constexpr int kMaxOwnerLevels = 39;

// Text kinds of the content texts that the effects script handles itself.
constexpr int kTextKindScripted1 = 2;
constexpr int kTextKindScripted2 = 3;

// Placement flags that make an object need its dimensions in the effects script.
constexpr DWORD kPlaceRelativePosition = CQELObject::kPlaceXPercent | CQELObject::kPlaceYPercent;
// Wider than IsPlacedRelatively in form: it tests the stored width and height flags directly,
// where that function asks the object through IsRelativeWidth and IsRelativeHeight.
constexpr DWORD kPlaceRelativeAny =
    kPlaceRelativePosition | CQELObject::kPlaceWidthPercent | CQELObject::kPlaceHeightPercent;

// The obDim list breaks its line after this many entries.
constexpr int kDimEntriesPerLine = 20;
constexpr const char* kDimLineBreak = "\n\t                      ";

// Form controls other than the form element itself (subtype 10).
constexpr int kFormSubtypeElement = 10;

// False for a null geometry, so a caller may use the pointer once this has returned true.
bool IsKind(const CQELGeometry* geometry, int32_t kind) {
    return geometry && geometry->GetKind() == kind;
}

bool IsScriptedTextKind(const CQELGeometry* geometry) {
    if (!IsKind(geometry, CQELGeometry::kKindText))
        return false;
    const int kind = geometry->GetKindCode();
    return kind == kTextKindScripted1 || kind == kTextKindScripted2;
}

// A null geometry and the form element itself both give false.
bool IsFormControl(const CQELGeometry* geometry) {
    return IsKind(geometry, CQELGeometry::kKindForm) &&
           geometry->GetKindCode() != kFormSubtypeElement;
}

// The object's output flags leave it out of the page being written.
bool IsExcluded(const CQELObject& object) {
    return (object.GetOutputFlags() & CQELObject::kExcludedFromPageType & GetPageTypeWord()) != 0;
}

// In-flow objects, objects excluded from this page type and objects hidden in the layout get no
// script. The InitO, initOb and obDim writers all start with this test, so a change here reaches
// all three.
bool IsWrittenAtAll(const CQELObject& object) {
    return !object.IsInFlow() && !IsExcluded(object) && object.IsShownInLayout();
}

bool IsPlacedRelatively(const CQELObject& object) {
    return object.HasPlacementFlags(kPlaceRelativePosition) || object.IsRelativeWidth() ||
           object.IsRelativeHeight();
}

// The owner object of the group or table that holds the object, or null.
CQELObject* EnclosingOwner(const CQELObject& object) {
    const CQELGeometry* group = object.GetEnclosingGroup();
    return group ? group->GetOwnerObject() : nullptr;
}

bool IsInTable(const CQELObject& object) {
    return IsKind(object.GetEnclosingGroup(), CQELGeometry::kKindTable);
}

// A group that goes through the high render does not count. WriteInitOb marks plain groups and
// writes their members after them, so the two must agree on which groups are plain.
bool IsPlainGroup(const CQELObject& object) {
    return IsGroup(object.GetGeometry()) && !object.NeedsHighRender();
}

// The sum of the integer origin points of the enclosing groups' owners.
void GetGroupOffset(const CQELObject& object, double& x, double& y) {
    x = 0;
    y = 0;
    const CQELObject* current = &object;
    for (int level = 0; level < kMaxOffsetLevels; ++level) {
        const CQELObject* owner = EnclosingOwner(*current);
        // Stops at the outermost group, or at an owner that would lead back to itself. The
        // object's own origin is not part of the sum.
        if (!owner || owner == current)
            break;
        double originX = 0;
        double originY = 0;
        owner->GetOriginViewPoint(originX, originY);
        // Each origin is cut to a whole number before it is added: owners at 10.7 and 5.6 give 10
        // + 5 = 15, not 16.
        x += double(LONG(originX));
        y += double(LONG(originY));
        current = owner;
    }
}

// Behaviour flags say when an object is hidden, while the script's word says when it is shown, so
// the four hide flags go in inverted. A behaviour of 0 therefore still gives a word with all four
// shown bits set. The mirror bits come from the layout transform, not from the output block that
// supplies the transform arguments.
DWORD MakeInitFlags(const CQELObject& object, DWORD behaviour) {
    const CTransformBlock& current = object.GetLayoutTransform();
    DWORD word = 0;
    if (current.scx < 0)
        word |= kInitMirroredX;
    if (current.scy < 0)
        word |= kInitMirroredY;
    if (behaviour & CQELObject::kStartsActive)
        word |= kInitStartsActive;
    if (!(behaviour & CQELObject::kHiddenWhileLoading))
        word |= kInitShownWhileLoading;
    if (!(behaviour & CQELObject::kHiddenAfterLoading))
        word |= kInitShownAfterLoading;
    if (!(behaviour & CQELObject::kHiddenOnMouseOver))
        word |= kInitShownOnMouseOver;
    if (!(behaviour & CQELObject::kHiddenOnMouseLeave))
        word |= kInitShownOnMouseLeave;
    // Set when exactly one of the two mouse events hides the object; hiding on both or on neither
    // leaves the bit clear.
    const bool over = (behaviour & CQELObject::kHiddenOnMouseOver) != 0;
    const bool leave = (behaviour & CQELObject::kHiddenOnMouseLeave) != 0;
    if (over != leave)
        word |= kInitOneMouseHide;
    if (object.IsTable())
        word |= kInitTable;
    // The mask comes before the multiplication, so that no other behaviour bits are carried into
    // the word along with the trigger bits.
    word |= (behaviour & kInitTriggerBitsMask) * kInitTriggerBitsFactor;
    return word;
}

// The trigger's index is given only when the behaviour asks for a trigger on the page; otherwise 0
// keeps the argument's place.
unsigned TriggerIndex(const CQELObject& object, DWORD behaviour) {
    if (!(behaviour & CQELObject::kTriggerOnPage))
        return 0;
    return unsigned(GetObjectIndex(object.GetReferencedObject()));
}

// A centred page shifts its objects by the view's offset, unless the
// project places them relatively.
double HtmlExtraX() {
    const CQELScene* page = GetCurrentScene();
    if (page && (page->GetPageFlags() & CQELScene::kPageCentred) &&
        !(CQELMain::GetPositionMode() & CQELMain::kPositionModeTableCentring))
        return CQELMain::Thread().viewOffsetX;
    return 0;
}

// The values every transform list starts from: the output block with the
// enclosing groups' offsets added and the rotation in degrees.
struct TransformValues {
    // A reference, not a copy: the block must stay in place for as long as these values are used.
    const CTransformBlock& block;
    double x;
    double y;
    double degrees;
};

TransformValues GetTransformValues(CQELObject& object, double extraX) {
    const CTransformBlock& block = object.GetOutputBlock();
    double offsetX = 0;
    double offsetY = 0;
    GetGroupOffset(object, offsetX, offsetY);
    // The page shift is added only where the group offset in x is 0. With pox 100 and a shift of
    // 50, a free object gets 150, while a member of a group at 30 gets 130. No such shift exists
    // for y.
    return {block, block.pox + offsetX + (offsetX == 0 ? extraX : 0), block.poy + offsetY,
            block.rot * kDegreesPerRadian};
}

// The transform values as one run of arguments; `matrix` adds the six terms
// of the top matrix.
void PutTransformArguments(OutputLine& line, CQELObject& object, bool matrix, double extraX) {
    // The script receives these by position, so the order and number of values must match what its
    // functions expect. The run ends with a separator because InitO goes on with further
    // arguments.
    const TransformValues values = GetTransformValues(object, extraX);
    const CTransformBlock& block = values.block;
    line.Fixed(values.x, 4).Char(',').Fixed(values.y, 4).Char(',');
    line.Fixed(block.scx, 3).Char(',').Fixed(block.scy, 3).Char(',');
    line.Fixed(values.degrees, 1).Char(',');
    line.Fixed(block.skx, 3).Char(',').Fixed(block.sky, 3).Char(',');
    line.Fixed(block.orx, 4).Char(',').Fixed(block.ory, 4).Char(',');
    line.Fixed(block.jtx, 4).Char(',').Fixed(block.jty, 4).Char(',');
    // With the matrix there are 18 values: eleven from the block, six matrix terms and the initial
    // value. Without it there are 12.
    if (matrix) {
        const CQELMatrix& top = CQELMain::GetTopMatrix();
        for (const double term : {top.a, top.b, top.c, top.d, top.tx, top.ty})
            line.Fixed(term, 4).Char(',');
        line.Int(object.GetInitialValue()).Char(',');
    } else {
        line.Int(object.GetInitialValue()).Text(", ");
    }
}

// InitO of either page kind; `svg` adds the matrix and takes the SVG colour.
int WriteInitOCall(CQELObject& object, FILE* file, int& listCounter, int runningNumber, BOOL listed,
                   bool svg) {
    // An object that is left out counts as success. 0 is kept for a failed write, at which
    // WriteObjectArrayHeader stops the whole list.
    if (!IsWrittenAtAll(object))
        return 1;
    const DWORD behaviour = object.GetEffectiveFlags();
    const DWORD initFlags = MakeInitFlags(object, behaviour);
    const unsigned objectIndex = unsigned(GetObjectIndex(&object));
    OutputLine line(file);
    // Objects with behaviour are also entered in Molst, ahead of their InitO call. If two entries
    // exist already, object 12 gives "Molst[2] = 12;". The caller's counter moves on here and ends
    // up as the page's MoLNo.
    if (listed && behaviour) {
        line.Text("Molst[").Unsigned(unsigned(listCounter)).Text("] = ").Unsigned(objectIndex);
        line.Text(";\n");
        ++listCounter;
    }

    const CQELGeometry* geometry = object.GetGeometry();
    // A code text of the other output kind is not placed on this page.
    const bool otherCode = geometry && (svg ? geometry->IsHTMLCode() : geometry->IsSVGCode());
    const unsigned geometryIndex = otherCode ? 0 : unsigned(GetGeometryIndex(geometry));
    // True only for an existing geometry, which is why the colour of a text can be read below
    // without another null test.
    const bool text = IsKind(geometry, CQELGeometry::kKindText);
    DWORD colour = 0;
    if (svg) {
        if (text)
            colour = geometry->GetTextColor();
        else if (geometry)
            colour = geometry->GetStrokeColor() & ~kSvgColourClearedBit;
    } else {
        // Only texts hand over their own colour in HTML; other objects, and those without
        // geometry, give white.
        colour = text ? DWORD(geometry->GetTextColor()) : kHtmlDefaultColour;
    }

    line.Text("InitO(").Unsigned(unsigned(runningNumber)).Char(',');
    line.Unsigned(objectIndex).Char(',').Unsigned(geometryIndex).Char(',');
    line.Unsigned(unsigned(StoredIndexOf(object.GetAttribute()))).Char(',');
    line.Unsigned(unsigned(colour)).Char(',');
    line.Unsigned(unsigned(StoredIndexOf(object.GetEvent()))).Char(',');
    line.Unsigned(unsigned(StoredIndexOf(object.GetSound()))).Char(',');
    line.Unsigned(unsigned(StoredIndexOf(object.GetAction()))).Char(',');
    line.Unsigned(unsigned(GetGeometryIndex(object.GetEnclosingGroup()))).Char(',');
    line.Unsigned(unsigned(GetObjectIndex(object.GetAttachedTo()))).Char(',');
    // The two page kinds place objects differently: SVG gets the top matrix and no page shift,
    // HTML gets the shift and no matrix.
    PutTransformArguments(line, object, svg, svg ? 0 : HtmlExtraX());
    line.Unsigned(TriggerIndex(object, behaviour)).Char(',').Unsigned(unsigned(initFlags));
    line.Text(",\"O").ScriptString(object.GetName()).Text("\",\"G");
    line.ScriptString(geometry ? geometry->GetName() : "").Text("\");\n");
    return line.Write() ? 1 : 0;
}

// The transform values; `matrix` adds the six terms of the top matrix.
int WriteTransformValues(CQELObject& object, FILE* file, int lineMode, bool matrix, double extraX) {
    // Mode 0 writes a bare argument run for a call; other modes write one assignment to the
    // object's ob[] entry per value.
    if (lineMode == 0) {
        OutputLine line(file);
        PutTransformArguments(line, object, matrix, extraX);
        return line.Write() ? 1 : 0;
    }
    // The assignments leave out the initial value, and matrix terms have two decimals here against
    // four in the argument run. A value added to PutTransformArguments has to be added here as
    // well.
    const TransformValues values = GetTransformValues(object, extraX);
    const CTransformBlock& block = values.block;
    const CQELMatrix& top = CQELMain::GetTopMatrix();
    CheckedOutput output(file);
    const unsigned index = unsigned(GetObjectIndex(&object));
    output.Put("ob[%-u].cpox =%.4f;\n", index, values.x);
    output.Put("ob[%-u].cpoy =%.4f;\n", index, values.y);
    output.Put("ob[%-u].cscx =%.3f;\n", index, block.scx);
    output.Put("ob[%-u].cscy =%.3f;\n", index, block.scy);
    output.Put("ob[%-u].crot =%.1f;\n", index, values.degrees);
    output.Put("ob[%-u].cskx =%.3f;\n", index, block.skx);
    output.Put("ob[%-u].csky =%.3f;\n", index, block.sky);
    output.Put("ob[%-u].corx =%.4f;\n", index, block.orx);
    output.Put("ob[%-u].cory =%.4f;\n", index, block.ory);
    output.Put("ob[%-u].cjtx =%.4f;\n", index, block.jtx);
    output.Put("ob[%-u].cjty =%.4f;\n", index, block.jty);
    if (matrix) {
        // The position in this array becomes the property name: a goes to m0, b to m1, and so on
        // up to ty in m5.
        const double terms[6] = {top.a, top.b, top.c, top.d, top.tx, top.ty};
        for (int term = 0; term < 6; ++term)
            output.Put("ob[%-u].m%d =%.2f;\n", index, term, terms[term]);
    }
    return output.Failed() ? 0 : 1;
}

// The page lists the object and scripts it for this page kind.
bool IsListedOn(CQELScene& page, CQELObject* object, DWORD flags) {
    return page.ContainsObject(object, 2) && page.IsObjectScripted(object, flags);
}

// The registry indices of the objects to ask the page about: those its list
// holds, as no other object is listed on it, or every object.
std::vector<int> CandidateObjects(const CQELScene* page) {
    // Asking the page about each object is the costly part, so its own list is used when it can be
    // had. The result is just a set of candidates; callers still check whether each one is listed.
    std::vector<int> indices;
    if (page && ListHeldObjectIndices(*page, indices))
        return indices;
    // A failed look-up may have left some indices behind, which would otherwise appear twice. The
    // full list starts at 1 because element 0 is not a page object to write.
    indices.clear();
    for (int index = 1; index < CQELObject::GetCount(); ++index)
        indices.push_back(index);
    return indices;
}

// Without a page there is nothing to rule the effects script out, so the answer is true.
bool HasEffectsScript(const CQELScene* page) {
    return !page || (page->GetWriteState() & CQELScene::kWriteMouseEffects) != 0;
}

} // namespace

// The SVG form of the call. The unnamed folder and flags parameters are not used; the page kind is
// fixed by the last argument.
int CQELObject::WriteInitO(FILE* file, const char*, DWORD, int& listCounter, int runningNumber,
                           BOOL listed) {
    return WriteInitOCall(*this, file, listCounter, runningNumber, listed, true);
}

int CQELObject::WriteInitOHTML(FILE* file, const char*, DWORD, int& listCounter, int runningNumber,
                               BOOL listed) {
    return WriteInitOCall(*this, file, listCounter, runningNumber, listed, false);
}

int CQELObject::WriteJSTransform(FILE* file, const char*, DWORD, int, int, int lineMode) {
    WriteTransformValues(*this, file, lineMode, true, 0);
    return 0;
}

// Leaves out the matrix terms and adds the centred page's shift, as the HTML form of InitO does,
// so that both give the script the same position.
int CQELObject::WriteJSTransformHTML(FILE* file, const char*, DWORD, int, int, int lineMode) {
    WriteTransformValues(*this, file, lineMode, false, HtmlExtraX());
    return 0;
}

// Writes a call only for objects the effects script has a reason to handle: their own behaviour,
// an owner's behaviour, or relative placement of either. Gives 1 when the object is written or
// passed over and 0 when a write fails.
int CQELObject::WriteInitOb(FILE* file, const char*, DWORD, int& obCounter, int, BOOL) {
    if (!m_geometry || !IsWrittenAtAll(*this))
        return 1;

    bool ownerBehaviour = false;
    bool ownerRelative = false;
    const CQELObject* current = this;
    // Climbs all enclosing groups, since a behaviour or relative placement further up also
    // concerns this object. A single high-rendered owner on the way ends the matter: its members
    // get no call of their own.
    for (int level = 0; level < kMaxOwnerLevels; ++level) {
        const CQELObject* owner = EnclosingOwner(*current);
        if (!owner || owner == current)
            break;
        if (owner->NeedsHighRender())
            return 1;
        ownerBehaviour = ownerBehaviour || owner->GetBehaviourFlags() != 0;
        ownerRelative = ownerRelative || IsPlacedRelatively(*owner);
        current = owner;
    }
    // Table members without behaviour of their own are dropped here even if an owner has some,
    // except scripted texts and plain groups.
    if (IsInTable(*this) && !IsScriptedTextKind(m_geometry) && !IsPlainGroup(*this) &&
        m_behaviourFlags == 0)
        return 1;

    const DWORD behaviour = GetEffectiveFlags();
    if (behaviour == 0 && !ownerBehaviour && !ownerRelative && !IsPlacedRelatively(*this))
        return 1;
    const DWORD group = IsPlainGroup(*this) ? kInitObGroup : 0;

    const unsigned objectIndex = unsigned(GetObjectIndex(this));
    CheckedOutput output(file);
    output.Put("initOb(%-u,%-u,", unsigned(obCounter), objectIndex);
    // "null" takes the trigger's place when there is none, so the later arguments keep their
    // positions.
    if ((behaviour & kTriggerOnPage) && m_trigger)
        output.Put("%d,", GetObjectIndex(m_trigger));
    else
        output.PutText("null,");
    output.Put("%d,", int(group | behaviour));
    // The stroke is split in two, the larger half first.
    const int lineWidth = m_rectCssBackground ? 0 : int(m_geometry->GetStrokeWidth());
    // Subtracting the half keeps the sum exact for odd widths: 5 gives 3 and 2, 4 gives 2 and 2.
    output.Put("%d,%d,'O%s');\n", lineWidth - lineWidth / 2, lineWidth / 2,
               EscapeScriptString(m_name).GetString());
    if (output.Failed())
        return 0;
    // Raised only after a successful write, so that obCounter equals the number of calls written
    // from this loop and can serve as the next call's first argument.
    ++obCounter;
    // The group bit announces members, so they are written straight after the group's own call.
    if (group)
        m_geometry->WriteGroupJS(file, int(objectIndex));
    return 1;
}

// Gives 2 when an entry was written, 1 when the object needs none and 0 when the write failed; the
// caller counts entries by the 2. Unlike WriteInitOb it looks at the nearest owner only, not at
// the whole chain of groups.
int CQELObject::WriteObDimEntry(FILE* file, const char*, DWORD, int, int, BOOL) {
    if (!m_geometry || !IsWrittenAtAll(*this))
        return 1;
    const CQELObject* owner = EnclosingOwner(*this);
    if (owner && owner->NeedsHighRender())
        return 1;
    const bool ownerBehaviour = owner && owner->GetBehaviourFlags() != 0;
    if (m_behaviourFlags == 0 && !ownerBehaviour && !HasPlacementFlags(kPlaceRelativeAny))
        return 1;
    // Same rule for table members as in WriteInitOb, but form controls are kept as well.
    if (IsInTable(*this) && !IsFormControl(m_geometry) && !IsScriptedTextKind(m_geometry) &&
        !IsPlainGroup(*this) && m_behaviourFlags == 0)
        return 1;
    return WriteOutputFormat(file, "%-u,", unsigned(GetObjectIndex(this))) ? 2 : 0;
}

// Writes the object list in three steps: the arrays where this page kind needs them here, one call
// per object, then the totals. Each object gets at most one kind of call, chosen by the flags.
// Gives 0 as soon as a write fails; a page without the effects script gives 1 with nothing
// written.
int WriteObjectArrayHeader(FILE* file, const char* dataFolder, DWORD flags, CQELScene* page) {
    const bool effects = (flags & kPageKindHtmlPlain) != 0;
    if (effects && page && !HasEffectsScript(page))
        return 1;
    CheckedOutput output(file);
    // SVG and scripted HTML pages get no declarations here, so Molst must already exist when the
    // InitO lines that fill it run.
    if (!(flags & (kPageKindHtmlScripted | kPageKindSvgMask))) {
        output.PutText("ob     = new Array();\n");
        output.PutText("pObjLst= new Array;\n");
        output.PutText("Molst  = new Array();\n\n");
    }
    if (output.Failed())
        return 0;

    int listCounter = 0;
    int obCounter = 0;
    int runningNumber = 0;
    for (const int index : CandidateObjects(page)) {
        // Indices may come from the page's list, so they are checked against the object table
        // before use.
        if (index < 1 || index >= CQELObject::GetCount())
            continue;
        CQELObject* object = CQELObject::GetAt(index);
        if (!object)
            continue;
        // Without a page there is no list to consult: every object counts as listed, and the page
        // tests below are skipped.
        BOOL listed = TRUE;
        if (page) {
            if (page->ContainsScriptText(object))
                continue;
            listed = IsListedOn(*page, object, flags) ? TRUE : FALSE;
            const bool shown = !IsExcluded(*object) && object->IsShownInLayout();
            if (!listed || !shown || object->HasPlacementFlags(CQELObject::kPlaceInFlow))
                continue;
        }
        // Starts as success, so an object that none of the branches takes does not end the loop.
        int result = 1;
        if (flags & kPageKindSvgScripted) {
            result =
                object->WriteInitO(file, dataFolder, flags, listCounter, runningNumber, listed);
            // Counts the objects offered to InitO, including one that wrote nothing, so the
            // numbers in the calls can have gaps.
            ++runningNumber;
        } else if (flags & kPageKindHtmlScripted) {
            result =
                object->WriteInitOHTML(file, dataFolder, flags, listCounter, runningNumber, listed);
            ++runningNumber;
        } else if (effects && !object->HasOutputFlags(kPageKindHtmlPlain)) {
            result = object->WriteInitOb(file, dataFolder, flags, obCounter, runningNumber, listed);
        }
        if (result == 0)
            return 0;
    }

    // Effects pages report the number of initOb calls as MoLNo, where the other kinds report the
    // Molst entries. SetDimensions follows at once and goes through the objects a second time.
    if (effects) {
        output.Put("\nMoLNo   = %-u;\n", unsigned(obCounter));
        output.Put("pageObj = %-u;\n", unsigned(runningNumber));
        if (output.Failed())
            return 0;
        return WriteSetDimensions(file, dataFolder, flags, page);
    }
    output.Put("MoLNo   = %-u;\n", unsigned(listCounter));
    output.Put("pageObj = %-u;\n", unsigned(runningNumber));
    return output.Failed() ? 0 : 1;
}

// Every entry ends in a comma, and the closing 0 completes the list: objects 3 and 7 give "var
// obDim = [3,7,0];", no objects give "var obDim = [0];".
int WriteObjectDimensions(FILE* file, const char* dataFolder, DWORD flags, CQELScene* page) {
    CheckedOutput output(file);
    output.PutText("var obDim = [");
    if (output.Failed())
        return 0;
    int written = 0;
    for (const int index : CandidateObjects(page)) {
        if (index < 1 || index >= CQELObject::GetCount())
            continue;
        CQELObject* object = CQELObject::GetAt(index);
        if (!object)
            continue;
        // Exclusion and layout visibility are not tested here, because WriteObDimEntry does that
        // itself.
        if (page && (!IsListedOn(*page, object, flags) ||
                     object->HasPlacementFlags(CQELObject::kPlaceInFlow)))
            continue;
        if (object->HasOutputFlags(kPageKindHtmlPlain))
            continue;
        const int result = object->WriteObDimEntry(file, dataFolder, flags, written, index, TRUE);
        if (result == 0)
            break;
        // Only written entries count towards the line length; the break comes after the 20th, the
        // 40th and so on.
        if (result == 2 && ++written % kDimEntriesPerLine == 0)
            output.PutText(kDimLineBreak);
    }
    output.PutText("0];\n");
    return output.Failed() ? 0 : 1;
}

// Wraps the obDim list in a script function, so the list is a local variable of SetDimensions and
// is built anew at each call.
int WriteSetDimensions(FILE* file, const char* dataFolder, DWORD flags, CQELScene* page) {
    if (page && !HasEffectsScript(page))
        return 1;
    CheckedOutput output(file);
    // The zoom is the ratio of two widths: 1200 over 1000 gives 1.2. Both must be non-zero, which
    // avoids a division by zero, and the result is held at 0.01 or more.
    output.PutText("\nfunction SetDimensions()\n{\n\tif(isIE7){\n"
                   "\t\tif(document.body.parentElement){\n"
                   "\t\t\tvar nHtml = document.body.parentElement.scrollWidth;\n"
                   "\t\t\tvar nBody = document.body.offsetWidth;\n"
                   "\t\t\tif(nHtml && nBody){\n"
                   "\t\t\t\tnZoom = nHtml/nBody;\n"
                   "\t\t\t\tif(nZoom<0.01)nZoom=0.01;\n"
                   "\t\t\t}\n\t\t}\n\t}\n\n");
    // Indents the "var obDim" line. This output is checked before the list is written, as
    // WriteObjectDimensions reports only on its own.
    output.PutText("\t");
    if (output.Failed() || !WriteObjectDimensions(file, dataFolder, flags, page))
        return 0;
    // The list is handed to setCurrentRects on plain HTML pages only; for other flags the function
    // just defines it.
    if (flags & kPageKindHtmlPlain)
        output.PutText("\tsetCurrentRects(obDim)\n");
    output.PutText("}\n\n");
    return output.Failed() ? 0 : 1;
}
