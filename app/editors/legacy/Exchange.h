// Moving values between a page's controls and its fields, both ways, with
// the refusals of typed values: the windowless half of every legacy page's
// exchange. The page's window implements the controls' side; the first
// refusal is kept (its control and message) and the rest of the exchange
// still runs, so that a refused page shows one message and keeps its focus
// on the control that caused it.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

// A check box's three states.
inline constexpr int kCheckOff = 0;
inline constexpr int kCheckOn = 1;
inline constexpr int kCheckIndeterminate = 2;
// A radio group with no button chosen.
inline constexpr int kNoRadioChosen = -1;

inline constexpr const char* kIntegerMessage = "Please enter an integer.";
inline constexpr const char* kUnsignedMessage = "Please enter a positive integer.";
inline constexpr const char* kNumberMessage = "Please enter a number.";

// The controls as the exchange sees them, by control id.
class CExchangeControls {
public:
    virtual ~CExchangeControls() = default;
    virtual CString GetControlText(int id) const = 0;
    // Fills the control without firing its change handlers.
    virtual void SetControlText(int id, const char* text) = 0;
    virtual void LimitControlText(int id, int limit) = 0;
    virtual int GetCheckState(int id) const = 0;
    virtual void SetCheckState(int id, int state) = 0;
    // The chosen button of the group that starts at `firstId` (its
    // buttons' ids run on from it), kNoRadioChosen for none.
    virtual int GetRadioChoice(int firstId, int count) const = 0;
    virtual void SetRadioChoice(int firstId, int count, int choice) = 0;
    virtual int GetComboIndex(int id) const = 0;
    virtual void SetComboIndex(int id, int index) = 0;
    // The entry whose item data is `data` becomes the selection (none when
    // no entry has it); the selection's data, 0 without one.
    virtual uint32_t GetComboData(int id) const = 0;
    virtual void SetComboData(int id, uint32_t data) = 0;
    virtual int GetSliderPosition(int id) const = 0;
    virtual void SetSliderPosition(int id, int position) = 0;
};

class CDataExchange {
public:
    // `saving`: from the controls into the fields.
    CDataExchange(CExchangeControls& controls, bool saving)
        : m_controls(controls), m_saving(saving) {}

    bool IsSaving() const { return m_saving; }
    bool Refused() const { return m_refusedControl != 0; }
    int RefusedControl() const { return m_refusedControl; }
    const CString& RefusalMessage() const { return m_message; }

    void Int(int id, int32_t& value);
    void Unsigned(int id, uint32_t& value);
    // Shown with up to `decimals` decimals, trailing zeros dropped.
    void Float(int id, double& value, int decimals = 2);
    // `limit` characters at most (0: no limit); a longer typed text is cut.
    void Text(int id, CString& value, int limit = 0);
    void Check(int id, int& state);
    void Radio(int firstId, int count, int& choice);
    void ComboIndex(int id, int& index);
    void ComboText(int id, CString& text);
    void ComboData(int id, uint32_t& data);
    void Slider(int id, int& position);
    // After Int: a saved value outside low .. high is refused with the one
    // range message.
    void IntRange(int id, int32_t value, int low, int high);
    // A refusal of the page's own.
    void Refuse(int id, const char* message);

private:
    CExchangeControls& m_controls;
    bool m_saving;
    int m_refusedControl = 0;
    CString m_message;
};

// The typed forms the exchange reads: false for text that is no such
// number (blanks around it are allowed).
bool ParseExchangeInt(const char* text, int32_t& value);
bool ParseExchangeUnsigned(const char* text, uint32_t& value);
bool ParseExchangeFloat(const char* text, double& value);
