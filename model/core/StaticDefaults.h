// Start values of program-wide texts that several areas read before any
// setting or project replaces them. The model core's own start values live
// with its state (QELMain.cpp).
#pragma once

namespace StaticDefaults {

// Form elements.
inline constexpr const char* kFormMethod = "GET";
inline constexpr const char* kFormEncoding = "application/x-www-form-urlencoded";
inline constexpr const char* kFormDefaultLabelSuffix = " [default]";

// Text writer: the face of its two preset styles.
inline constexpr const char* kTextWriterFace = "Times New Roman";
// Last field of a fresh character style.
inline constexpr unsigned kFontStyleLastField = 0x10001;

// Publishing.
inline constexpr const char* kStyleClassText = "txt";
inline constexpr const char* kAllMediaQuery = "all";
// Characters refused in a folder name the user types (local and remote
// folder dialogs), and in the remote publish directory.
inline constexpr const char* kRefusedFolderNameCharacters = "/|\\*?:<>\"";
inline constexpr const char* kRefusedRemoteDirectoryCharacters = "|\\*?:<>\"";

// File pickers and the folder settings that the "Directories" section reads
// over.
inline constexpr const char* kPublishFileName = "page.htm";
inline constexpr const char* kProjectFilePattern = "*.qel";
inline constexpr const char* kProjectFileExtension = "qel";
inline constexpr const char* kPictureFilePattern = "*.gif";
inline constexpr const char* kPictureFileExtension = "gif";
inline constexpr const char* kHtmlFileExtension = "htm";
inline constexpr const char* kTextFileExtension = "txt";
inline constexpr const char* kWordProcessorExchangeFile = "temp.doc";
inline constexpr const char* kTextPickerPattern = "*.txt";
inline constexpr const char* kPlainPickerExtension = " ";

} // namespace StaticDefaults
