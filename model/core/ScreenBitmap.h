// Off-screen bitmaps for the model, made by the drawing layer. The model
// core only keeps the slot that CQELMain::CreateScreenBitmap calls; the
// model's initialisation fills it from here.
#pragma once

class CBitmap;

// A bitmap compatible with the screen, owned by the caller; null when no
// memory device context or no bitmap can be made.
CBitmap* MakeScreenBitmap(int width, int height);

// Makes CQELMain::CreateScreenBitmap use MakeScreenBitmap.
void InstallScreenBitmapMaker();
