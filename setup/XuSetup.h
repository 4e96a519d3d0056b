/* The install step's custom action: records the moment of installation as
   the machine-wide value "Setup" that the program's first-run test reads.
   A plain C header, for the installer's runner that loads XuSetup.so. */
#ifndef XU_SETUP_H
#define XU_SETUP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The running installation as the action sees it: its properties by name.
   "CustomActionData" carries the key path the installer package gives this
   action (below the machine-wide store's root). */
typedef struct XuInstallSession {
    const char* customActionData;
} XuInstallSession;

/* 0 when the value was written; 5 when the key could not be made or opened,
   the value could not be set, or the session names no key. */
uint32_t fnXuSetup(XuInstallSession* session);

#ifdef __cplusplus
}
#endif

#endif
