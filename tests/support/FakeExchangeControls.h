// The controls of a legacy page as the exchange sees them, kept in maps:
// tests put typed texts in and read what the exchange showed.
#pragma once

#include "app/editors/legacy/Exchange.h"

#include <map>
#include <string>

// Answers the exchange from public maps keyed by control id, so a test can seed a value before a
// transfer and inspect the same map after it. Getters look an id up without inserting it, so a key
// found in a map was put there by a setter or by the test. Item data is the exception: one value
// serves every combo.
class FakeControls : public CExchangeControls {
public:
    CString GetControlText(int id) const override {
        const auto found = texts.find(id);
        return found == texts.end() ? CString() : CString(found->second.c_str());
    }
    void SetControlText(int id, const char* text) override { texts[id] = text; }
    void LimitControlText(int id, int limit) override { limits[id] = limit; }
    int GetCheckState(int id) const override { return checks.count(id) ? checks.at(id) : 0; }
    void SetCheckState(int id, int state) override { checks[id] = state; }
    // Choices are keyed by the group's first id alone; the unnamed parameter is ignored.
    int GetRadioChoice(int firstId, int) const override {
        return radios.count(firstId) ? radios.at(firstId) : kNoRadioChosen;
    }
    void SetRadioChoice(int firstId, int, int choice) override { radios[firstId] = choice; }
    int GetComboIndex(int id) const override { return combos.count(id) ? combos.at(id) : -1; }
    void SetComboIndex(int id, int index) override { combos[id] = index; }
    uint32_t GetComboData(int) const override { return data; }
    void SetComboData(int, uint32_t value) override { data = value; }
    int GetSliderPosition(int id) const override { return sliders.count(id) ? sliders.at(id) : 0; }
    void SetSliderPosition(int id, int position) override { sliders[id] = position; }

    std::map<int, std::string> texts;
    std::map<int, int> limits, checks, radios, combos, sliders;
    // Shared by all ids: a value set through one combo is read back through any other.
    uint32_t data = 0;
};
