// The plain-text report of the "Object Statistics" dialog: the object's
// name, its enclosing group, its components, its behaviour settings, its
// link and its rectangles, one line each.
#include "model/object/QELObject.h"

#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/QELGeometry.h"
#include "model/page/QELScene.h"
#include "platform/base/NumberFormat.h"

namespace {

// Link kinds that show a page and those that show their address.
constexpr int32_t kLinkKindPage = 1;
constexpr int32_t kLinkKindUrl = 2;
constexpr int32_t kLinkKindMail = 3;
constexpr int32_t kLinkKindFtp = 4;
constexpr int32_t kLinkKindTelnet = 5;
constexpr int32_t kLinkKindPageInWindow = 7;
// Behaviour flags that only the report names.
constexpr DWORD kTriggerOnMouseOver = 0x200;
constexpr DWORD kEndTriggerOnMouseLeave = 0x400;

const char* YesNo(bool on) {
    return on ? "yes" : "no";
}

// The null test comes first, so a missing string and an empty one both count as no text and
// text[0] is never read through a null pointer.
bool HasText(const char* text) {
    return text && text[0];
}

// RECT members are LONG, so they are cast to int to match %d in the variable argument list. The
// closing \r\n matters: WriteDescription cuts the report at these pairs.
void AppendRect(CString& out, const char* label, const RECT& rect) {
    CString line;
    line.Format("%s. left: %d top: %d right: %d bottom: %d \r\n", label, int(rect.left),
                int(rect.top), int(rect.right), int(rect.bottom));
    out += line;
}

// Doubles as the test for kinds that show an address. A null result, as for the page kinds 1 and
// 7, sends GetDescriptionText on to its page branch.
const char* AddressLabel(int32_t kind) {
    switch (kind) {
    case kLinkKindUrl:
        return "Link to URL";
    case CQELObject::kLinkKindFile:
        return "Link to File";
    case kLinkKindMail:
        return "Mail Link";
    case kLinkKindFtp:
        return "FTP Link";
    case kLinkKindTelnet:
        return "Telnet";
    default:
        return nullptr;
    }
}

} // namespace

// Each entry is built in the reused buffer "line", which Format or an assignment overwrites
// completely, and is then appended to "out". An entry must be appended before the next one is
// formatted, or it is lost.
CString CQELObject::GetDescriptionText() {
    CString out;
    CString line;
    line.Format("Object: %s\r\n", m_name);
    out += line;

    // An object without an enclosing group gets no parent line at all, while a group of any kind
    // other than table or group is reported as UNKNOWN.
    if (m_enclosingGroup) {
        const char* type = "UNKNOWN";
        if (m_enclosingGroup->GetKind() == CQELGeometry::kKindTable)
            type = "TABLE";
        else if (m_enclosingGroup->GetKind() == CQELGeometry::kKindGroup)
            type = "GROUP";
        CQELObject* top = GetTopGroupObject();
        line.Format("Parent Object: %s Type: %s\r\n", top ? top->GetName() : "", type);
        out += line;
    }

    if (m_geometry)
        line.Format("Geometry: %s Type: %s\r\n", m_geometry->GetName(), m_geometry->GetTypeName());
    else
        line = "Geometry: \r\n";
    out += line;

    // These four components are optional; a null one still gets its line, with nothing after the
    // label.
    line.Format("Shading: %s\r\n", m_shading ? m_shading->GetName() : "");
    out += line;
    line.Format("Sound: %s\r\n", m_sound ? m_sound->GetName() : "");
    out += line;
    line.Format("Behavior: %s\r\n", m_behaviour ? m_behaviour->GetName() : "");
    out += line;
    line.Format("Action: %s\r\n", m_action ? m_action->GetName() : "");
    out += line;

    line.Format("Initial Value: %d\r\n", int(m_initialValue));
    out += line;
    line.Format("Object Locked: %s\r\n", YesNo(m_lock != 0));
    out += line;

    const struct {
        const char* label;
        DWORD bit;
    } behaviourLines[] = {
        {"Initial Active", kStartsActive},
        {"Initial Visible", kHiddenWhileLoading},
        {"Initial Play", kHiddenAfterLoading},
        {"Visible on Mouse Over", kHiddenOnMouseOver},
        {"Visible on Mouse Leave", kHiddenOnMouseLeave},
        {"Trigger on Mouse Over", kTriggerOnMouseOver},
        {"End Trigger on Mouse Leave", kEndTriggerOnMouseLeave},
    };
    for (const auto& entry : behaviourLines) {
        // Each flag is tested on its own: flags of 0x600 give "yes" for both trigger lines, since
        // 0x200 and 0x400 are both set.
        line.Format("%s: %s\r\n", entry.label, YesNo((m_behaviourFlags & entry.bit) != 0));
        out += line;
    }

    // Written only when the flag is set; there is no "no" line for it.
    if (m_linkFlags & kLinkPopup)
        out += "Popup fullsized image\r\n";

    const char* addressLabel = AddressLabel(m_linkKind);
    // An address kind with an empty address falls through both tests: kind 2 without text is
    // neither kind 1 nor 7, so it ends as "Link to URL: no". A page kind whose page pointer is
    // null ends there too.
    if (addressLabel && HasText(m_linkAddress)) {
        line.Format("%s: %s\r\n", addressLabel, m_linkAddress);
    } else if ((m_linkKind == kLinkKindPage || m_linkKind == kLinkKindPageInWindow) && m_linkPage) {
        const char* pageName = m_linkPage->GetName();
        // With anchor names in use, a page without an anchor gives an empty name rather than
        // falling back to the page's own name.
        if (GetUseAnchorNames()) {
            const CQELAnchor* anchor = m_linkPage->GetAnchor();
            pageName = anchor ? anchor->GetName() : "";
        }
        line.Format("Link to Page: %s\r\n", pageName);
    } else {
        line = "Link to URL: no\r\n";
    }
    out += line;

    // A stored title that is switched off is reported as "no", just like an empty one.
    if (IsLinkTitleOn() && HasText(m_linkTitle))
        line.Format("Link Title: %s\r\n", m_linkTitle);
    else
        line = "Link Title: no\r\n";
    out += line;

    if (HasText(m_linkAttributes))
        line.Format("Other Link Text: %s\r\n", m_linkAttributes);
    else
        line = "Other Link Text: no\r\n";
    out += line;

    line.Format("Access Key: %s\r\n",
                GetAccessKey().IsEmpty() ? "none" : GetAccessKey().GetString());
    out += line;

    AppendRect(out, "Bounding Box", GetSelectionRect(false));
    AppendRect(out, "Object Rectangle", GetPenBoundRect());
    // The two rectangles above are written even without a geometry; these entries read through
    // m_geometry and need the check.
    if (m_geometry) {
        AppendRect(out, "Geometry Rectangle", m_geometry->GetTransformedBoundRect());
        line.Format("Geometry Size. width: %d height: %d \r\n", m_geometry->GetWidth(),
                    m_geometry->GetHeight());
        out += line;
    }

    const CTransformBlock& block = GetLayoutTransform();
    out += FormatC("Object Origin. x:%6.2f  y:%6.2f\r\n", block.orx, block.ory);
    return out;
}

// Returns null before touching the text when the text or one of the three hooks is missing.
// Otherwise the result is whatever getText hands back, not a pointer into the local report, which
// is gone after the return.
const char* CQELObject::WriteDescription(CQELText* text) {
    const SceneContentHooks& hooks = GetSceneContentHooks();
    if (!text || !hooks.setText || !hooks.appendText || !hooks.getText)
        return nullptr;
    // The old content must be cleared first, because the loop below only appends.
    hooks.setText(text, "");
    const CString report = GetDescriptionText();
    // Line by line, as the dialog's text buffer takes whole lines.
    int start = 0;
    while (start < report.GetLength()) {
        int end = report.Find("\r\n", start);
        // The +2 keeps the \r\n with its line and moves past it. For "ab\r\ncd" the first piece is
        // 0 to 4; the next search finds nothing, so the end becomes the length 6 and "cd" is the
        // last piece.
        end = end < 0 ? report.GetLength() : end + 2;
        hooks.appendText(text, report.Mid(start, end - start));
        start = end;
    }
    return hooks.getText(text);
}
