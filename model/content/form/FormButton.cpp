/*
 * Implements a single HTML form control whose kind decides its names, size limits, border
 * placement and markup. The kind is set through SetKind on construction and copying, and must be
 * in place before SetSize, whose limits depend on it. WriteHTML serves two passes: one writes the
 * CSS rules, the other the elements, and both build the same ids from the object's and the
 * control's names. GetImageSource supplies the picture address for the markup and may add output
 * files on the way. Item 0 carries the control's name and value; a selection list keeps its
 * options from item 1 on.
 */
#include "model/content/form/FormButton.h"

#include "imaging/Image.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CQELFormButton, CQELForm)

namespace {

// A boolean attribute as the page's markup has it: minimized on an HTML
// page; on an XHTML page, which allows no attribute without a value, with
// its own name as its value.
CString BooleanAttribute(const char* name) {
    CString text;
    // The HTML format uses only the first argument; the surplus one is ignored, so both formats
    // can share the call.
    text.Format(CQELMain::Thread().xhtmlSwitch ? " %s=\"%s\"" : " %s", name, name);
    return text;
}

struct KindNames {
    const char* typeName;
    const char* displayName;
    const char* htmlType;
};

// Indexed by the control kind, so the rows must stay in the order of the kind constants. A kind
// added without a row would leave null names here. WriteHTML writes text areas and selection lists
// as elements of their own, so their last column never reaches an input's type there.
constexpr KindNames kKindNames[CQELFormButton::kKindCount] = {
    {"Form: Button", "Button", "button"},
    {"Form: Submit Button", "Submit", "submit"},
    {"Form: Reset Button", "Reset", "reset"},
    {"Form: Checkbox", "Checkbox", "checkbox"},
    {"Form: Radio Button", "Radio Button", "radio"},
    {"Form: Text Box", "Text Box", "text"},
    {"Form: Text Area", "Text Area", "textarea"},
    {"Form: Password Text", "Password", "password"},
    {"Form: Image", "Image", "image"},
    {"Form: File Upload", "File Upload", "file"},
    {"Form: Selection List", "Selection List", "option"},
};

constexpr const char* kFileScheme = "file://";
// A link whose anchor the object writes (the control shows the hand cursor).
constexpr DWORD kLinkFlagOn = 0x4;
constexpr int kMinCheckSize = 15;
constexpr int kMaxCheckWidth = 2000;
constexpr int kMaxCheckHeight = 20;

// Guards the table lookups below: a kind outside the table, such as the -1 a plain form reports,
// takes the names of a button.
bool IsKnownKind(int32_t kind) {
    return kind >= 0 && kind < CQELFormButton::kKindCount;
}

// The selection mark of an option: empty or "0" leaves it unselected.
bool IsSelectedMark(const CString& mark) {
    // Only the exact text "0" counts as unselected; "00" or a blank character selects the option.
    return !mark.IsEmpty() && mark != "0";
}

} // namespace

// An object outside the text flow gets a surrounding div, ids, a class and CSS rules from
// WriteHTML; one in the flow, or a null object, gets none of these.
bool IsWrapped(const CQELObject* object) {
    return object && !object->IsInFlow();
}

const char* CQELFormButton::GetKindTypeName(int32_t kind) {
    return IsKnownKind(kind) ? kKindNames[kind].typeName : kKindNames[kButton].typeName;
}

const char* CQELFormButton::GetKindDisplayName(int32_t kind) {
    return IsKnownKind(kind) ? kKindNames[kind].displayName : kKindNames[kButton].displayName;
}

const char* CQELFormButton::GetKindHTMLType(int32_t kind) {
    return IsKnownKind(kind) ? kKindNames[kind].htmlType : kKindNames[kButton].htmlType;
}

CQELFormButton::CQELFormButton(int32_t kind, int32_t formElementId) {
    // Taken before this control becomes a radio button itself.
    const CQELForm* lastRadio = kind == kRadio ? FindLastRadioButton() : nullptr;
    // Has to precede SetSize below, which picks its limits by the kind.
    SetKind(kind);
    SetItemValue(0, GetKindDisplayName(kind));
    int width = 100;
    int height = 30;
    switch (kind) {
    case kCheckbox:
    case kRadio:
        width = 60;
        height = 20;
        m_borderStyle = kBorderNone;
        break;
    case kTextBox:
    case kPassword:
        height = 20;
        break;
    case kSelectionList:
        // For a list this flag means a drop-down: WriteHTML then writes neither a size nor a
        // multiple attribute.
        m_readOnly = 1;
        break;
    default:
        break;
    }
    // The label of item 0 becomes the name attribute, and browsers treat radio buttons of one name
    // in a form as one group, so a new button joins the group of the last one.
    if (lastRadio)
        SetItemLabel(0, lastRadio->GetItemLabel(0));
    // Goes through the limits as well: 60 by 20 passes unchanged for a checkbox, while a file
    // upload may come out wider than 100.
    SetSize(width, height);
    m_formElementId = formElementId > 0 ? formElementId : 1;
    m_formType = kTypeControl;
}

// With a null source neither the kind nor the corners are taken over.
CQELFormButton::CQELFormButton(const CQELForm* source) : CQELForm(source) {
    if (source)
        CopyKindAndPoints(*source);
}

// Overwrites a border placement set earlier: outside for an image, inside for the other kinds. An
// image also takes the keep bits of the program-wide formats.
void CQELFormButton::SetKind(int32_t kind) {
    m_controlKind = kind;
    if (kind != kImage) {
        m_borderPlacement = kPlaceInside;
        return;
    }
    m_borderPlacement = kPlaceOutside;
    const DWORD mainKeep = CQELMain::GetImageFormat() & kFormatKeep;
    const DWORD mobileKeep = CQELMain::GetMobileImageFormat() & kFormatKeep;
    // Replaces just the keep bits; the rest of the control's own format word survives.
    m_formatWordMain = (m_formatWordMain & ~kFormatKeep) | mainKeep;
    m_formatWordMobile = (m_formatWordMobile & ~kFormatKeep) | mobileKeep;
}

const char* CQELFormButton::GetTypeName() const {
    return GetKindTypeName(m_controlKind);
}

int CQELFormButton::IsClickControl() const {
    return m_controlKind == kButton || m_controlKind == kCheckbox || m_controlKind == kRadio;
}

// Checkboxes and radio buttons are held to 15..2000 by 15..20, so 100 by 30 becomes 100 by 20 and
// 10 by 10 becomes 15 by 15. A file upload has only a least width, which grows with its font and
// border; other kinds pass unchanged.
void CQELFormButton::SetSize(int width, int height) {
    if (m_controlKind == kCheckbox || m_controlKind == kRadio) {
        width = std::clamp(width, kMinCheckSize, kMaxCheckWidth);
        height = std::clamp(height, kMinCheckSize, kMaxCheckHeight);
    } else if (m_controlKind == kFileUpload) {
        FormFontRecord record;
        GetEffectiveFont(record);
        // The font height is negative when it is given as character height, hence the absolute
        // value. Both borders and two more pixels are added.
        const int least =
            2 * m_strokeWidth + int(kBrowseButtonHeights * std::abs(int(record.font.lfHeight))) + 2;
        width = std::max(width, least);
    }
    CQELForm::SetSize(width, height);
}

// ---- Copies ------------------------------------------------------------------------

CQELFormButton* CQELFormButton::AssignControl(const CQELFormButton& other) {
    CopyControlFrom(other);
    return this;
}

void CQELFormButton::CopyControlFrom(const CQELFormButton& other) {
    CopyBaseValues(other);
    CopyFormValues(other);
    CopyKindAndPoints(other);
    SetKind(other.m_controlKind);
    for (int i = 0; i < GetHandleCount() && i < 2; ++i)
        m_corners[i] = other.m_corners[i];
    // The corners were assigned directly, so the bounds have to follow them.
    RecalcBounds();
}

void CQELFormButton::CopyKindAndPoints(const CQELForm& other) {
    // Asked through the virtual call, as the source may be a plain form; that answers -1, which
    // the name lookups treat as a button.
    SetKind(other.GetSubKind());
    // Capped at 2, the size of the corner array, whatever the handle count says.
    for (int i = 0; i < GetHandleCount() && i < 2; ++i)
        m_corners[i] = other.GetCorner(i);
}

// A null control counts as not different.
BOOL CQELFormButton::ControlDiffers(const CQELFormButton* other) const {
    if (!other)
        return FALSE;
    return FormDiffers(other) || m_controlKind != other->m_controlKind;
}

// ---- Publishing ---------------------------------------------------------------------

BOOL CQELFormButton::GetImageSource(CQELObject* object, const char* outputFolder, DWORD,
                                    DWORD outputFlags, CString& address) {
    // Other kinds and an image control without a picture leave the address untouched, and the
    // caller then writes no src attribute. Otherwise the first route that fits wins: a rendered
    // picture, a gathered file, a relative path, a file address.
    if (m_controlKind != kImage || !m_image)
        return FALSE;
    const char* path = m_image->GetPath();
    if (!outputFolder)
        outputFolder = "";
    if (object && object->NeedsHighRender()) {
        // The picture is rendered with the object's transform and effects;
        // the border stays out of it, as the page draws that around the
        // element.
        const int32_t savedWidth = GetStrokeWidth();
        // Changes the control itself for the time of the export, so each path from here must reach
        // the restoring call below, also when no paths could be made.
        SetStrokeWidth(0);
        CPublishPath record(object, kOutputKindForm, 0, outputFolder, nullptr, nullptr);
        const bool pathsMade = MakeImagePaths(record) != FALSE && record.m_fileName[0];
        if (pathsMade) {
            ImageExportOptions options;
            GetImageSaveOptions(&options);
            object->ExportImage(record.m_localPath, options);
            address = record.m_relativeAddress;
            AddOutputFile(GetPublishingProfile(), record.m_localPath, kOutputKindForm, 0, nullptr,
                          0);
        }
        SetStrokeWidth(savedWidth);
        return pathsMade ? TRUE : FALSE;
    }
    // Publishes the image's own file, not a rendering: the record is given the image's file name
    // before the paths are made from it.
    if (outputFlags & kOutputGatherFiles) {
        CPublishPath record(nullptr, kOutputKindForm, 0, outputFolder, nullptr, nullptr);
        const char* fileName = m_image->GetFileName();
        std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s", fileName ? fileName : "");
        if (!MakeImagePaths(record))
            return FALSE;
        AddSharedOutputFile(m_image->PublishedMark(), GetPublishingProfile(), path,
                            kOutputKindForm);
        address = record.m_relativeAddress;
        return TRUE;
    }
    if (outputFlags & kOutputRelativeAddresses) {
        char relative[MAX_PATH];
        MakeRelativePath(outputFolder, path ? path : "", relative, TRUE, FALSE);
        address = relative;
        return TRUE;
    }
    address = CString(kFileScheme) + BackslashesToSlashes(path);
    return TRUE;
}

// Returns 0 only without an object; a missing context or file gives 1 with nothing written, the
// same as success.
int CQELFormButton::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    CQELObject* object = args.m_object;
    if (!object)
        return 0;
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 1;
    const bool wrapped = IsWrapped(object);

    // This pass ends before the markup. Position, stacking, overflow and box go to the object's
    // rule; font, border, background and cursor go to the control's rule, which fills the object's
    // box. An object in the flow writes no rule.
    if (optionWord & kOptionStyleSheetPass) {
        CString objectCss;
        object->WritePositionCSS(objectCss);
        object->WriteZIndexCSS(objectCss, args.m_value);
        object->WriteOverflowCSS(objectCss, kKindForm);
        object->WriteBoxCSS(objectCss, args.m_rect);
        CString controlCss;
        GetOwnFontCSS(controlCss);
        AppendBorderCSS(controlCss, args.m_rect);
        object->WriteBackgroundCSS(controlCss, context);
        if (object->GetLinkFlags() & kLinkFlagOn)
            controlCss += "  cursor:pointer;\n";
        if (wrapped) {
            WriteOutputFormat(file, "#O%s {\n%s}\n", EscapeCssName(object->GetName()),
                              objectCss.GetString());
            WriteOutputFormat(file, "#G%s {\n  width: 100%%;\n  height: 100%%;\n%s}\n",
                              EscapeCssName(GetName()), controlCss.GetString());
        }
        return 1;
    }

    CString objectId;
    CString controlId;
    CString classAttribute;
    // The prefixes O and G and the names must match the selectors of the style-sheet pass, or the
    // rules lose their elements. A control without a holder class name falls back to the class
    // dfltf.
    if (wrapped) {
        objectId.Format(" id=\"O%s\"", EscapeAttribute(object->GetName()).GetString());
        controlId.Format(" id=\"G%s\"", EscapeAttribute(GetName()).GetString());
        CString className;
        if (!GetHolderClassName(className))
            className = "dfltf";
        classAttribute.Format(" class=\"%s\"", EscapeAttribute(className).GetString());
    }
    CString name;
    name.Format(" name=\"%s\"", AttributeLabel(0).GetString());
    // Keeps the text alive, since the pointer below refers into it until the last write.
    const CString disabledText = m_disabled ? BooleanAttribute("disabled") : CString();
    const char* disabled = disabledText.GetString();
    // These two stay changeable because the branches below rework them: a list reuses the checked
    // text for multiple or size, and an input may drop readonly.
    CString readOnly = m_readOnly ? BooleanAttribute("readonly") : CString();
    CString checked = m_checked ? BooleanAttribute("checked") : CString();
    CString source;
    CString address;
    if (GetImageSource(object, outputFolder, optionWord, outputFlags, address))
        source.Format(" src=\"%s\"", EscapeAttribute(address).GetString());
    // Inserted into the tag as it stands, with only a space before it.
    CString code;
    if (!GetControlText().IsEmpty())
        code.Format(" %s", GetControlText().GetString());
    CString link;
    object->MakeLinkEventAttributes(link, context);
    const char* style = "";

    if (wrapped)
        WriteOutputFormat(file, "<div%s%s>", objectId.GetString(), object->GetCode().GetString());
    if (m_controlKind == kTextArea) {
        CString text = GetItemValueEscaped(0, m_convertChars);
        text.Replace("\r\n", "\n");
        // One row and one column merely satisfy HTML 4, which requires both attributes; the
        // control's CSS rule gives the real size.
        const char* rows = wrapped ? " rows=\"1\" cols=\"1\"" : "";
        // The line break after the opening tag is dropped by HTML parsers, so a text that itself
        // begins with an empty line keeps it.
        WriteOutputFormat(file, "<textarea%s%s%s%s%s%s%s%s%s%s>\n%s</textarea>\n",
                          controlId.GetString(), classAttribute.GetString(), name.GetString(), rows,
                          checked.GetString(), disabled, readOnly.GetString(), link.GetString(),
                          code.GetString(), style, text.GetString());
    } else if (m_controlKind == kSelectionList) {
        // Equals the number of options, since item 0 belongs to the list itself.
        const int count = GetLastItemIndex();
        // For an open list the checked flag means multiple selection. Without it the size is the
        // option count but at least 2, because browsers show size 1 as a drop-down: one option
        // gives 2, five give 5.
        if (!m_readOnly) {
            if (m_checked)
                checked = BooleanAttribute("multiple");
            else
                checked.Format(" size=\"%d\"", std::max(count, 2));
        }
        WriteOutputFormat(file, "<select%s%s%s%s%s%s%s%s>\n", controlId.GetString(),
                          classAttribute.GetString(), name.GetString(), checked.GetString(),
                          disabled, link.GetString(), code.GetString(), style);
        // HTML 4 requires at least one option in a list, so an empty one gets a blank entry.
        if (count < 1)
            WriteOutput(file, "<option value=\"\"></option>\n");
        for (int i = 1; i <= count; ++i) {
            // An option's item text is its selection mark, not something shown.
            const CString selected =
                IsSelectedMark(GetItemText(i)) ? BooleanAttribute("selected") : CString();
            // An option without a value attribute submits its label, so an empty value is left
            // out.
            CString value;
            if (!GetItemValue(i).IsEmpty())
                value.Format(" value=\"%s\"", AttributeValue(i).GetString());
            WriteOutputFormat(file, "<option%s%s> %s</option>\n", selected.GetString(),
                              value.GetString(),
                              GetItemLabelEscaped(i, m_convertChars).GetString());
        }
        WriteOutput(file, "</select>\n");
    } else {
        // Relies on the three buttons, the checkbox and the radio button preceding the text kinds;
        // HTML gives readonly no effect on these or on image inputs.
        if (m_controlKind <= kRadio || m_controlKind == kImage)
            readOnly.Empty();
        WriteOutputFormat(file, "<input type=\"%s\"%s%s%s value=\"%s\"%s%s%s%s%s%s%s%s\n",
                          GetKindHTMLType(m_controlKind), controlId.GetString(),
                          classAttribute.GetString(), name.GetString(),
                          AttributeValue(0).GetString(), checked.GetString(), disabled,
                          readOnly.GetString(), source.GetString(), link.GetString(),
                          code.GetString(), style, CQELMain::GetTagEnd());
    }
    // Closes the div opened above under the same condition.
    if (wrapped)
        WriteOutput(file, "</div>");
    return 1;
}
