#include "model/core/FontStyle.h"

#include <new>

void CStack::RemoveAll() {
    while (!IsEmpty())
        delete RemoveHead();
}

void PushFontStyle(CStack& stack, const CFontStyle& style) {
    // A null entry keeps pushes and pops paired when memory runs out.
    CFontStyle* copy = new (std::nothrow) CFontStyle;
    if (copy)
        copy->Copy(style);
    stack.AddHead(copy);
}

CFontStyle& PopFontStyle(CStack& stack, CFontStyle& into) {
    if (stack.IsEmpty())
        return into;
    CFontStyle* head = stack.RemoveHead();
    if (head) {
        into.Copy(*head);
        delete head;
    }
    return into;
}
