/*
 * Edits a number of type T as text and keeps the edit text, the value object and, where given, the
 * caller's variable in step. UpdateFromValue leads from the variable to the text by way of
 * LoadVariable; Commit takes the text back through the value object and StoreVariable, then
 * redisplays it. Validate judges the current text, and its code selects the error text and what
 * ShowError presents. While a format source is set, m_pValue is a view on the source's formatter
 * and m_pTarget is the field's real value, so loading and storing also copy between these two.
 */
#include "ui/ZVNumericEditField.h"

#include <cfloat>
#include <type_traits>

#include "core/Format.h"
#include "ui/ZVBaseView.h"

namespace {

template <class T>
constexpr DWORD NumericFlags(int nKind)
{
    // The notation decides before the type: an integer field in scientific or automatic notation
    // gets EDIT_SCIENTIFIC as well.
    if (nKind == SNumberFormat::SCIENTIFIC || nKind == SNumberFormat::AUTOMATIC)
        return EDIT_SCIENTIFIC;
    if constexpr (std::is_same_v<T, double>)
        return EDIT_NUMBER;
    else if constexpr (std::is_signed_v<T>)
        return EDIT_SIGNED_DIGITS;
    else
        return EDIT_DIGITS;
}

template <class T>
constexpr T LowestLimit()
{
    // DBL_MIN is the smallest positive normal number, so the lowest double has to be written as
    // -DBL_MAX.
    if constexpr (std::is_same_v<T, double>)
        return -DBL_MAX;
    else
        return static_cast<T>(TFormatter<T>::kTextMin);
}

template <class T>
constexpr T HighestLimit()
{
    if constexpr (std::is_same_v<T, double>)
        return DBL_MAX;
    else
        return static_cast<T>(TFormatter<T>::kTextMax);
}

bool SameText(const CStr& a, const CStr& b)
{
    return a.ToU16String() == b.ToU16String();
}

} // namespace

template <class T>
CZVNumericEditField<T>::CZVNumericEditField(UINT nID, ValueType* pValue, int nCompanionId1, int nCompanionId2)
    : CZVEditField(nID, nCompanionId1, nCompanionId2), m_pValue(pValue)
{
    // The value object is used at once and kept as a bare pointer: it must not be null, needs a
    // formatter, and has to live as long as the field uses it.
    const bool bScientific = m_pValue->GetFormatter()->GetDisplayFormat().m_nKind == SNumberFormat::SCIENTIFIC;
    m_dwEditFlags = bScientific ? EDIT_SCIENTIFIC : NumericFlags<T>(SNumberFormat::FIXED);
}

template <class T>
CZVNumericEditField<T>::CZVNumericEditField(UINT nID, T* pVariable, int nWidth, int nPrecision, int nCompanionId1,
                                            int nCompanionId2, const CUnitList& units)
    : CZVEditField(nID, nCompanionId1, nCompanionId2)
{
    InitPrivate(pVariable, nWidth, nPrecision, SNumberFormat::FIXED, units);
    m_dwEditFlags = NumericFlags<T>(SNumberFormat::FIXED);
}

template <class T>
CZVNumericEditField<T>::CZVNumericEditField(UINT nID, T* pVariable, int nWidth, int nPrecision, int nKind,
                                            int nCompanionId1, int nCompanionId2, const CUnitList& units)
    : CZVEditField(nID, nCompanionId1, nCompanionId2)
{
    InitPrivate(pVariable, nWidth, nPrecision, nKind, units);
    m_dwEditFlags = NumericFlags<T>(nKind);
}

template <class T>
CZVNumericEditField<T>::~CZVNumericEditField()
{
    // The value goes first, because it was built on the formatter's address.
    m_pPrivateValue.reset();
    m_pPrivateFormatter.reset();
}

template <class T>
void CZVNumericEditField<T>::InitPrivate(T* pVariable, int nWidth, int nPrecision, int nKind,
                                         const CUnitList& units)
{
    m_bOwns = true;
    m_pVariable = pVariable;
    // A null variable is allowed: the field then starts at T{} and keeps its number in the private
    // value alone.
    const T initial = pVariable ? *pVariable : T{};
    const SNumberFormat format(nWidth, nPrecision, nKind);
    m_pPrivateFormatter =
        std::make_unique<FormatterType>(LowestLimit<T>(), HighestLimit<T>(), initial, format, format, units);
    m_pPrivateValue = std::make_unique<ValueType>(m_pPrivateFormatter.get(), initial);
    m_pValue = m_pPrivateValue.get();
}

template <class T>
void CZVNumericEditField<T>::SetUnits(const CUnitList& units)
{
    // Only a private formatter in current use can be rebuilt. A field over the caller's value
    // object, or one that shows a format source, keeps its units.
    if (!m_pPrivateFormatter || m_pValue != m_pPrivateValue.get())
        return;
    const FormatterType& old = *m_pPrivateFormatter;
    auto pFormatter = std::make_unique<FormatterType>(old.GetLowerLimit(), old.GetUpperLimit(), old.GetDefault(),
                                                      old.GetRawDisplayFormat(), old.GetRawEditFormat(), units);
    const T value = m_pPrivateValue->GetValue();
    // The new value is bound to the new formatter before the old formatter is freed, so no value
    // is left pointing at a dead one. The number is carried over unconverted.
    m_pPrivateValue = std::make_unique<ValueType>(pFormatter.get(), value);
    m_pPrivateFormatter = std::move(pFormatter);
    m_pValue = m_pPrivateValue.get();
    if (GetWindow() != nullptr)
        UpdateFromValue();
}

template <class T>
void CZVNumericEditField<T>::LoadVariable()
{
    // The order is variable first, then target to view; StoreVariable goes the other way round.
    ValueType* pHolder = GetValueObject();
    if (m_bOwns && m_pVariable)
        pHolder->SetStoredValue(*m_pVariable);
    if (m_pTarget != nullptr)
        m_pValue->SetStoredValue(m_pTarget->GetValue());
}

template <class T>
void CZVNumericEditField<T>::StoreVariable()
{
    // The number exactly as the view holds it: the source's limits decided
    // already.
    if (m_pTarget != nullptr)
        *m_pTarget = ValueType(m_pTarget->GetFormatter(), m_pValue->GetValue());
    if (m_bOwns && m_pVariable)
        *m_pVariable = GetValueObject()->GetValue();
}

// Shows the value through another value object's formatter, or through its own again when pSource
// is null. The target is noted only when none is set, so switching from one source to the next
// keeps the real value as target and not the earlier view.
template <class T>
void CZVNumericEditField<T>::SetFormatSource(ValueType* pSource, bool bOwn)
{
    if (m_pTarget == nullptr)
        m_pTarget = m_pValue;
    // Holds the earlier owned source until the function returns, since the old m_pSourceView uses
    // its formatter until it is replaced below.
    std::unique_ptr<ValueType> pReleased = std::move(m_pOwnedSource);
    if (bOwn && pSource != nullptr)
        m_pOwnedSource.reset(pSource);
    m_pFormatSource = pSource;
    if (pSource == nullptr) {
        m_pValue = m_pTarget;
        m_pTarget = nullptr;
        m_pSourceView.reset();
    } else {
        m_pSourceView = std::make_unique<ValueType>(pSource->GetFormatter(), m_pTarget->GetValue());
        m_pValue = m_pSourceView.get();
    }
    const int nKind = m_pValue->GetFormatter()->GetDisplayFormat().m_nKind;
    m_dwEditFlags = nKind == SNumberFormat::SCIENTIFIC ? EDIT_SCIENTIFIC : NumericFlags<T>(SNumberFormat::FIXED);
    if (GetWindow() != nullptr)
        UpdateFromValue();
}

template <class T>
void CZVNumericEditField<T>::GetLimits(T& lower, T& upper) const
{
    if (m_bLocalLimits) {
        lower = m_LocalLower;
        upper = m_LocalUpper;
    } else {
        lower = m_pValue->GetLowerLimit();
        upper = m_pValue->GetUpperLimit();
    }
}

template <class T>
bool CZVNumericEditField<T>::IsInRange(T x)
{
    if (!m_bLocalLimits)
        return m_pValue->IsInRange(x);
    // The formatter may be the quantity's shared one: its limits differ only
    // for the time of the test.
    FormatterType* pFormatter = m_pValue->GetFormatter();
    // No return may come between the two SetLimits calls, or the local limits would stay in the
    // formatter. With formatter limits 0 to 100 and local limits 10 to 20, a value of 50 is
    // refused, and the formatter is back at 0 to 100 afterwards.
    const T lower = pFormatter->GetLowerLimit();
    const T upper = pFormatter->GetUpperLimit();
    pFormatter->SetLimits(m_LocalLower, m_LocalUpper);
    const bool bIn = pFormatter->IsInRange(x);
    pFormatter->SetLimits(lower, upper);
    return bIn;
}

// The first failing test gives the code: empty, then unreadable, then out of range. The parsed
// number goes into a local variable, so validating stores nothing.
template <class T>
int CZVNumericEditField<T>::Validate()
{
    CStr strText = GetText();
    strText.Trim();
    if (strText.IsEmpty())
        return FIELD_EMPTY;
    int nEnd = 0;
    T value = m_pValue->GetValue();
    if (!m_pValue->Parse(strText, nEnd, value))
        return FIELD_BAD_CHARS;
    if (!IsInRange(value))
        return FIELD_OUT_OF_RANGE;
    return FIELD_VALID;
}

template <class T>
int CZVNumericEditField<T>::ParseText(T& value)
{
    // The caller gets the stored number when the text is empty or unreadable, and the typed number
    // even when it is out of range; only the returned code tells these cases apart.
    value = m_pValue->GetValue();
    CStr strText = GetText();
    strText.Trim();
    int nEnd = 0;
    T parsed = value;
    if (!strText.IsEmpty() && m_pValue->Parse(strText, nEnd, parsed))
        value = parsed;
    return Validate();
}

template <class T>
void CZVNumericEditField<T>::SetErrorText(int nCode)
{
    // FIELD_VALID goes on below as well, so a field without an error carries the allowed range as
    // its text.
    if (nCode != FIELD_OUT_OF_RANGE && nCode != FIELD_VALID) {
        CZVEditField::SetErrorText(nCode);
        return;
    }
    T lower{};
    T upper{};
    GetLimits(lower, upper);
    FormatterType* pFormatter = m_pValue->GetFormatter();
    CStr strLower;
    CStr strUpper;
    pFormatter->FormatDisplay(strLower, lower);
    pFormatter->FormatDisplay(strUpper, upper);
    strLower.Trim();
    strUpper.Trim();
    const UINT nStringId = nCode == FIELD_OUT_OF_RANGE ? IDS_FIELD_RANGE_LIMITS : IDS_FIELD_ALLOWED_RANGE;
    m_strErrorText = FormatToStr(MakeFormatFromId(nStringId) % strLower % strUpper);
}

template <class T>
void CZVNumericEditField<T>::UpdateFromValue()
{
    LoadVariable();
    CStr strEdit;
    m_pValue->FormatForEdit(strEdit);
    strEdit.Trim();
    SetText(strEdit);
    CStr strUnits;
    m_pValue->GetFormatter()->GetUnitsText(strUnits);
    strUnits.Trim();
    // Without a unit text the companion keeps what it shows.
    if (!strUnits.IsEmpty())
        SetSecondCompanionText(strUnits);
    m_nErrorCode = Validate();
    SetErrorText(m_nErrorCode);
    ShowError();
    Invalidate();
}

template <class T>
bool CZVNumericEditField<T>::Commit()
{
    CStr strText = GetText();
    strText.Trim();
    LoadVariable();
    CStr strEdit;
    m_pValue->FormatForEdit(strEdit);
    strEdit.Trim();
    // A stored 3.14159 shown as 3.14 stays 3.14159 if the text still reads 3.14; parsing that text
    // again would cut it to 3.14.
    if (SameText(strText, strEdit)) {
        // Unchanged as shown: the stored value keeps all its digits.
        SetModified(false);
        return true;
    }
    if (!CZVField::Commit())
        return false;
    m_pValue->SetFromText(strText);
    // This must precede UpdateFromValue, whose LoadVariable would otherwise bring the old number
    // back from the variable.
    StoreVariable();
    UpdateFromValue();
    return true;
}

// Stores the text without the comparison, base-class commit and redisplay that Commit goes
// through, and raises the commit event itself. It does not validate, so that is up to the caller.
template <class T>
void CZVNumericEditField<T>::CommitFromText()
{
    CStr strText = GetText();
    strText.Trim();
    m_pValue->SetFromText(strText);
    StoreVariable();
    Raise(static_cast<CWnd*>(this), EVT_COMMIT, m_nID);
}

template <class T>
void CZVNumericEditField<T>::SetLimits(T lower, T upper)
{
    // The formatter of a value object passed in may be shared, so the new limits are kept in the
    // field. The error state is left alone until the next validation.
    if (!m_bOwns) {
        m_LocalLower = lower;
        m_LocalUpper = upper;
        m_bLocalLimits = true;
        return;
    }
    m_bLocalLimits = false;
    m_pPrivateFormatter->SetLimits(lower, upper);
    int nCode = m_nErrorCode;
    // Only the range code is recomputed here. A value of 50 becomes FIELD_OUT_OF_RANGE under
    // limits 0 to 20 and valid again under 0 to 100, while other codes survive the change.
    if (!IsInRange(m_pValue->GetValue()))
        nCode = FIELD_OUT_OF_RANGE;
    else if (nCode == FIELD_OUT_OF_RANGE)
        nCode = FIELD_VALID;
    m_nErrorCode = nCode;
    SetErrorText(nCode);
    Invalidate();
    ShowError();
}

template <class T>
void CZVNumericEditField<T>::SetValue(T x)
{
    int nCode = m_nErrorCode;
    if (!IsInRange(x))
        nCode = FIELD_OUT_OF_RANGE;
    else if (nCode == FIELD_OUT_OF_RANGE)
        nCode = FIELD_VALID;
    // The value is stored even when it is out of range; the field then shows the error instead of
    // refusing the number.
    m_pValue->SetStoredValue(x);
    StoreVariable();
    m_nErrorCode = nCode;
    SetErrorText(nCode);
    Invalidate();
    ShowError();
    UpdateFromValue();
    // By now m_nErrorCode comes from the validation in UpdateFromValue and no longer from nCode
    // above.
    if (!HasError())
        Raise(static_cast<CWnd*>(this), EVT_COMMIT, m_nID);
}

template <class T>
void CZVNumericEditField<T>::ForceIntoRange()
{
    const T value = m_pValue->GetValue();
    T lower{};
    T upper{};
    GetLimits(lower, upper);
    // Both tests use the value read at the start: with limits 0 to 10, a value of 12 becomes 10
    // and -3 becomes 0.
    if (lower > value)
        m_pValue->SetStoredValue(lower);
    if (value > upper)
        m_pValue->SetStoredValue(upper);
    if (m_nErrorCode == FIELD_OUT_OF_RANGE)
        m_nErrorCode = FIELD_VALID;
    StoreVariable();
}

template <class T>
bool CZVNumericEditField<T>::Attach(CZVBaseView* pView)
{
    if (!CZVEditField::Attach(pView))
        return false;
    if (!(GetStyle() & ES_RIGHT))
        ModifyStyle(0, ES_RIGHT);
    // Room for sign, separators and exponent beyond the display width.
    int nLimit = m_pValue->GetDisplayFormat().m_nWidth;
    // A display width of 8 becomes 11 characters here.
    if (m_dwEditFlags & (EDIT_SIGNED_DIGITS | EDIT_NUMBER))
        nLimit += 3;
    if (m_dwEditFlags & EDIT_SCIENTIFIC)
        nLimit += 8;
    LimitText(nLimit);
    // A value stored outside the limits is put onto the nearer limit and
    // written back, without marking anything modified.
    LoadVariable();
    if (!IsInRange(m_pValue->GetValue()))
        ForceIntoRange();
    if (m_nErrorCode == FIELD_VALID && HasRejectedChar(GetText()))
        m_nErrorCode = FIELD_BAD_CHARS;
    UpdateFromValue();
    SetErrorText(m_nErrorCode);
    ShowError();
    Invalidate();
    return true;
}

template <class T>
void CZVNumericEditField<T>::OnChar(UINT /*nChar*/, UINT /*nRepeat*/, UINT /*nFlags*/)
{
    // Default works on the message being handled, which is why the parameters are not needed.
    Default();
}

template <class T>
void CZVNumericEditField<T>::OnUnitChanged(CUnitsType /*type*/, short /*nUnit*/)
{
    // Without a unit list the text does not depend on the unit, so there is nothing to redo.
    if (m_pValue->GetUnitList().GetCount() == 0)
        return;
    if (GetWindow())
        LimitText(m_pValue->GetDisplayFormat().m_nWidth);
    UpdateFromValue();
    SetErrorText(m_nErrorCode);
    ShowError();
}

// The member templates are defined in this source file, so a field of another type links only if
// it is instantiated here too.
template class CZVNumericEditField<double>;
template class CZVNumericEditField<unsigned short>;
template class CZVNumericEditField<short>;
