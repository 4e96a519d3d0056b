/*
 * Writes the loaded project as one JSON object, either into a string or in blocks to a file. Both
 * public writers hand a JsonWriter to the same DumpProject, so the two roads give the same text.
 * The project is not an argument: the functions read the model's global registries and CQELMain's
 * settings, so the load must be finished before a dump starts and the model must stay unchanged
 * until it ends. Items refer to one another by registry position, and the arrays are written in
 * registry order, so such a number is also the place of the item in its array.
 */
#include "tools/qeltool/ProjectDump.h"

#include "tools/qeltool/GeometryDump.h"
#include "tools/qeltool/JsonWriter.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "platform/base/CodePage.h"
#include "platform/base/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The registry position a reference names; -1 for none.
template <typename T> int IndexOf(const T* item) {
    // Position 0 is a real element, so a missing reference needs a number outside the range.
    return item ? item->GetRegistryIndex() : -1;
}

// Lowercase hex digits, two a byte.
std::string Hex(const std::vector<BYTE>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (BYTE byte : bytes) {
        // The high half goes first and a small byte keeps its leading zero: 0xAF gives "af" and
        // 0x05 gives "05".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

// One state's conditions, time (hundredths), objects, value and key.
void DumpCondition(JsonWriter& json, const char* key, const CQELEvent::Condition& condition) {
    json.Open(key, '{');
    json.Number("flags", condition.conditions);
    json.Number("time", condition.time);
    json.Number("enterObject", IndexOf(condition.enterObject));
    json.Number("leaveObject", IndexOf(condition.leaveObject));
    // The cast fixes the reading as signed 32 bits, so a value with all 32 bits set is dumped as
    // -1.
    json.Number("value", int32_t(condition.value));
    // A plain char may be signed. Going through unsigned char keeps a key above 127 positive: the
    // byte 0xE4 is dumped as 228, not -28.
    json.Number("key", static_cast<unsigned char>(condition.key));
    json.Close('}');
}

// The face and the thirteen integers, in the order of the style's record.
void DumpFontStyle(JsonWriter& json, const char* key, const CFontStyle& style) {
    // The caller supplies the key, so the style becomes a nested object and its short names, such
    // as "size" and "color", cannot clash with the keys around it.
    json.Open(key, '{');
    json.Text("face", style.GetFace());
    json.Number("charSet", style.charSet);
    json.Number("codePage", style.codePage);
    json.Number("pitchAndFamily", style.pitchAndFamily);
    json.Number("size", style.size);
    json.Number("baseSize", style.baseSize);
    json.Number("bold", style.bold);
    json.Number("underline", style.underline);
    json.Number("italic", style.italic);
    json.Number("strikeOut", style.strikeOut);
    json.Number("alignment", style.alignment);
    json.Number("color", style.color);
    json.Number("hidden", style.hidden);
    json.Number("scaleWords", style.scaleWords);
    json.Close('}');
}

// Everything here comes from global state instead of from an argument, so the values are those in
// force at the moment of the dump.
void DumpSettings(JsonWriter& json) {
    json.Open("settings", '{');
    json.Real("pageWidth", CQELMain::Thread().pageWidth);
    json.Real("pageHeight", CQELMain::Thread().pageHeight);
    json.Real("pageOriginX", CQELMain::Thread().pageOriginX);
    json.Real("pageOriginY", CQELMain::Thread().pageOriginY);
    const RECT& view = CQELMain::GetViewRect();
    json.Number("viewLeft", view.left);
    json.Number("viewTop", view.top);
    json.Number("viewRight", view.right);
    json.Number("viewBottom", view.bottom);
    json.Real("viewScaleX", CQELMain::Thread().viewScaleX);
    json.Real("viewScaleY", CQELMain::Thread().viewScaleY);
    json.Real("viewOffsetX", CQELMain::Thread().viewOffsetX);
    json.Real("viewOffsetY", CQELMain::Thread().viewOffsetY);
    // The size has a getter of its own and is not worked out from the four edges above, so the
    // dump shows it if the two ever disagree.
    const SIZE viewSize = CQELMain::GetViewSize();
    json.Number("viewWidth", viewSize.cx);
    json.Number("viewHeight", viewSize.cy);
    // Desktop and mobile values are asked for by name, not through the current target, so both are
    // in the dump whichever layout is active.
    json.Number("targetWidth", CQELMain::GetDesktopTargetWidth());
    json.Number("targetHeight", CQELMain::GetDesktopTargetHeight());
    json.Number("mobileTargetWidth", CQELMain::GetMobileTargetWidth());
    json.Number("mobileTargetHeight", CQELMain::GetMobileTargetHeight());
    json.Number("userWidth", CQELMain::GetUserWidth());
    json.Number("userHeight", CQELMain::GetUserHeight());
    json.Number("mobileUserWidth", CQELMain::GetMobileUserWidth());
    json.Number("mobileUserHeight", CQELMain::GetMobileUserHeight());
    json.Number("outputFlags", CQELMain::GetOutputFlags());
    json.Number("reservedProjectWord", CQELMain::GetReservedProjectWord());
    json.Number("fileFlags", CQELMain::GetFileFlags());
    json.Number("altPositionFlag", CQELMain::GetAltPositionFlag());
    json.Number("projectNumber", CQELMain::GetProjectNumber());
    json.Text("projectTag", CQELMain::GetProjectTagText());
    json.Number("imageFormat", CQELMain::GetImageFormat());
    json.Number("mobileImageFormat", CQELMain::GetMobileImageFormat());
    json.Number("renderingFactor", CQELMain::GetRenderingFactor());
    json.Number("positionMode", CQELMain::GetPositionMode());
    json.Number("compression", CQELMain::GetCompression());
    json.Number("mobileCompression", CQELMain::GetMobileCompression());
    json.Number("charsetFlag", CQELMain::GetCharsetFlag());
    json.Text("charsetText", CQELMain::GetCharsetText());
    // Indexed by CQELMain::MediaString, so the names must stand in the order of that enumeration.
    // A new media string needs a name here too, or the loop below would read past the end of the
    // table.
    static const char* const kMediaNames[] = {
        "mainMediaLabel",    "mainMediaType",       "mobileMediaLabel",   "mobileMediaQuery",
        "mainAltMediaQuery", "mobileAltMediaQuery", "secondAltMediaQuery"};
    for (int i = 0; i < CQELMain::kMediaStringCount; ++i)
        json.Text(kMediaNames[i], CQELMain::GetMediaString(CQELMain::MediaString(i)));
    json.Text("reservedText1", CQELMain::GetReservedText(0));
    json.Text("reservedText2", CQELMain::GetReservedText(1));
    json.Number("globalFlags", CQELMain::GetGlobalFlags());
    // These two come from the global DefaultTextStyle, while the nested style after them is
    // CQELMain's own default. They are separate sources and may differ.
    json.Text("defaultFontFace", DefaultTextStyle.GetFace());
    json.Number("defaultFontSize", DefaultTextStyle.size);
    DumpFontStyle(json, "defaultFontStyle", CQELMain::GetDefaultFontStyle());
    json.Number("viewportTagSwitch", CQELMain::GetViewportTagSwitch());
    json.Text("viewportTagText", CQELMain::GetViewportTagText());
    // The count is in bytes, while the text below has two digits for each: 3 bytes give a count of
    // 3 and 6 digits.
    json.Number("preservedSettingsBytes",
                static_cast<long long>(CQELMain::GetPreservedSettings().size()));
    // The temporary string lives until the end of the statement, long enough for Text to copy it
    // into the writer's buffer.
    json.Text("preservedSettings", Hex(CQELMain::GetPreservedSettings()).c_str());
    json.Close('}');
}

// These are the lengths of the arrays that DumpComponents and DumpObjectsAndPages write, element 0
// included. They are dumped even when the contents are left out, so a short dump still shows the
// size of the project.
void DumpCounts(JsonWriter& json) {
    json.Open("counts", '{');
    json.Number("images", CImage::GetCount());
    json.Number("shadings", CQELAttribute::GetCount());
    json.Number("behaviours", CQELEvent::GetCount());
    json.Number("animationPaths", CQELAction::GetCount());
    json.Number("geometries", CQELGeometry::GetCount());
    json.Number("sounds", CQELSound::GetCount());
    json.Number("objects", CQELObject::GetCount());
    json.Number("pages", CQELScene::GetCount());
    json.Number("linkTargets", CQELAnchor::GetCount());
    json.Close('}');
}

// Each loop starts at element 0 and writes one entry for each position. Leaving an entry out would
// shift the ones after it, and the numbers that refer to them would then name the wrong items.
void DumpComponents(JsonWriter& json) {
    json.Open("images", '[');
    for (int i = 0; i < CImage::GetCount(); ++i) {
        CImage* image = CImage::GetAt(i);
        // An array element has no key: a null key makes the writer put the bracket alone, after a
        // comma where one is due.
        json.Open(nullptr, '{');
        // An empty slot still gets an entry, with an empty path, so that the images after it keep
        // their positions.
        json.Text("path", image ? image->GetPath() : "");
        json.Close('}');
    }
    json.Close(']');

    json.Open("shadings", '[');
    for (int i = 0; i < CQELAttribute::GetCount(); ++i) {
        CQELAttribute* shading = CQELAttribute::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", shading->GetName());
        json.Number("kind", shading->GetKind());
        json.Number("stops", shading->GetStopCount());
        json.Number("flags", shading->GetFlags());
        json.Open("colors", '[');
        // The loop goes by the size of the colour array, not by the "stops" number above, so the
        // two lengths need not match. The points below use the same bound, which pairs each point
        // with the colour at the same index.
        for (int stop = 0; stop < shading->GetColorArraySize(); ++stop)
            json.Number(nullptr, shading->GetColor(stop));
        json.Close(']');
        json.Open("points", '[');
        for (int stop = 0; stop < shading->GetColorArraySize(); ++stop) {
            const POINT point = shading->GetPoint(stop);
            // Each point is an array of its own: (0, 0) and (10, 20) give [[0,0],[10,20]]. The
            // pages' background points are written flat instead.
            json.Open(nullptr, '[');
            json.Number(nullptr, point.x);
            json.Number(nullptr, point.y);
            json.Close(']');
        }
        json.Close(']');
        json.Number("texture", IndexOf(shading->GetImage()));
        json.Close('}');
    }
    json.Close(']');

    json.Open("behaviours", '[');
    for (int i = 0; i < CQELEvent::GetCount(); ++i) {
        CQELEvent* behaviour = CQELEvent::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", behaviour->GetName());
        json.Number("trigger", behaviour->GetTriggerConditions());
        // Trigger and reset have the same shape, so one function writes both and a reader can
        // parse them alike.
        DumpCondition(json, "triggerCondition", behaviour->GetTrigger());
        DumpCondition(json, "resetCondition", behaviour->GetReset());
        json.Number("triggeredActions", behaviour->GetTriggeredActions());
        json.Number("resetActions", behaviour->GetResetActions());
        json.Number("triggeredTriggerObject", IndexOf(behaviour->GetTriggeredTriggerObject()));
        json.Number("triggeredResetObject", IndexOf(behaviour->GetTriggeredResetObject()));
        json.Number("resetTriggerObject", IndexOf(behaviour->GetResetTriggerObject()));
        json.Number("resetResetObject", IndexOf(behaviour->GetResetResetObject()));
        json.Number("sendResultObject",
                    IndexOf(behaviour->GetFurtherObject(CQELEvent::kSendResultObject)));
        json.Number("getValueObject",
                    IndexOf(behaviour->GetFurtherObject(CQELEvent::kGetValueObject)));
        json.Number("sendResultOperator", behaviour->GetParameter(CQELEvent::kSendResultOperator));
        json.Number("getValueOperator", behaviour->GetParameter(CQELEvent::kGetValueOperator));
        json.Number("applyOperator", behaviour->GetParameter(CQELEvent::kApplyOperator));
        json.Number("applyOperand", behaviour->GetParameter(CQELEvent::kApplyOperand));
        // A missing text is written as "", where Text alone would give null, so the dump does not
        // tell a missing link text from an empty one.
        json.Text("linkText", behaviour->GetLinkText() ? behaviour->GetLinkText() : "");
        json.Number("geometry", IndexOf(behaviour->GetGeometry()));
        json.Number("shading", IndexOf(behaviour->GetAttribute()));
        json.Number("animationPath", IndexOf(behaviour->GetAction()));
        // Only the position is written, not the chained item itself, so a chain that leads back to
        // its start cannot make the dump endless.
        json.Number("chain", IndexOf(behaviour->GetChain()));
        json.Number("pageLink", IndexOf(behaviour->GetPageLink()));
        json.Open("targets", '[');
        // A target that is null is written as -1 instead of being skipped, so the array's length
        // stays equal to GetTargetCount.
        for (int target = 0; target < behaviour->GetTargetCount(); ++target)
            json.Number(nullptr, IndexOf(behaviour->GetTarget(target)));
        json.Close(']');
        json.Close('}');
    }
    json.Close(']');

    json.Open("animationPaths", '[');
    for (int i = 0; i < CQELAction::GetCount(); ++i) {
        CQELAction* action = CQELAction::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", action->GetName());
        json.Number("shading", IndexOf(action->GetAttribute()));
        json.Number("motionFlags", action->GetMotionFlags());
        json.Number("timingFlags", action->GetTimingFlags());
        json.Number("speed", action->GetSpeed());
        json.Number("delay", action->GetDelay());
        json.Number("repeatCount", action->GetRepeatCount());
        json.Real("offset", action->GetOffset());
        json.Real("rotation", action->GetRotation());
        json.Real("scaling", action->GetScaling());
        json.Real("shadingAmount", action->GetShadingAmount());
        json.Number("duration", action->GetPathTime());
        json.Number("pathObject", IndexOf(action->GetObject()));
        // The numbers under this key are places in the "geometries" array, not in "images",
        // because the slots hold geometries. The array has kGeometrySlots entries for each path,
        // with -1 for an empty slot.
        json.Open("images", '[');
        for (int slot = 0; slot < CQELAction::kGeometrySlots; ++slot)
            json.Number(nullptr, IndexOf(action->GetGeometry(slot)));
        json.Close(']');
        json.Close('}');
    }
    json.Close(']');

    json.Open("geometries", '[');
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        const RECT& box = geometry->GetBoundRect();
        json.Open(nullptr, '{');
        json.Text("name", geometry->GetName());
        json.Number("kind", geometry->GetKind());
        json.Number("left", box.left);
        json.Number("top", box.top);
        json.Number("right", box.right);
        json.Number("bottom", box.bottom);
        json.Number("strokeWidth", geometry->GetStrokeWidth());
        json.Number("strokeColor", geometry->GetStrokeColor());
        // Yes-or-no values go through Number, so a reader finds a number here and not JSON's true
        // or false. The pages' "master" is written the same way.
        json.Number("open", geometry->IsOpen());
        // The picture the site gets for it, per output media. Element 0 is
        // never saved: a read project makes it afresh with the project's
        // picture settings of the moment, so it has none of its own.
        if (i > 0) {
            // A reader must expect this key to be missing from the first geometry.
            json.Open("rendering", '{');
            // The argument picks the output: false for the main one, true for the mobile one. The
            // same holds for GetMediaOption below.
            json.Number("formatWord", geometry->GetFormatWord(false));
            json.Number("formatWordMobile", geometry->GetFormatWord(true));
            json.Number("quality", geometry->GetMainQuality());
            json.Number("mediaOption", geometry->GetMediaOption(false));
            json.Number("mediaOptionMobile", geometry->GetMediaOption(true));
            json.Text("extraImageAttributes", geometry->GetExtraImageAttributes());
            json.Number("brightnessLevels", geometry->GetBrightnessLevels());
            json.Number("contrastLevels", geometry->GetContrastLevels());
            json.Number("enhancementFlags", geometry->GetEnhancementFlags());
            json.Close('}');
        }
        // Adds its keys to the geometry's object while that is still open, so it has to come
        // before Close, and its names must not repeat the ones used above.
        DumpGeometryFields(json, *geometry);
        json.Close('}');
    }
    json.Close(']');

    json.Open("sounds", '[');
    for (int i = 0; i < CQELSound::GetCount(); ++i) {
        CQELSound* sound = CQELSound::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", sound->GetName());
        json.Text("path", sound->GetPath());
        json.Number("plays", sound->GetRepeatPlays());
        json.Close('}');
    }
    json.Close(']');
}

// Objects come before pages, and both may name items that appear later in the text, so a reader
// should parse the whole dump before following the numbers.
void DumpObjectsAndPages(JsonWriter& json) {
    json.Open("objects", '[');
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", object->GetName());
        json.Number("geometry", IndexOf(object->GetGeometry()));
        json.Number("shading", IndexOf(object->GetAttribute()));
        json.Number("sound", IndexOf(object->GetSound()));
        json.Number("behaviour", IndexOf(object->GetEvent()));
        json.Number("animationPath", IndexOf(object->GetAction()));
        json.Number("behaviourFlags", object->GetBehaviourFlags());
        json.Number("referencedObject", IndexOf(object->GetReferencedObject()));
        // This number and the next two, like "referencedObject" above, are places in the array
        // being written. They may point forwards as well as back.
        json.Number("group", IndexOf(object->GetEnclosingGroup()));
        json.Number("attachedTo", IndexOf(object->GetAttachedTo()));
        json.Number("follower", IndexOf(object->GetFollower()));
        json.Number("linkPage", IndexOf(object->GetLinkPage()));
        json.Text("link", object->GetLink());
        json.Text("linkTitle", object->GetLinkTitle());
        json.Number("linkKind", object->GetLinkKind());
        json.Number("linkFlags", object->GetLinkFlags());
        json.Number("outputFlags", object->GetOutputFlags());
        json.Text("linkAttributes", object->GetLinkAttributes());
        json.Text("accessKey", object->GetAccessKey());
        json.Number("imageNamingFlags", object->GetImageNamingFlags());
        json.Number("placementFlags", object->GetPlacementFlags());
        json.Number("lock", object->GetLock());
        json.Number("antiAliasing", object->GetAntiAliasing());
        json.Number("reRender", object->GetReRender());
        json.Number("initialValue", object->GetInitialValue());
        json.Text("code", object->GetCode());
        double x = 0, y = 0;
        // GetPosition returns the place through its two reference arguments, so x and y must be
        // declared beforehand.
        object->GetPosition(x, y);
        json.Real("x", x);
        json.Real("y", y);
        // std::as_const makes this a call on a const object, so the dump asks only for read access
        // to the transform.
        const CTransformBlock& transform = std::as_const(*object).GetLayoutTransform();
        json.Real("scaleX", transform.scx);
        json.Real("scaleY", transform.scy);
        json.Real("rotation", transform.rot);
        // Both layouts' places, whichever one is current.
        for (const auto& [name, block] :
             {std::pair<const char*, const CTransformBlock*>{"desktopBlock",
                                                             &object->GetDesktopBlock()},
              {"mobileBlock", &std::as_const(*object).GetMobileBlock()}}) {
            // Both blocks have the same five keys, so desktop and mobile can be compared field by
            // field. The place, scale and rotation written directly in the object come from its
            // position and layout transform instead.
            json.Open(name, '{');
            json.Real("x", block->pox);
            json.Real("y", block->poy);
            json.Real("scaleX", block->scx);
            json.Real("scaleY", block->scy);
            json.Real("rotation", block->rot);
            json.Close('}');
        }
        json.Close('}');
    }
    json.Close(']');

    json.Open("pages", '[');
    for (int i = 0; i < CQELScene::GetCount(); ++i) {
        CQELScene* page = CQELScene::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", page->GetName());
        json.Text("title", page->GetTitle());
        // The array runs in registry order, so a page's place in the page order has to be read
        // from this number and not from its index.
        json.Number("orderPosition", page->GetOrderPosition());
        json.Number("master", page->IsMaster());
        json.Number("pageFlags", page->GetPageFlags());
        json.Number("backgroundKind", page->GetBackgroundKind());
        json.Number("backgroundImage", IndexOf(page->GetBackgroundImage()));
        json.Number("tilingFlags", page->GetTilingFlags());
        json.Open("backgroundColors", '[');
        // The page gives no count here: the loop goes on until GetGradientColor returns null, so
        // that getter must return null past its last entry. The points below end in the same way.
        for (int entry = 0; const COLORREF* colour = page->GetGradientColor(entry); ++entry)
            json.Number(nullptr, *colour);
        json.Close(']');
        json.Open("backgroundPoints", '[');
        for (int entry = 0; const POINT* point = page->GetGradientPoint(entry); ++entry) {
            // The coordinates follow one another in a single flat array: (0, 0) and (10, 20) give
            // [0,0,10,20], so a reader has to take them two at a time.
            json.Number(nullptr, point->x);
            json.Number(nullptr, point->y);
        }
        json.Close(']');
        json.Number("refreshTarget", IndexOf(page->GetRefreshTarget()));
        json.Open("objects", '[');
        // Starts at 1, so position 0 is not dumped: a used count of 4 writes the objects at 1, 2
        // and 3. An index in this array is therefore one less than the position on the page.
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            // The call gets a copy of the counter, so the loop goes on from its own position
            // whatever GetObjectAt does with its argument.
            int at = position;
            json.Number(nullptr, IndexOf(page->GetObjectAt(at)));
        }
        json.Close(']');
        json.Close('}');
    }
    json.Close(']');

    // Last of the arrays, and its length is the "linkTargets" number in the counts.
    json.Open("linkTargets", '[');
    for (int i = 0; i < CQELAnchor::GetCount(); ++i) {
        CQELAnchor* anchor = CQELAnchor::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", anchor->GetName());
        json.Text("url", anchor->GetURL());
        json.Number("kind", anchor->GetKind());
        json.Close('}');
    }
    json.Close(']');
}

} // namespace

// For a file that is too new, the result packs two numbers: the code in the low 16 bits and the
// file's version above them. A result of (12 << 16) | kResultNewerVersion therefore reports 12,
// whatever version was passed in. If the upper half holds 0, the passed version is reported
// instead.
int ReportedFileVersion(int result, int version) {
    if ((result & 0xFFFF) == kResultNewerVersion && (result >> 16) > 0)
        return result >> 16;
    if (result == kResultWrongFormat)
        return 0; // not a project file: it has no version
    return version;
}

namespace {

// The one road both public writers take, so a change to the dump's layout belongs here and reaches
// the string and the file alike.
void DumpProject(JsonWriter& json, int result, int version, ProjectDumpParts parts) {
    json.Open(nullptr, '{');
    json.Number("result", result);
    json.Number("version", ReportedFileVersion(result, version));
    // Any other result ends the object after "version", so a reader must look at "result" before
    // it expects the remaining keys.
    if (result == kResultOk) {
        if (parts.settings)
            DumpSettings(json);
        DumpCounts(json);
        if (parts.contents) {
            DumpComponents(json);
            DumpObjectsAndPages(json);
        }
    }
    json.Close('}');
}

} // namespace

std::string DumpProjectJson(int result, int version, ProjectDumpParts parts) {
    // Without a file the writer never passes anything on, so the whole text stays in memory until
    // Take moves it out. WriteProjectJson suits large projects better.
    JsonWriter json;
    DumpProject(json, result, version, parts);
    return json.Take();
}

// The file stays the caller's and is not closed here. Blocks go out when a bracket closes with at
// least blockSize bytes waiting, so their lengths vary.
bool WriteProjectJson(FILE* file, int result, int version, ProjectDumpParts parts,
                      size_t blockSize) {
    JsonWriter json(file, blockSize);
    DumpProject(json, result, version, parts);
    // Writes the remainder, which may be the whole dump if it is small. The writer remembers a
    // failed block, so false also covers an earlier write. The bytes may still sit in the stream's
    // buffer, so the caller's own flush or close can fail after a true.
    return json.Flush();
}
