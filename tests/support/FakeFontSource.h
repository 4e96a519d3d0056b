// A font source that lists the faces a test gives it, in that order, and
// counts the families it knows as installed.
#pragma once

#include "platform/gdi/FontSource.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

class FakeFontSource : public IFontSource {
public:
    FakeFontSource() = default;
    explicit FakeFontSource(std::vector<EnumeratedFace> faces) : m_faces(std::move(faces)) {}
    std::vector<EnumeratedFace> EnumerateFaces() override { return m_faces; }
    bool HasFamily(const std::string& family) override {
        return std::any_of(m_faces.begin(), m_faces.end(), [&](const EnumeratedFace& face) {
            return Lower(face.face) == Lower(family);
        });
    }
    void Add(const std::string& face, BYTE charSet = 0, const std::string& script = "Western",
             bool trueType = true, bool raster = false) {
        m_faces.push_back({face, script, charSet, 0x22, trueType, raster});
    }

private:
    static std::string Lower(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    }
    std::vector<EnumeratedFace> m_faces;
};
