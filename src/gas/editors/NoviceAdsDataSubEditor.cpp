/*
 * Lets the user pick an adsorptive file in a combo and loads it into the record. The choice runs
 * from OnAdsorptiveFileChosen through LoadAdsorptiveFile to LoadAdsorptiveInto, which puts the old
 * values back if the read fails. The combo works on m_strName, which has to follow the record's
 * name.
 */
#include "gas/editors/NoviceAdsDataSubEditor.h"

#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "storage/SubsetFile.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVBaseView.h"

namespace {
constexpr int kSecuredModeKey = 9;
constexpr LONG kNoviceOpenRead = 3;
constexpr WORD kNoviceStateMask = 3;
} // namespace

bool LoadAdsorptiveInto(CGasAdsAdsorptiveData& record, const CFileSpec& spec)
{
    // A failed read leaves the defaults in the record: the copy brings the
    // values back.
    const CGasAdsAdsorptiveData before(record);
    if (record.LoadFromFile(spec, kNoviceOpenRead))
        return true;
    // The error is fetched before the record is restored. If the record reports 0, ERR_NOT_FOUND
    // is posted, so a failed load still gives a message.
    const int nError = record.GetFileError();
    LogPostErrorCode(nError != 0 ? nError : NSubsetFile::ERR_NOT_FOUND, spec);
    record.Assign(before);
    return false;
}

CNoviceAdsDataSubEditor::CNoviceAdsDataSubEditor(CZVBaseView* pView, CGasAdsAdsorptiveData* pRecord,
                                                 UINT nControlId)
    : CSubEditor(pView), m_pRecord(pRecord)
{
    if (m_pRecord)
        m_strName = m_pRecord->GetName();
    CStr requiredType;
    if (m_pRecord && m_pRecord->GetSubsetFile())
        requiredType = m_pRecord->GetSubsetFile()->GetAttribute(0);
    // The combo is given the address of m_strName, so Refresh can change the string and then call
    // UpdateFromValue.
    m_pCombo = new CFileSelectComboField(nControlId, GetAdsorptiveLocation(), &m_strName, CStr(u"*.ADP"), true,
                                         requiredType);
    AddField(m_pCombo);
    if (pView) {
        pView->DisableFieldOnState(m_pCombo, kNoviceStateMask);
        if (IsOptionKeyOn(kSecuredModeKey))
            pView->DisableFieldOnStateRestricted(m_pCombo, true, kNoviceStateMask);
        pView->AttachFields();
    }
    m_pCombo->AddHandler<EVT_SELCHANGE>(this, &CNoviceAdsDataSubEditor::OnAdsorptiveFileChosen, nControlId);
}

CNoviceAdsDataSubEditor::~CNoviceAdsDataSubEditor() = default;

void CNoviceAdsDataSubEditor::Refresh()
{
    // The view updates its fields before its sub-editors: the combo shows
    // the record's adsorptive once its name is taken here (a method chosen
    // for the sample brings its own).
    if (!m_pRecord || m_pRecord->GetName() == m_strName)
        return;
    m_strName = m_pRecord->GetName();
    if (m_pCombo)
        m_pCombo->UpdateFromValue();
}

int CNoviceAdsDataSubEditor::OnAdsorptiveFileChosen(zEvent* /*pEvt*/)
{
    CFileSpec spec;
    // Without a selected file, or with an empty one, the record is left alone.
    if (m_pCombo && m_pCombo->GetSelectedFile(spec, false) && !spec.IsEmpty())
        LoadAdsorptiveFile(spec);
    return 0;
}

bool CNoviceAdsDataSubEditor::LoadAdsorptiveFile(const CFileSpec& spec)
{
    if (!m_pRecord)
        return false;
    const bool bLoaded = LoadAdsorptiveInto(*m_pRecord, spec);
    // Taken after success and failure alike, since a failed load has restored the previous name in
    // the record.
    m_strName = m_pRecord->GetName();
    // Only a successful load refreshes the owner and marks it modified.
    if (bLoaded && m_pOwner) {
        m_pOwner->UpdateAllFields();
        m_pOwner->SetModified(true);
    }
    return bLoaded;
}
