/*
 * Keeps a set of shown option values in step with the sheet's working copy. Loading reads the
 * copy's flag words and fields into m_values; an edit then changes m_values, writes the new value
 * to the copy and marks the sheet modified. The check boxes go through the kOptionBits table, and
 * a toggle starts from the tick last loaded, so loading has to come before editing.
 */
#include "app/editors/legacy/object/ObjectOptions.h"

#include "app/editors/legacy/object/ObjectSheet.h"
#include "model/object/QELObject.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The same expression sizes OptionValues::ticked, so an index from IndexOf fits both arrays.
constexpr size_t kBitCount = sizeof kOptionBits / sizeof kOptionBits[0];

int IndexOf(int id) {
    for (size_t i = 0; i < kBitCount; ++i)
        if (kOptionBits[i].id == id)
            return int(i);
    return -1;
}

} // namespace

void CObjectOptions::Show() {
    const CQELObject* copy = m_sheet.WorkingCopy();
    // Cleared before the null test, so without a copy the page shows defaults and not the previous
    // object's values.
    m_values = OptionValues{};
    if (!copy)
        return;
    for (size_t i = 0; i < kBitCount; ++i) {
        const DWORD word =
            kOptionBits[i].behaviour ? copy->GetBehaviourFlags() : copy->GetOutputFlags();
        m_values.ticked[i] = (word & kOptionBits[i].read) != 0;
    }
    m_values.initialValue = copy->GetInitialValue();
    m_values.antiAliasing = copy->GetAntiAliasing() != 0;
    // The copy lies in no group: its own flag stands for the outermost
    // group object's, which the sheet loads into it and applies back.
    m_values.reRender = copy->GetReRender() != 0;
    m_values.code = copy->GetCode();
}

bool CObjectOptions::Ticked(int id) const {
    const int index = IndexOf(id);
    return index >= 0 && m_values.ticked[index];
}

void CObjectOptions::Toggle(int id) {
    const int index = IndexOf(id);
    CQELObject* copy = m_sheet.WorkingCopy();
    if (index < 0 || !copy)
        return;
    const bool on = !m_values.ticked[index];
    m_values.ticked[index] = on;
    const OptionBit& bit = kOptionBits[index];
    if (bit.behaviour) {
        const DWORD word = copy->GetBehaviourFlags();
        // Only the box's own bits change. The SVG box reads 0x10 but writes 0x10, 0x20 and 0x80
        // together: ticking it turns a word of 0x2 into 0xB2, and unticking gives 0x2 again.
        copy->SetBehaviourFlags(on ? word | bit.written : word & ~bit.written);
    } else {
        const DWORD word = copy->GetOutputFlags();
        copy->SetOutputFlags(on ? word | bit.written : word & ~bit.written);
    }
    m_sheet.MarkModified();
}

void CObjectOptions::TypeInitialValue(const char* text) {
    if (!text || !*text)
        return;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // make a good number look out of range.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (end == text)
        value = 0;
    // Out of the field's range: the nearest value it holds.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        value = value < 0 ? INT_MIN : INT_MAX;
    m_values.initialValue = value;
    if (CQELObject* copy = m_sheet.WorkingCopy())
        copy->SetInitialValue(int32_t(value));
    m_sheet.MarkModified();
}

void CObjectOptions::StepInitialValue(int delta) {
    // Added in long long so that a step past INT_MAX is seen instead of overflowing. Such a step
    // is dropped and the value stays.
    const long long next = (long long)m_values.initialValue + delta;
    if (next > INT_MAX || next < INT_MIN)
        return;
    m_values.initialValue = long(next);
    if (CQELObject* copy = m_sheet.WorkingCopy())
        copy->SetInitialValue(int32_t(next));
    m_sheet.MarkModified();
}

void CObjectOptions::ToggleAntiAliasing() {
    m_values.antiAliasing = !m_values.antiAliasing;
    if (CQELObject* copy = m_sheet.WorkingCopy())
        copy->SetAntiAliasing(m_values.antiAliasing ? 1 : 0);
    m_sheet.MarkModified();
}

void CObjectOptions::ToggleReRender() {
    m_values.reRender = !m_values.reRender;
    if (CQELObject* copy = m_sheet.WorkingCopy())
        copy->SetReRender(m_values.reRender ? 1 : 0);
    m_sheet.MarkModified();
}

void CObjectOptions::ChangeCode(const char* text) {
    m_values.code = text ? text : "";
    if (CQELObject* copy = m_sheet.WorkingCopy())
        copy->SetCode(m_values.code);
    m_sheet.MarkModified();
}
