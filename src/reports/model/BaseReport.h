#pragma once
// Sub-report definitions: the parts of a report type that the user switches
// on and off one by one (the DFT reports' result table, result graph,
// isotherm table and fit graphs), each with settings of its own.
//
// CBaseReport is one definition: an enabled flag (stored) and a name (not
// stored; subclasses set their own). A subclass adds its settings and prints
// its sub-report in DoReport. Record (version 1): the version byte, then the
// enabled flag as u16.
//
// CBaseReportList keeps the definitions of one report type, owned when it
// is built as owner, and stores them as a pointer table (u16 count; per
// entry a u16 marker, 1 empty, 0 followed by the entry's whole record).
// Only an owning list reads. An empty entry that the record fills is made a
// plain CBaseReport: a report type that keeps subclassed definitions creates
// them in its list before reading, so that each reads with its own class.
#include <cstdint>

#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CZVBaseView;
class CZVIEditor;
class GAD;

class CBaseReport : public CDataContainer {
public:
    static constexpr BYTE kVersion = 1;

    // Named "ERROR" until a subclass names it; enabled once SetDefaults,
    // a read or a copy gives it its flag.
    CBaseReport();
    CBaseReport(const CBaseReport& other);
    // Copies the enabled flag and the name.
    CBaseReport& operator=(const CBaseReport& other);
    ~CBaseReport() override;

    // Enabled.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // Further virtual operations, in slot order.
    // A new definition of the same class that is a copy of this one.
    virtual CBaseReport* Duplicate() const;
    virtual CStr GetName() const;
    // Whether the definition has settings to edit; false here.
    virtual bool IsEditable() const;
    // Edits the settings under an editor or a view; nothing to edit here:
    // true.
    virtual bool Edit(CZVIEditor* pParent);
    virtual bool Edit(CZVBaseView* pParent);
    // Prints the sub-report on the page below pAfter from the data sets and
    // the report type's print context; the last item it created. The base
    // prints nothing and returns null.
    virtual CReportDataItemBase* DoReport(int nSets, GAD* const* ppSets, CReportTypeData* pPage, void* pContext,
                                          CReportDataItemBase* pAfter);

    // Shows the child frame of the parent editor's container that shows
    // the view nViewId; false when the container has none. (Defined with
    // the report framework's editors.)
    bool ShowEditor(WORD nViewId, CZVIEditor* pParent) const;

    bool IsEnabled() const { return m_nEnabled != 0; }
    WORD GetEnabled() const { return m_nEnabled; }
    void SetEnabled(WORD nEnabled) { m_nEnabled = nEnabled; }
    WORD* GetEnabledAddress() { return &m_nEnabled; }
    void SetName(const CStr& strName) { m_strName = strName; }

protected:
    WORD m_nEnabled = 1;
    CStr m_strName;
};

class CBaseReportList : public TDynamicPtrTable<CBaseReport, 0> {
public:
    static constexpr BYTE kVersion = 1;

    // nCount empty entries; an owning list deletes its entries.
    CBaseReportList(WORD nCount, bool bOwner);
    ~CBaseReportList() override;
    CBaseReportList(const CBaseReportList&) = delete;
    CBaseReportList& operator=(const CBaseReportList&) = delete;

    // A plain CBaseReport.
    CBaseReport* CreateRow() override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // Makes this owning list hold a copy (Duplicate) of every entry of the
    // other list, empty where the other's entry is empty.
    void CopyFrom(const CBaseReportList& other);

    // Prints the definitions as a label/value table titled " Reports" from
    // 75 to 775 below pAfter: per entry its name and ":", then "Yes" (3700)
    // when enabled, else "No" (3701). The table item; null without a page.
    CReportDataItemBase* AddOptionsTable(bool bShow, CReportTypeData* pPage, CReportDataItemBase* pAfter,
                                         CReportModel& model);
};
