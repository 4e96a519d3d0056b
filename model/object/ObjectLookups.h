// Small look-ups the link and property editors share: whether a link text
// is a web address, an object's position as whole numbers, and an image
// already in the image table by its path.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

class CImage;
class CQELObject;

// Link-text kinds of GetURLKind.
inline constexpr int kUrlKindOther = 0;
inline constexpr int kUrlKindScheme = 1;
inline constexpr int kUrlKindWww = 2;

// 2 for a text that begins with "www.", 1 for one that begins with
// "http:", "https:", "mailto:", "ftp:" or "telnet:", 0 otherwise and for
// texts shorter than 3 characters; letter case is ignored.
int GetURLKind(const char* text);
// The object's position (document units), each coordinate cut toward zero.
POINT GetObjectPositionPoint(const CQELObject& object);
// The first image of the table whose path is `path` exactly (letter case
// counts); null when none is.
CImage* FindImageByFileName(const char* path);
// The picture at `path` for a shading's texture: the one the image table
// already holds, else a new one read from the file; null when the file does
// not open or holds no picture it can read (a picture made here is deleted
// again then).
CImage* OpenTextureImage(const char* path);
// What a user is told when `path` gave no picture: its file name, and the
// full table's text when the table is why.
CString ImageOpenFailureMessage(const char* path);
