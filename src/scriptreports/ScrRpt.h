#pragma once
// A report of a service test: the log, data or summary report that the
// test prints after its script ran. A report is a versioned data container
// (its kind's record) that describes its settings, opens its settings
// dialog, shows its entries live during the run and turns the recorded
// data into items of a report page. Reports are created by kind code
// through the report list's factory (CScrRptList).
//
// Context handed to the operations, owned by the test file: the record-
// data registry of the step script, the run's recorded data and the
// sample log.
#include <cstdint>
#include <memory>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CSampleLog;
class CScrCollectedData;
class CScrRecordDataRegistry;
class CWnd;

class CScrRpt : public CDataContainer {
public:
    enum : short { KIND_LOG = 0, KIND_DATA = 1, KIND_SUMMARY = 2 };

    CScrRpt() = default;
    CScrRpt(const CScrRpt& other) = default;
    ~CScrRpt() override;

    // A report of the same kind with equal settings (items copied).
    virtual std::unique_ptr<CScrRpt> Clone() const = 0;
    virtual short GetKindCode() const = 0;
    virtual CStr GetTitle() const = 0;
    // Only reports with the output flag set are printed (set by default).
    virtual bool IsOutputEnabled() const { return m_bOutput != 0; }
    virtual void SetOutputEnabled(bool bEnabled) { m_bOutput = bEnabled ? 1 : 0; }
    // The settings as label/value rows after `pAfter`; the last item added.
    virtual CReportDataItemBase* AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter) = 0;
    // Whether the report has a settings dialog; none here.
    virtual bool IsEditable() const;
    // The settings dialog; true when confirmed. False here, opening nothing.
    virtual bool Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry);
    // The entry-list view of the report in the rectangle of the parent.
    virtual CWnd* CreateView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData,
                             CSampleLog* pLog) = 0;
    // The results after `pAfter` on the page; the last item added. A
    // report never adds pages of its own.
    virtual CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                            CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData,
                                            CSampleLog* pLog, bool bSuppress) = 0;
    // Whether the report has something to print for the recorded data.
    virtual bool AnyItemShown(CScrCollectedData* pData) = 0;

protected:
    // Stored by the kinds as a byte 0 or 1.
    BYTE m_bOutput = 1;
};

// Runs an editor on the object over a snapshot: the snapshot is restored
// when the editor is not confirmed and dropped either way. The answer is
// the editor's.
template <class F>
bool EditScrOnSnapshot(CDataContainer& object, F&& runEditor)
{
    object.PushSnapshot();
    const bool bOk = runEditor();
    if (!bOk && object.HasSnapshots())
        object.RestoreSnapshot();
    object.DropSnapshot();
    return bOk;
}
