// How the wizard library talks to its user: message boxes with the wizard's
// own caption, the texts of its string table, and the one application-error
// box that names a failed operation and four codes.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The wizard's application name: the caption of its message boxes and the
// subject of its error texts.
const char* GetWizardAppName();
void SetWizardAppName(const char* name);

// The button the user pressed. There is no help system here, so the help
// context only travels with the call.
int ShowMessageBox(const char* text, UINT style, UINT helpContext);
int ShowMessageBoxId(UINT stringId, UINT style, UINT helpContext);

// "<app> was unable to <operation> due to an application error ... The error
// code is a - b - c - d.", with an error icon.
void ShowApplicationError(const char* operation, LONG code1, LONG code2, LONG code3, LONG code4);

// A plain message box captioned with the application name. The owner is
// the window the box belongs to; the user interface layer chooses the
// placement, so it only travels with the call.
int ShowAppMessageBox(void* owner, const char* text, UINT style);

// The upload package size in bytes: [Socket] "Upld File Chunk Size", or the
// default size when it is empty or 0.
long GetUploadChunkSize(long defaultSize);
void SetUploadChunkSize(long size);

// The account-information error that readers of damaged account data show.
void ShowAccountInformationError();

// Operation texts and codes of the application error box.
inline constexpr const char* kContinueOperation = "continue this operation";
inline constexpr LONG kErrorInternalCheck = 2029;
inline constexpr LONG kErrorCreateAccountFile = 2044;
inline constexpr LONG kErrorOpenAccountFile = 2046;
inline constexpr LONG kErrorCardType = 2053;
inline constexpr UINT kHelpAccountInformation = 31000;
