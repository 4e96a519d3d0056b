// The program's own pictures, built into it from resources/icons/*.svg
// (ui/EmbedPictures.cmake), so that a program started from any folder
// finds them.
#pragma once

struct OwnPicture {
    const char* name; // the file's name without ".svg"
    const char* svg;  // the file's text
};

extern const OwnPicture kOwnPictures[];
extern const int kOwnPictureCount;
