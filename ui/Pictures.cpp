/*
 * Turns a picture name and a pixel size into wxWidgets bitmaps, bundles and icons. A request goes
 * first to the table of built-in SVGs and, if the name isn't there, to the desktop's icon theme;
 * the result passes through one wxImage pipeline that fixes size, transparency and colour. Menu
 * bundles are built on top of that single-size path and put off the larger sizes until they are
 * needed. The application's icons skip the pipeline and are drawn straight from the SVG. Failure
 * travels as an invalid image, bitmap or empty bundle, so callers test IsOk().
 */
#include "ui/Pictures.h"

#include "ui/OwnPictures.h"

#include <wx/artprov.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstring>
#include <string>

namespace {

constexpr int kMenuSizes[] = {16, 24, 32};
constexpr int kApplicationIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// A linear, case-sensitive search where the first match wins. A null name fails the loop condition
// at once and gives nullptr.
const OwnPicture* FindOwnPicture(const char* name) {
    for (int i = 0; name && i < kOwnPictureCount; ++i) {
        if (std::strcmp(kOwnPictures[i].name, name) == 0)
            return &kOwnPictures[i];
    }
    return nullptr;
}

// The bundle's own size is the one asked for, so the bitmap comes at scale
// 1: a device context draws it at its size in pixels.
wxImage DrawOwnPicture(const OwnPicture& picture, int size) {
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(picture.svg, wxSize(size, size));
    const wxBitmap bitmap = bundle.GetBitmap(wxSize(size, size));
    return bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
}

wxImage ThemeIcon(const wxString& name, int size) {
    const wxBitmap bitmap = wxArtProvider::GetBitmap(name, wxART_TOOLBAR, wxSize(size, size));
    return bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
}

// Overwrites the RGB bytes only, three per pixel (pixel 2 is bytes 6 to 8). The shape survives
// because wxImage keeps alpha in a separate array, so the image must have its alpha before this
// runs.
void TakeTextColour(wxImage& image) {
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    unsigned char* pixels = image.GetData();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i) {
        pixels[3 * i] = text.Red();
        pixels[3 * i + 1] = text.Green();
        pixels[3 * i + 2] = text.Blue();
    }
}

wxImage LoadPictureImage(const char* name, int size) {
    if (!name || !*name || size <= 0)
        return wxImage();
    wxImage image;
    bool singleColour = true;
    if (const OwnPicture* own = FindOwnPicture(name)) {
        image = DrawOwnPicture(*own, size);
        // The application picture is the one built-in picture that keeps its own colours.
        singleColour = std::strcmp(name, kApplicationPicture) != 0;
    } else {
        const wxString themeName = wxString::FromUTF8(name);
        image = ThemeIcon(themeName + "-symbolic", size);
        if (!image.IsOk()) {
            // The theme's ordinary icon may have many colours, and painting it in the text colour
            // would leave a flat silhouette.
            image = ThemeIcon(themeName, size);
            singleColour = false;
        }
    }
    if (!image.IsOk())
        return image;
    // The theme may answer with another size than the one asked for.
    if (image.GetWidth() != size || image.GetHeight() != size)
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    // This also turns a mask into alpha, which has to happen before recolouring: afterwards no
    // pixel could be told apart by its mask colour.
    if (!image.HasAlpha())
        image.InitAlpha();
    if (singleColour)
        TakeTextColour(image);
    return image;
}

} // namespace

wxBitmap LoadPicture(const char* name, int size) {
    const wxImage image = LoadPictureImage(name, size);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxBitmapBundle LoadPictureBundleAtEverySize(const char* name) {
    wxVector<wxBitmap> bitmaps;
    for (int size : kMenuSizes) {
        const wxBitmap bitmap = LoadPicture(name, size);
        // A size that can't be loaded is left out, so the bundle may hold fewer sizes than
        // kMenuSizes, or none.
        if (bitmap.IsOk())
            bitmaps.push_back(bitmap);
    }
    return bitmaps.empty() ? wxBitmapBundle() : wxBitmapBundle::FromBitmaps(bitmaps);
}

namespace {

// A menu's picture as the bundle of every menu size answers, drawing only
// the smallest until something asks for another size or scale: a screen
// at scale 1 never does, and the start builds every menu.
class CPictureSizesOnDemand : public wxBitmapBundleImpl {
public:
    CPictureSizesOnDemand(const char* name, const wxBitmap& smallest)
        : m_name(name), m_smallest(smallest) {}
    wxSize GetDefaultSize() const override { return m_smallest.GetSize(); }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override {
        // At scale 1.5 the full set is loaded and 16 * 1.5 = 24 finds its 24-pixel bitmap.
        return scale == 1.0 ? m_smallest.GetSize() : All().GetPreferredBitmapSizeAtScale(scale);
    }
    wxBitmap GetBitmap(const wxSize& size) override {
        return size == m_smallest.GetSize() ? m_smallest : All().GetBitmap(size);
    }

private:
    // Fills m_all on first use and reuses it after that; m_all is mutable because the const size
    // query also gets here.
    const wxBitmapBundle& All() const {
        if (!m_all.IsOk())
            m_all = LoadPictureBundleAtEverySize(m_name.c_str());
        return m_all;
    }
    // A copy of the name, since the loading may happen long after the caller's pointer has gone.
    std::string m_name;
    wxBitmap m_smallest;
    mutable wxBitmapBundle m_all;
};

} // namespace

wxBitmapBundle LoadPictureBundle(const char* name) {
    const wxBitmap smallest = LoadPicture(name, kMenuSizes[0]);
    // Without a 16-pixel bitmap there is no default size to report, so the larger sizes are tried
    // at once.
    if (!smallest.IsOk())
        return LoadPictureBundleAtEverySize(name);
    // The bundle takes ownership of the reference-counted object, so it must not be deleted here.
    return wxBitmapBundle::FromImpl(new CPictureSizesOnDemand(name, smallest));
}

bool IsOwnPicture(const char* name) {
    return FindOwnPicture(name) != nullptr;
}

wxIconBundle ApplicationIcons() {
    wxIconBundle icons;
    const OwnPicture* picture = FindOwnPicture(kApplicationPicture);
    if (!picture)
        return icons;
    for (int size : kApplicationIconSizes) {
        const wxImage image = DrawOwnPicture(*picture, size);
        // One failed size costs only that icon; the others are still added.
        if (!image.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    return icons;
}
