/*
 * Writes a sprite's picture, text and frame fields, followed by its spare words as one array. The
 * array has kSpareWordCount entries whatever they hold, so two dumps can be compared position by
 * position.
 */
#include "tools/qeltool/dump/ImageDump.h"

#include "imaging/Image.h"
#include "model/geometry/image/Sprite.h"
#include "tools/qeltool/JsonWriter.h"

void DumpSpriteFields(JsonWriter& json, const CQELSprite& sprite) {
    json.Number("image", sprite.GetStoredImageIndex());
    json.Text("imagePath", sprite.GetImagePath());
    json.Text("altText", sprite.GetAltText());
    json.Number("frameCount", sprite.GetFrameCount());
    json.Number("frameValue", sprite.GetFrameValue());
    json.Open("spareWords", '[');
    for (int i = 0; i < CQELSprite::kSpareWordCount; ++i)
        json.Number(nullptr, sprite.GetSpareWord(i));
    json.Close(']');
}
