// The image geometry's own fields in the dump: its picture, alternative
// text, frame list and spare words.
#pragma once

class CQELSprite;
class JsonWriter;

void DumpSpriteFields(JsonWriter& json, const CQELSprite& sprite);
