#pragma once
// CReportLogDlg: the event-log report's dialog (template 2244): the start
// date on a date picker that takes the place of control 1000, and the
// report destination. The start date shown is the unit's "LogStartDate"
// (seconds since 1970) when stored, 31 days before now when not, and the
// picker's own date when the stored value is 0 or less. OK keeps the
// chosen day's local midnight as the start and stores it.
#include <memory>

#include "storage/ReportDest.h"
#include "ui/MessageFormDlg.h"

class CDateTimeCtrl;
class CInstConfigBase;
class CSubEditor;

class CReportLogDlg : public CMessageFormDlg {
public:
    enum : UINT { IDD_TEMPLATE = 2244, IDC_DATE = 1000 };
    static constexpr std::int64_t kDefaultDays = 31;

    CReportLogDlg(CWnd* pParent, CReportDest& dest, std::shared_ptr<CInstConfigBase> pOwner);
    ~CReportLogDlg() override;

    BOOL OnInitDialog() override;
    bool QueryOK() override;
    void OnOK() override;

    std::int64_t GetStartTime() const { return m_nStart; }
    CDateTimeCtrl* GetPicker() const { return m_pPicker.get(); }
    const CReportDest& GetWorkingDest() const { return m_Working; }

private:
    CReportDest& m_Dest;
    CReportDest m_Working;
    std::shared_ptr<CInstConfigBase> m_pOwner;
    std::unique_ptr<CDateTimeCtrl> m_pPicker;
    CSubEditor* m_pDestEditor = nullptr;
    std::int64_t m_nStart = -1;
};
