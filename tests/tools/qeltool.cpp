// Looks inside project files: `qeltool dump FILE` prints what a load gives as
// JSON, `qeltool resave IN OUT [--version 224|225]` loads and saves again.
// The exit status is the codec's result, 0 on success.

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/NumberFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A JSON string of 8-bit model text (Windows-1252 as stored).
std::string Quote(const char* text) {
    std::string utf8 = AnsiToUtf8(text ? text : "");
    std::string quoted = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                quoted += escaped;
            } else {
                quoted += char(c);
            }
        }
    }
    return quoted + "\"";
}

class JsonWriter {
public:
    void Open(const char* key, char bracket) {
        Key(key);
        std::printf("%c", bracket);
        m_first = true;
    }
    void Close(char bracket) {
        std::printf("%c", bracket);
        m_first = false;
    }
    void Number(const char* key, long long value) {
        Key(key);
        std::printf("%lld", value);
    }
    void Real(const char* key, double value) {
        Key(key);
        std::printf("%s", FormatC("%.6g", value).GetString());
    }
    void Text(const char* key, const char* value) {
        Key(key);
        std::printf("%s", Quote(value).c_str());
    }
    void Null(const char* key) {
        Key(key);
        std::printf("null");
    }

private:
    void Key(const char* key) {
        if (!m_first)
            std::printf(",");
        m_first = false;
        if (key)
            std::printf("%s:", Quote(key).c_str());
    }
    bool m_first = true;
};

void DumpSettings(JsonWriter& json) {
    json.Open("settings", '{');
    json.Real("pageWidth", CQELMain::s_pageWidth);
    json.Real("pageHeight", CQELMain::s_pageHeight);
    json.Real("pageOriginX", CQELMain::s_pageOriginX);
    json.Real("pageOriginY", CQELMain::s_pageOriginY);
    const RECT& view = CQELMain::GetViewRect();
    json.Number("viewLeft", view.left);
    json.Number("viewTop", view.top);
    json.Number("viewRight", view.right);
    json.Number("viewBottom", view.bottom);
    json.Real("viewScaleX", CQELMain::s_viewScaleX);
    json.Real("viewScaleY", CQELMain::s_viewScaleY);
    json.Real("viewOffsetX", CQELMain::s_viewOffsetX);
    json.Real("viewOffsetY", CQELMain::s_viewOffsetY);
    json.Number("targetWidth", CQELMain::GetDesktopTargetWidth());
    json.Number("targetHeight", CQELMain::GetDesktopTargetHeight());
    json.Number("mobileTargetWidth", CQELMain::GetMobileTargetWidth());
    json.Number("mobileTargetHeight", CQELMain::GetMobileTargetHeight());
    json.Number("userWidth", CQELMain::GetUserWidth());
    json.Number("userHeight", CQELMain::GetUserHeight());
    json.Number("mobileUserWidth", CQELMain::GetMobileUserWidth());
    json.Number("mobileUserHeight", CQELMain::GetMobileUserHeight());
    json.Number("outputFlags", CQELMain::s_outputFlags);
    json.Number("reservedProjectWord", CQELMain::s_reservedProjectWord);
    json.Number("fileFlags", CQELMain::s_fileFlags);
    json.Number("projectNumber", CQELMain::s_projectNumber);
    if (const char* tag = CQELMain::GetProjectTagText())
        json.Text("projectTag", tag);
    else
        json.Null("projectTag");
    json.Number("imageFormat", CQELMain::GetImageFormat());
    json.Number("mobileImageFormat", CQELMain::GetMobileImageFormat());
    json.Number("renderingFactor", CQELMain::s_renderingFactor);
    json.Number("positionMode", CQELMain::s_positionMode);
    json.Number("compression", CQELMain::GetCompression());
    json.Number("mobileCompression", CQELMain::GetMobileCompression());
    json.Number("charsetFlag", CQELMain::GetCharsetFlag());
    json.Text("charsetText", CQELMain::GetCharsetText());
    static const char* const kMediaNames[] = {"mainMediaLabel",     "mainMediaType",       "mobileMediaLabel",
                                              "mobileMediaQuery",   "mainAltMediaQuery",   "mobileAltMediaQuery",
                                              "secondAltMediaQuery"};
    for (int i = 0; i < CQELMain::kMediaStringCount; ++i)
        json.Text(kMediaNames[i], CQELMain::GetMediaString(CQELMain::MediaString(i)));
    json.Text("reservedText1", CQELMain::s_reservedTexts[0]);
    json.Text("reservedText2", CQELMain::s_reservedTexts[1]);
    json.Number("globalFlags", CQELMain::GetGlobalFlags());
    json.Text("defaultFontFace", DefaultTextStyle.GetFace());
    json.Number("defaultFontSize", DefaultTextStyle.size);
    json.Number("viewportTagSwitch", CQELMain::s_viewportTagSwitch);
    json.Text("viewportTagText", CQELMain::s_viewportTagText);
    json.Number("preservedSettingsBytes", static_cast<long long>(CQELMain::s_preservedSettings.size()));
    json.Close('}');
}

template <typename T> int IndexOf(const T* item) { return item ? item->GetRegistryIndex() : -1; }

void DumpRegistries(JsonWriter& json) {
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

    json.Open("images", '[');
    for (int i = 0; i < CImage::GetCount(); ++i) {
        CImage* image = CImage::GetAt(i);
        json.Open(nullptr, '{');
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
        json.Close('}');
    }
    json.Close(']');

    json.Open("behaviours", '[');
    for (int i = 0; i < CQELEvent::GetCount(); ++i) {
        CQELEvent* behaviour = CQELEvent::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", behaviour->GetName());
        json.Number("geometry", IndexOf(behaviour->GetGeometry()));
        json.Number("shading", IndexOf(behaviour->GetAttribute()));
        json.Close('}');
    }
    json.Close(']');

    json.Open("animationPaths", '[');
    for (int i = 0; i < CQELAction::GetCount(); ++i) {
        CQELAction* action = CQELAction::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", action->GetName());
        json.Number("shading", IndexOf(action->GetAttribute()));
        json.Close('}');
    }
    json.Close(']');

    json.Open("geometries", '[');
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", geometry->GetName());
        json.Number("kind", geometry->GetKind());
        json.Close('}');
    }
    json.Close(']');

    json.Open("sounds", '[');
    for (int i = 0; i < CQELSound::GetCount(); ++i) {
        CQELSound* sound = CQELSound::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", sound->GetName());
        json.Text("path", sound->GetPath());
        json.Close('}');
    }
    json.Close(']');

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
        double x = 0, y = 0;
        object->GetPosition(x, y);
        json.Real("x", x);
        json.Real("y", y);
        json.Close('}');
    }
    json.Close(']');

    json.Open("pages", '[');
    for (int i = 0; i < CQELScene::GetCount(); ++i) {
        CQELScene* page = CQELScene::GetAt(i);
        json.Open(nullptr, '{');
        json.Text("name", page->GetName());
        json.Number("orderPosition", page->GetOrderPosition());
        json.Open("objects", '[');
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            int at = position;
            CQELObject* object = page->GetObjectAt(at);
            json.Number(nullptr, IndexOf(object));
        }
        json.Close(']');
        json.Close('}');
    }
    json.Close(']');
}

int Dump(const char* path) {
    int version = 0;
    int result = LoadProjectFile(path, 0, &version);
    JsonWriter json;
    json.Open(nullptr, '{');
    json.Number("result", result);
    json.Number("version", version);
    if (result == 0) {
        DumpSettings(json);
        DumpRegistries(json);
    }
    json.Close('}');
    std::printf("\n");
    return result;
}

int Resave(const char* in, const char* out, int version) {
    int result = LoadProjectFile(in);
    if (result != 0) {
        std::fprintf(stderr, "qeltool: loading %s gives %d\n", in, result);
        return result;
    }
    result = SaveProjectFile(out, version);
    if (result != 0)
        std::fprintf(stderr, "qeltool: saving %s gives %d\n", out, result);
    return result;
}

int Usage() {
    std::fprintf(stderr, "usage: qeltool dump FILE\n       qeltool resave IN OUT [--version 224|225]\n");
    return 64;
}

} // namespace

// Exit statuses hold one byte: a newer-version result (version * 65536 + 3)
// exits with its low byte, 3; the JSON of `dump` carries the whole value.
int ExitStatus(int result) { return result & 0xFF; }

int main(int argc, char** argv) {
    CQELMain first; // the first model object sets the project-wide defaults
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return ExitStatus(Dump(argv[2]));
    if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "resave") == 0) {
        int version = kCurrentFileVersion;
        if (argc == 6) {
            if (std::strcmp(argv[4], "--version") != 0)
                return Usage();
            version = std::atoi(argv[5]);
            if (version != kCurrentFileVersion && version != kPreviousFileVersion)
                return Usage();
        }
        return ExitStatus(Resave(argv[2], argv[3], version));
    }
    return Usage();
}
