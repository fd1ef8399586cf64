#pragma once
// CBexaEditReportType: the second base of every report type. Through it the
// report-option editors reach a type's option editor without knowing its
// class, and the import of older sample files hands the old options record
// to every type:
//   ImportOldSettings1  ".VQT" sample files
//   ImportOldSettings2  sample files whose names begin with "SM"
//   ImportOldSettings3  sample files whose names begin with "SI" or "SK"
// Each hook gets the record with its length: a type reads only offsets that
// lie within it, and a record too short for its highest offset changes
// nothing. The hooks do nothing here; types override those they need. The
// text argument collects notes for the user. Plain C++, no data.
#include <cstddef>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/framework/ReportType.h"

class CBexaEditReportType : public CEditReportType {
public:
    ~CBexaEditReportType() override;

    // Opens the type's option editor in the parent window; false when the
    // type has none.
    virtual bool Edit(void* pParentWindow);
    // The editor container of the type's settings; null when it has none.
    virtual void* CreateEditorContainer(void* pParentWindow);
    virtual void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize);
    virtual void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize);
    virtual void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument);

    // The framework's entry: the record kind picks the hook.
    void ImportLegacyOptions(ELegacyRecord kind, const BYTE* pRecord, std::size_t nSize) override;
    bool HasEditableOptions() const override { return true; }
    bool OpenOptionEditor(void* pContainer) override { return Edit(pContainer); }

    // The notes the last ImportLegacyOptions collected.
    const CStr& GetImportNotes() const { return m_strNotes; }

protected:
    // Readers of old records: false, with the value untouched, when the
    // field does not lie wholly within the record.
    static bool ReadOldByte(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, BYTE& value);
    static bool ReadOldWord(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, WORD& value);
    static bool ReadOldFloat(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, double& value);

private:
    CStr m_strNotes;
};
