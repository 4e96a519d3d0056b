#include "model/core/ScreenBitmap.h"

#include "model/core/QELMain.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Mfc.h"

#include <memory>

CBitmap* MakeScreenBitmap(int width, int height) {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return nullptr;
    HDC memory = CreateCompatibleDC(screen);
    if (!memory) {
        ReleaseDC(nullptr, screen);
        return nullptr;
    }
    // Compatible with the screen itself: a new memory device context holds a
    // one-bit bitmap, and a bitmap made for it would be one-bit too.
    HBITMAP handle = CreateCompatibleBitmap(screen, width, height);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!handle)
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(handle);
    return bitmap.release();
}

void InstallScreenBitmapMaker() {
    CQELMain::InstallCreateScreenBitmap(&MakeScreenBitmap);
}
