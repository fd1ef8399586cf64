#pragma once
// CZVNumericEditField: an edit field over one formatted value. It shows the
// value in the user's active units with the quantity's edit format and the
// unit text in its second companion, checks typed text against the limits at
// display precision, carries the allowed range as its message while it is
// valid (so that the view shows the range while the field is active), and
// writes the value back only when the text really changed: a value the user
// did not touch keeps its full stored precision although the text shows it
// rounded.
//
// It works on a given value object (and so writes into the record holding
// it) or on a plain variable through a private formatter and value object.
// Limits set on a field that works on a shared value object are the field's
// own: the quantity's formatter keeps its limits.
//
// Typed characters are not filtered: whatever the text holds is validated
// as a whole, so that "-0.5" in a field of 0 to 100 is refused as out of
// range, not stored as 0.5.
//
// Instances exist for doubles and for unsigned and signed 16-bit values (the
// signed field takes signed digits; its private formatter spans -32767 to
// 32767).
#include <memory>

#include "core/BaseUnits.h"
#include "core/FormattedNumeric.h"
#include "core/UnitList.h"
#include "ui/ZVEditField.h"

template <class T>
class CZVNumericEditField : public CZVEditField, public CBaseUnitsNotify {
public:
    using ValueType = TFormattedNumeric<T>;
    using FormatterType = TFormatter<T>;

    // Works on the given value object and its formatter; edit flags 0x80
    // for a scientific display format, else 8 (4 for 16-bit values).
    CZVNumericEditField(UINT nID, ValueType* pValue, int nCompanionId1 = 0, int nCompanionId2 = 0);
    // Works on a variable through a private formatter: no limits (the whole
    // 16-bit range for 16-bit values, less -32768 for signed ones), the variable's value as default,
    // display and edit format {width, precision, fixed}, the unit list.
    CZVNumericEditField(UINT nID, T* pVariable, int nWidth, int nPrecision, int nCompanionId1 = 0,
                        int nCompanionId2 = 0, const CUnitList& units = CUnitList());
    // The same with formats of the given kind (0x80 for kinds 1 and 3).
    CZVNumericEditField(UINT nID, T* pVariable, int nWidth, int nPrecision, int nKind, int nCompanionId1,
                        int nCompanionId2, const CUnitList& units);
    ~CZVNumericEditField() override;

    bool Attach(CZVBaseView* pView) override;
    bool Commit() override;
    int Validate() override;
    void UpdateFromValue() override;
    void SetErrorText(int nCode) override;
    // Stores the current text at once and raises the value-committed event
    // (4); no range test, no auto-commit test.
    void CommitFromText() override;

    // Every valid keystroke is stored at once (callers set it right after
    // construction).
    void SetOption(bool bCommitOnChange) { m_bCommitOnChange = bCommitOnChange; }
    // With a private formatter its limits (lower above upper is ignored);
    // otherwise the field's own limits, tested from the next validation on.
    void SetLimits(T lower, T upper);
    // Takes units, number formats and limits from the given value object
    // from now on (the number itself stays where the field keeps it);
    // releases a source it owned before and takes ownership when bOwn is
    // set. Edit flags 0x80 for a scientific source format, else the
    // default numeric ones; the text is shown anew. nullptr returns to the
    // field's own format.
    void SetFormatSource(ValueType* pSource, bool bOwn = false);
    ValueType* GetFormatSource() const { return m_pFormatSource; }
    // A field over a plain variable shows its value in other units from now
    // on: its formatter keeps its limits, default and number formats and
    // takes the unit list; the value and the unit text are shown anew.
    // Nothing for a field over a given value object.
    void SetUnits(const CUnitList& units);
    // The program sets a new stored value.
    void SetValue(T x);
    // The code of Validate, and the parsed value (the current value when the
    // text does not parse).
    int ParseText(T& value);
    // Whether a stored value lies within the limits at display precision.
    bool IsInRange(T x);
    // Puts the current value onto the nearer limit (full precision).
    void ForceIntoRange();

    void OnUnitChanged(CUnitsType type, short nUnit) override;

    // Every typed character goes into the text: a text the field cannot hold
    // (a sign the limits refuse, a letter) stays in red with its reason (the
    // allowed range, or "not a number") and is never stored, rather than
    // being changed into another number behind the user's back.
    void OnChar(UINT nChar, UINT nRepeat, UINT nFlags) override;

    // The value object that holds the number.
    ValueType* GetValueObject() const { return m_pTarget != nullptr ? m_pTarget : m_pValue; }
    FormatterType* GetFormatter() const { return m_pValue->GetFormatter(); }
    T GetStoredValue() const { return GetValueObject()->GetValue(); }
    bool OwnsValue() const { return m_bOwns; }
    bool HasLocalLimits() const { return m_bLocalLimits; }

private:
    void InitPrivate(T* pVariable, int nWidth, int nPrecision, int nKind, const CUnitList& units);
    // The variable's value into the private value object.
    void LoadVariable();
    // The value object's value into the variable.
    void StoreVariable();
    void GetLimits(T& lower, T& upper) const;

    bool m_bOwns = false;
    T* m_pVariable = nullptr;
    ValueType* m_pValue = nullptr;
    std::unique_ptr<FormatterType> m_pPrivateFormatter;
    std::unique_ptr<ValueType> m_pPrivateValue;
    // With a format source, m_pValue is a view over the source's formatter
    // and m_pTarget the value object holding the number.
    ValueType* m_pFormatSource = nullptr;
    std::unique_ptr<ValueType> m_pOwnedSource;
    std::unique_ptr<ValueType> m_pSourceView;
    ValueType* m_pTarget = nullptr;
    T m_LocalLower{};
    T m_LocalUpper{};
    bool m_bLocalLimits = false;
};

extern template class CZVNumericEditField<double>;
extern template class CZVNumericEditField<unsigned short>;
extern template class CZVNumericEditField<short>;
