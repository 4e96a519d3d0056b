/* The publishing wizard library's outside face: the sixteen functions that
 * qtlmxrak.so exports, found by their plain names, with the records two of
 * them take. A plain C header with no other includes of the project, so
 * that the program that loads the library by name can take it alone.
 *
 * Every function returns a 32-bit signed integer. Texts are NUL-terminated
 * 8-bit strings in the program's code page. The owner window is the window
 * the wizard and its message boxes belong to; the instance is the caller's
 * module handle, kept but not used (SendraProcessCommand does nothing for a
 * null one). Both are opaque here. */
#ifndef QEL_HOSTWIZARD_SENDRA_EXPORTS_H
#define QEL_HOSTWIZARD_SENDRA_EXPORTS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define SENDRA_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define SENDRA_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#define SENDRA_EXPORT __attribute__((visibility("default")))

typedef struct SendraOwnerWindow* SendraWindow;
typedef struct SendraModuleHandle* SendraInstance;

/* Wizard modes. */
enum {
    SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH = 1,
    SENDRA_MODE_UPDATE_ACCOUNT = 2,
    SENDRA_MODE_CLOSE_ACCOUNT = 3,
    SENDRA_MODE_UPDATE_SITE = 4,
    SENDRA_MODE_TRIAL_SITE = 5,
    SENDRA_MODE_OPEN_ACCOUNT = 6,
    SENDRA_MODE_CHOOSE_OPERATION = 7
};

/* Results of the functions that run the wizard. */
enum {
    SENDRA_RESULT_NOTHING_DONE = 0,
    SENDRA_RESULT_FINISHED = 1,
    SENDRA_RESULT_CANCELLED = 2,
    SENDRA_RESULT_END_CODE_5 = 5,
    SENDRA_RESULT_END_CODE_6 = 6
};

/* Commands of SendraProcessCommand. */
enum {
    SENDRA_COMMAND_UPDATE_SITE = 0,
    SENDRA_COMMAND_UPDATE_ACCOUNT = 1,
    SENDRA_COMMAND_CLOSE_ACCOUNT = 2,
    SENDRA_COMMAND_OPEN_ACCOUNT = 3,
    SENDRA_COMMAND_TRIAL_SITE = 4,
    SENDRA_COMMAND_PLAIN_PASSWORD = 5
};
/* The output buffers of commands 3 and 5 hold this many bytes, NUL included. */
#define SENDRA_COMMAND_BUFFER_SIZE 1000

/* Question kinds of SendraIsValidMenu. */
enum {
    SENDRA_MENU_NAME_FREE = 0,
    SENDRA_MENU_NAME_EXISTS = 1,
    SENDRA_MENU_NAME_FREE_TOO = 2,
    SENDRA_MENU_ANY_ACCOUNT = 3,
    SENDRA_MENU_ANY_ACCOUNT_TOO = 4
};

/* Query types of SendraQueryInfo. */
enum {
    SENDRA_QUERY_ACCOUNT_COUNT = 0,
    SENDRA_QUERY_ACCOUNT_EXISTS = 1,
    SENDRA_QUERY_ACCOUNT_NAME = 2,
    SENDRA_QUERY_LAST_ACTIVE = 3,
    SENDRA_QUERY_SITE_FOLDER = 4,
    SENDRA_QUERY_FTP_ROOT = 5,
    SENDRA_QUERY_FTP_PUBLISH_ROOT = 6,
    SENDRA_QUERY_PASSWORD = 7,
    SENDRA_QUERY_FTP_PASSIVE = 8,
    SENDRA_QUERY_FTP_HOST = 9,
    SENDRA_QUERY_FTP_USER = 10,
    SENDRA_QUERY_FTP_PORT = 11,
    SENDRA_QUERY_ACCOUNT_OF_FOLDER = 12,
    SENDRA_QUERY_ACCOUNT_INDEX = 13,
    SENDRA_QUERY_PLAIN_PASSWORD = 14
};

/* Items of SendraSetInfo. */
enum { SENDRA_SET_SITE_FOLDER = 0 };

#define SENDRA_TEXT_SIZE 5000

/* The argument of SendraQueryInfo: 5012 bytes, little-endian; the tag must
 * hold the record's size. */
typedef struct SendraQueryRecord {
    int32_t tag;
    int32_t type;
    int32_t value;
    char text[SENDRA_TEXT_SIZE];
} SendraQueryRecord;
#define SENDRA_QUERY_RECORD_TAG 5012

SENDRA_STATIC_ASSERT(sizeof(SendraQueryRecord) == 5012, "query record size");
SENDRA_STATIC_ASSERT(offsetof(SendraQueryRecord, type) == 4, "query type offset");
SENDRA_STATIC_ASSERT(offsetof(SendraQueryRecord, value) == 8, "query value offset");
SENDRA_STATIC_ASSERT(offsetof(SendraQueryRecord, text) == 12, "query text offset");

/* The argument of SendraSetInfo: 10012 bytes, little-endian; the tag must
 * hold the record's size. */
typedef struct SendraSetRecord {
    int32_t tag;
    char accountName[SENDRA_TEXT_SIZE];
    int32_t item;
    uint32_t reserved;
    char text[SENDRA_TEXT_SIZE];
} SendraSetRecord;
#define SENDRA_SET_RECORD_TAG 10012

SENDRA_STATIC_ASSERT(sizeof(SendraSetRecord) == 10012, "set record size");
SENDRA_STATIC_ASSERT(offsetof(SendraSetRecord, accountName) == 4, "set name offset");
SENDRA_STATIC_ASSERT(offsetof(SendraSetRecord, item) == 5004, "set item offset");
SENDRA_STATIC_ASSERT(offsetof(SendraSetRecord, reserved) == 5008, "set reserved offset");
SENDRA_STATIC_ASSERT(offsetof(SendraSetRecord, text) == 5012, "set text offset");

SENDRA_EXPORT int32_t SendraB2BUpdateSite(SendraWindow owner, const char* siteFolder,
                                          SendraInstance instance, const char* serialText,
                                          int32_t rootDirectory);
SENDRA_EXPORT int32_t SendraCloseAccount(SendraWindow owner, const char* siteFolder,
                                         SendraInstance instance);
SENDRA_EXPORT int32_t SendraGetEditorInfo(SendraWindow owner, int32_t ignored1, int32_t ignored2);
SENDRA_EXPORT int32_t SendraIsValidMenu(int32_t ignored, const char* accountName, int32_t kind,
                                        int32_t* result);
SENDRA_EXPORT int32_t SendraOpenAccount(SendraWindow owner, SendraInstance instance,
                                        const char* serialText);
/* text1 is also the output buffer of command 3, text2 that of command 5. */
SENDRA_EXPORT int32_t SendraProcessCommand(SendraWindow owner, SendraInstance instance,
                                           int32_t command, char* text1, char* text2,
                                           const char* text3, const char* text4, int32_t number1,
                                           int32_t number2);
SENDRA_EXPORT int32_t SendraPublishSite(SendraWindow owner, const char* siteFolder,
                                        SendraInstance instance);
SENDRA_EXPORT int32_t SendraPublishSite1(SendraWindow owner, const char* siteFolder,
                                         SendraInstance instance, const char* serialText,
                                         int32_t kept);
SENDRA_EXPORT int32_t SendraPublishWebSite(SendraWindow owner, const char* siteFolder,
                                           SendraInstance instance, const char* serialText);
SENDRA_EXPORT int32_t SendraQueryInfo(SendraWindow owner, SendraQueryRecord* record,
                                      SendraInstance instance);
SENDRA_EXPORT int32_t SendraSetInfo(SendraWindow owner, SendraSetRecord* record,
                                    SendraInstance instance);
SENDRA_EXPORT int32_t SendraTestSocket(void);
SENDRA_EXPORT int32_t SendraTrialPublish(SendraWindow owner, const char* siteFolder,
                                         SendraInstance instance, const char* serialText);
SENDRA_EXPORT int32_t SendraTrialPublish1(void);
SENDRA_EXPORT int32_t SendraUpdateAccount(SendraWindow owner, const char* siteFolder,
                                          SendraInstance instance);
SENDRA_EXPORT int32_t SendraUpdateSite(SendraWindow owner, const char* siteFolder,
                                       SendraInstance instance);

/* The types the program binds the exports with. */
typedef int32_t (*SendraB2BUpdateSiteFunction)(SendraWindow, const char*, SendraInstance,
                                               const char*, int32_t);
typedef int32_t (*SendraCloseAccountFunction)(SendraWindow, const char*, SendraInstance);
typedef int32_t (*SendraGetEditorInfoFunction)(SendraWindow, int32_t, int32_t);
typedef int32_t (*SendraIsValidMenuFunction)(int32_t, const char*, int32_t, int32_t*);
typedef int32_t (*SendraOpenAccountFunction)(SendraWindow, SendraInstance, const char*);
typedef int32_t (*SendraProcessCommandFunction)(SendraWindow, SendraInstance, int32_t, char*, char*,
                                                const char*, const char*, int32_t, int32_t);
typedef int32_t (*SendraPublishSiteFunction)(SendraWindow, const char*, SendraInstance);
typedef int32_t (*SendraPublishSite1Function)(SendraWindow, const char*, SendraInstance,
                                              const char*, int32_t);
typedef int32_t (*SendraPublishWebSiteFunction)(SendraWindow, const char*, SendraInstance,
                                                const char*);
typedef int32_t (*SendraQueryInfoFunction)(SendraWindow, SendraQueryRecord*, SendraInstance);
typedef int32_t (*SendraSetInfoFunction)(SendraWindow, SendraSetRecord*, SendraInstance);
typedef int32_t (*SendraTestSocketFunction)(void);
typedef int32_t (*SendraTrialPublishFunction)(SendraWindow, const char*, SendraInstance,
                                              const char*);
typedef int32_t (*SendraTrialPublish1Function)(void);
typedef int32_t (*SendraUpdateAccountFunction)(SendraWindow, const char*, SendraInstance);
typedef int32_t (*SendraUpdateSiteFunction)(SendraWindow, const char*, SendraInstance);

#ifdef __cplusplus
}
#endif

#endif
