// A recording owner and a recording window for the rich-edit engine: each
// notification and request is kept in order, and the answers the engine
// asks for (protected changes, swallowed messages, the clipboard) are set
// by the test.
#pragma once

#include "app/editors/richtext/RichEditEvents.h"

#include <functional>
#include <string>
#include <vector>

// Each override stores its arguments or bumps a counter, then answers from public fields, so a
// test sets those fields before it drives the engine and reads the recordings afterwards. The
// notification class and the host class share no state. Nothing here clears a recording, so
// entries add up until the test empties them.
class RecordingRichEditNotify : public CRichEditNotify {
public:
    struct Selection {
        CHARRANGE range;
        WORD type;
    };
    struct Link {
        RichMouseMessage message;
        CHARRANGE range;
    };

    void OnChange() override { ++changes; }
    void OnSelectionChange(const CHARRANGE& selection, WORD type) override {
        selections.push_back({selection, type});
    }
    bool OnProtected(const CHARRANGE& range) override {
        // Recorded before the answer is given, so a refused change is listed too.
        protectedRanges.push_back(range);
        return allowProtected;
    }
    bool OnLink(const RichMouseEvent& event, const CHARRANGE& link) override {
        links.push_back({event.message, link});
        return swallowLinks;
    }
    bool OnMouseFilter(const RichMouseEvent& event) override {
        mouse.push_back(event.message);
        // An empty std::function tests false, so without a filter the event is recorded and not
        // swallowed; calling it while empty would throw std::bad_function_call.
        return swallowMouse && swallowMouse(event);
    }
    bool OnKeyFilter(const RichKeyEvent& event) override {
        keys.push_back(event);
        return swallowKey && swallowKey(event);
    }
    void OnRequestResize(const RECT& needed) override { resizes.push_back(needed); }

    int changes = 0;
    std::vector<Selection> selections;
    std::vector<CHARRANGE> protectedRanges;
    std::vector<Link> links;
    std::vector<RichMouseMessage> mouse;
    std::vector<RichKeyEvent> keys;
    std::vector<RECT> resizes;
    bool allowProtected = true;
    bool swallowLinks = false;
    std::function<bool(const RichMouseEvent&)> swallowMouse;
    std::function<bool(const RichKeyEvent&)> swallowKey;
};

class RecordingRichEditHost : public CRichEditHost {
public:
    void RepaintClient(const RECT& client) override { repaints.push_back(client); }
    void ScrollChanged() override { ++scrolls; }
    void Beep() override { ++beeps; }
    void SetClipboard(const std::string& rtf, const std::string& text) override {
        clipboardRtf = rtf;
        clipboardText = text;
    }
    bool GetClipboard(std::string& rtf, std::string& text) override {
        rtf = clipboardRtf;
        text = clipboardText;
        // One filled format is enough: with empty RTF and the text "a" this answers true and
        // leaves `rtf` empty. ClipboardHasText applies the same test, so the two agree.
        return !rtf.empty() || !text.empty();
    }
    bool ClipboardHasText() override { return !clipboardRtf.empty() || !clipboardText.empty(); }

    std::vector<RECT> repaints;
    int scrolls = 0;
    int beeps = 0;
    std::string clipboardRtf;
    std::string clipboardText;
};
