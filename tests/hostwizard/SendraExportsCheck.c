/* The export header compiles as plain C on its own, static asserts included. */
#include "hostwizard/SendraExports.h"

int SendraExportsCheckQueryTag(void) {
    return SENDRA_QUERY_RECORD_TAG;
}
