/*
 * Keeps a lower and an upper field consistent by checking the edited one against the other. The
 * constructor subscribes both fields to the checks and runs the lower one at once. A check reads
 * the edited field's text but the other field's stored value, then flags a conflict on the edited
 * field or clears the conflict code from both. The static flags stop a check from re-entering
 * itself should its own calls lead back to it.
 */
#include "ui/ZVMinMaxSubEditor.h"

#include "core/Event.h"

bool CZVMinMaxSubEditor<double>::s_bInLowerCheck = false;
bool CZVMinMaxSubEditor<double>::s_bInUpperCheck = false;

namespace {

// Sets a flag for the time of a check.
class CFlagGuard {
public:
    explicit CFlagGuard(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    // Clears the flag instead of restoring it, so a guard may only be made after the flag was
    // found false.
    ~CFlagGuard() { m_bFlag = false; }
    CFlagGuard(const CFlagGuard&) = delete;
    CFlagGuard& operator=(const CFlagGuard&) = delete;

private:
    bool& m_bFlag;
};

// The field's text as a number; false when it is empty or no number. A field
// without its control yet stands for its stored value.
bool ReadNumber(CZVNumericEditField<double>* pField, double& dValue)
{
    if (!pField->GetWindow()) {
        dValue = pField->GetStoredValue();
        return true;
    }
    const int nCode = pField->ParseText(dValue);
    // A number outside the field's limits still counts: ParseText has put it into dValue, so the
    // pair is compared even then.
    return nCode != FIELD_EMPTY && nCode != FIELD_BAD_CHARS;
}

} // namespace

CZVMinMaxSubEditor<double>::CZVMinMaxSubEditor(CZVBaseView* pOwner, CZVNumericEditField<double>* pLower,
                                               CZVNumericEditField<double>* pUpper, double dGap)
    : CSubEditor(pOwner), m_pLower(pLower), m_pUpper(pUpper), m_dGap(dGap)
{
    m_pLower->AddHandler<EVT_COMMIT>(this, &CZVMinMaxSubEditor::OnLowerChanged, m_pLower->GetID());
    m_pUpper->AddHandler<EVT_COMMIT>(this, &CZVMinMaxSubEditor::OnUpperChanged, m_pUpper->GetID());
    m_pLower->AddHandler<EVT_TEXT_CHANGED>(this, &CZVMinMaxSubEditor::OnLowerChanged, m_pLower->GetID());
    m_pUpper->AddHandler<EVT_TEXT_CHANGED>(this, &CZVMinMaxSubEditor::OnUpperChanged, m_pUpper->GetID());
    AddField(m_pLower);
    AddField(m_pUpper);
    // The controls need not exist yet; ReadNumber then falls back on the stored value.
    OnLowerChanged(nullptr);
}

CZVMinMaxSubEditor<double>::~CZVMinMaxSubEditor()
{
    // The view deletes its sub-editors before its fields.
    for (CZVNumericEditField<double>* pField : {m_pLower, m_pUpper}) {
        pField->RemoveHandler<EVT_COMMIT>(this, &CZVMinMaxSubEditor::OnLowerChanged);
        pField->RemoveHandler<EVT_TEXT_CHANGED>(this, &CZVMinMaxSubEditor::OnLowerChanged);
    }
}

void CZVMinMaxSubEditor<double>::Refresh()
{
    OnLowerChanged(nullptr);
}

int CZVMinMaxSubEditor<double>::OnLowerChanged(zEvent* /*pEvt*/)
{
    if (s_bInLowerCheck)
        return 0;
    CFlagGuard guard(s_bInLowerCheck);
    double dLower = 0.0;
    if (!ReadNumber(m_pLower, dLower))
        return 1;
    // With a gap of 2, a lower text of 9 needs an upper value of at least 11: a stored 10 is a
    // conflict, exactly 11 is not.
    dLower += m_dGap;
    const double dUpper = m_pUpper->GetStoredValue();
    if (dUpper < dLower) {
        if (!m_pLower->HasError())
            m_pLower->SetError(false, FIELD_MINMAX, true);
    } else {
        // The conflict may have been flagged on the upper field when that one was edited, so a
        // lower value that now fits has to clear it there too.
        if (m_pUpper->GetErrorCode() == FIELD_MINMAX) {
            m_pUpper->SetError(true, FIELD_VALID, true);
            m_pUpper->Invalidate();
        }
        if (m_pLower->GetErrorCode() == FIELD_MINMAX)
            m_pLower->SetError(true, FIELD_VALID, true);
    }
    return 1;
}

int CZVMinMaxSubEditor<double>::OnUpperChanged(zEvent* /*pEvt*/)
{
    if (s_bInUpperCheck)
        return 0;
    // Each side has its own flag, so a running lower check does not block an upper one.
    CFlagGuard guard(s_bInUpperCheck);
    double dUpper = 0.0;
    if (!ReadNumber(m_pUpper, dUpper))
        return 1;
    // Here the gap comes off the edited side: an upper text of 10 with a gap of 2 allows lower
    // values up to 8.
    dUpper -= m_dGap;
    const double dLower = m_pLower->GetStoredValue();
    if (dLower > dUpper) {
        if (!m_pUpper->HasError())
            m_pUpper->SetError(false, FIELD_MINMAX, true);
    } else {
        if (m_pUpper->GetErrorCode() == FIELD_MINMAX)
            m_pUpper->SetError(true, FIELD_VALID, true);
        if (m_pLower->GetErrorCode() == FIELD_MINMAX) {
            m_pLower->SetError(true, FIELD_VALID, true);
            m_pLower->Invalidate();
        }
    }
    return 1;
}
