/*
 * Edits a copy of the caller's report destination together with a start date, and hands the result
 * back only on OK. Set-up attaches the destination's fields to the form and then puts a date
 * picker where the placeholder was. QueryOK and OnOK both refuse while a destination field has an
 * error.
 */
#include "logs/editors/ReportLogDlg.h"

#include <string>

#include "core/DateTime.h"
#include "core/Format.h"
#include "logs/InstConfigBase.h"
#include "platform/ui/DateTimeCtrl.h"
#include "ui/SubEditor.h"
#include "ui/ZVField.h"

namespace {

const char16_t* const kStartKey = u"LogStartDate";

std::int64_t Now()
{
    CDateTime now;
    now.SetNow();
    return now.GetTime();
}

} // namespace

CReportLogDlg::CReportLogDlg(CWnd* pParent, CReportDest& dest, std::shared_ptr<CInstConfigBase> pOwner)
    : CMessageFormDlg(pParent, IDD_TEMPLATE), m_Dest(dest), m_Working(dest), m_pOwner(std::move(pOwner))
{
}

CReportLogDlg::~CReportLogDlg() = default;

BOOL CReportLogDlg::OnInitDialog()
{
    m_pDestEditor = m_Working.AttachToForm(this);
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    // The picker takes the place of the placeholder.
    if (CWnd* pPlaceholder = GetDlgItem(IDC_DATE)) {
        CRect rect;
        pPlaceholder->GetWindowRect(&rect);
        ScreenToClient(&rect);
        pPlaceholder->ShowWindow(SW_HIDE);
        m_pPicker = std::make_unique<CDateTimeCtrl>();
        // The picker gets 1001 because the hidden placeholder keeps 1000. If creation fails there
        // is no picker, and OnOK then leaves the start at -1 and stores nothing.
        if (!m_pPicker->Create(WS_VISIBLE | WS_TABSTOP, rect, this, IDC_DATE + 1))
            m_pPicker.reset();
    }
    if (m_pPicker && m_pOwner) {
        CStr strStored;
        m_pOwner->ReadString(CStr(kStartKey), strStored, CStr());
        if (strStored.IsEmpty()) {
            m_pPicker->SetTime(Now() - kDefaultDays * 24 * 3600);
        } else {
            std::int64_t nStored = 0;
            // Text that is no number, or one too large for 64 bits, makes stoll throw. It then
            // counts as 0, which leaves the picker's own date.
            try {
                nStored = std::stoll(strStored.ToUtf8());
            } catch (...) {
                nStored = 0;
            }
            if (nStored > 0)
                m_pPicker->SetTime(nStored);
        }
    }
    if (m_pDestEditor)
        m_pDestEditor->Refresh();
    return bResult;
}

bool CReportLogDlg::QueryOK()
{
    if (m_pDestEditor && m_pDestEditor->AnyHasError())
        return false;
    return CMessageFormDlg::QueryOK();
}

void CReportLogDlg::OnOK()
{
    if (m_pDestEditor && m_pDestEditor->AnyHasError())
        return;
    // The fields are committed before the working copy goes to the caller below.
    if (m_pDestEditor)
        for (CZVField* pField : m_pDestEditor->GetFields())
            pField->Commit();
    m_nStart = m_pPicker ? m_pPicker->GetLocalMidnight() : -1;
    if (m_pOwner && m_nStart >= 0)
        m_pOwner->WriteString(CStr(kStartKey), FormatToStr(MakeFormat(CStr(u"%d")) % m_nStart));
    m_Dest = m_Working;
    CMessageFormDlg::OnOK();
}
