// The image clean-up over the whole project: an image stays while a page
// background, a shading texture, an image geometry or a form control shows
// it. The page model owns these because it is the one that knows every user.
#pragma once

class CImage;

// Loads a new image from the path and puts it everywhere the old one was
// used, then deletes the old one; false (the old one kept) when the new one
// does not load.
bool ReplaceImage(CImage* oldImage, const char* path, int formatCode);
// Deletes the image when nothing uses it; true when deleted.
bool DeleteImageIfUnused(CImage* image);
// DeleteImageIfUnused for every image, last first; the number deleted.
int DeleteUnusedImages();
