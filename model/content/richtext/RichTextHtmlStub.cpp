// The HTML converter's side of the reader; neutral until the converter is
// built here.
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"

int OpenPendingElements(CQELText&, CPublishContext*) {
    RichText().StyleChanges = 0;
    return 0;
}

int WriteLinkTag(CQELText&, CPublishContext*) {
    return 0;
}

int CloseRichTextLink(CQELText&, CPublishContext*, bool) {
    RichText().LinkState = 0;
    return 0;
}

int CloseRichTextElements(CQELText&, CPublishContext*) {
    return 0;
}
