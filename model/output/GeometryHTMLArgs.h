// The argument record that the object and page writers hand to a geometry's
// HTML (and SVG) writer: which page object is written, where, at which size
// and in which units, a value passed through to the shapes that need it, the
// alternative text and the page.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

#include <cstdint>

class CQELObject;
class CQELScene;

class CGeometryHTMLArgs {
public:
    CGeometryHTMLArgs(CQELObject* object, const RECT& rect, int width, int height,
                      const char* widthUnit, const char* heightUnit, int value, const char* altText,
                      CQELScene* page)
        : m_object(object), m_rect(rect), m_width(HeldSize(width)), m_height(HeldSize(height)),
          m_widthUnit(widthUnit), m_heightUnit(heightUnit), m_value(value), m_altText(altText),
          m_page(page) {}

    // A damaged file's sizes are held to half the coordinate range, so that
    // the writers' small additions (a stroke's pixel, a border) stay in it.
    static int HeldSize(int size) {
        constexpr int kLimit = INT32_MAX / 2;
        return size > kLimit ? kLimit : size < -kLimit ? -kLimit : size;
    }

    // Copies every field out; an out argument may be null to skip it.
    void Get(CQELObject** object, RECT* rect, int* width, int* height, CString* widthUnit,
             CString* heightUnit, int* value, CString* altText, CQELScene** page) const {
        if (object)
            *object = m_object;
        if (rect)
            *rect = m_rect;
        if (width)
            *width = m_width;
        if (height)
            *height = m_height;
        if (widthUnit)
            *widthUnit = m_widthUnit;
        if (heightUnit)
            *heightUnit = m_heightUnit;
        if (value)
            *value = m_value;
        if (altText)
            *altText = m_altText;
        if (page)
            *page = m_page;
    }

    // A unit beginning with "%" asks for a size relative to the enclosing box.
    static bool IsPercentUnit(const CString& unit) { return unit.GetString()[0] == '%'; }

    CQELObject* m_object; // the page object written, or null
    RECT m_rect;          // the object's rectangle on the page
    int m_width;          // size for the element, 0 when the caller gives none
    int m_height;
    CString m_widthUnit; // "px", "%..." or empty
    CString m_heightUnit;
    int m_value; // passed through (the object's stacking value)
    CString m_altText;
    CQELScene* m_page; // the page written, or null
};
