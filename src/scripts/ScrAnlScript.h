#pragma once
// An operator-built step script of one instrument kind: the ordered steps
// and the script's record-data registry.
//
// Stream (after the version byte 2, little-endian):
//   kind tag      CStr record ("Halden" or "Degix"); version 1: 32 bytes of
//                 narrow text up to the first zero byte
//   kind id       u16
//   step count n  u16
//   n times: u16 type id (index of the kind's prototype), the step's own
//   record (its version byte, then its data)
// The tag and id written are always the kind descriptor's. A wrong tag or
// id, a type id the kind does not have, a failing step record or a count
// that cannot fit in the bytes left fails the read, and the container
// protocol leaves the script empty.
//
// Prompts are numbered through the whole script in step order: step i owns
// the numbers from the sum of the prompt counts before it, as many as its
// own prompt count.
#include <memory>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "scripts/ScrRecordData.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CScrAnlStep;
class CScrInstrumentKind;
class CScrScriptBase;

class CScrAnlScript : public CDataContainer {
public:
    static constexpr BYTE kVersion = 2;
    static constexpr WORD kGrowBy = 10;
    static constexpr WORD kMaxRecordSets = 128;
    static constexpr std::size_t kNarrowTag = 32;

    // The script's sub-editor in a view (pView is the view's CZVBaseView
    // part); set by the script editor.
    using FEditorFactory = void* (*)(CScrAnlScript* pScript, void* pView, bool bEditable);

    explicit CScrAnlScript(int nKind);
    ~CScrAnlScript() override;
    CScrAnlScript(const CScrAnlScript&) = delete;
    CScrAnlScript& operator=(const CScrAnlScript&) = delete;

    // ---- data container ----------------------------------------------------------------
    void SetDefaults() override { Clear(); }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- steps -------------------------------------------------------------------------
    // Every step's record set released, every step deleted; the capacity
    // stays.
    void Clear();
    // Inserts before the step at nIndex (the count appends). An index above
    // the count inserts nothing and the step is deleted; false then. A full
    // array grows by 10 slots.
    bool InsertStep(std::unique_ptr<CScrAnlStep> pStep, WORD nIndex);
    // Releases the step's record set, deletes it, moves the later steps down.
    void RemoveStep(WORD nIndex);
    // Swaps two neighbours (the editor's move up and down).
    void SwapSteps(WORD nFirst, WORD nSecond);
    CScrAnlStep* GetStep(WORD nIndex) const { return nIndex < m_nCount ? m_Steps[nIndex] : nullptr; }
    WORD GetStepCount() const { return m_nCount; }
    WORD GetCapacity() const { return m_nCapacity; }
    int GetKind() const { return m_nKind; }
    CScrRecordDataRegistry* GetRecordDataRegistry() { return &m_Registry; }
    const CScrInstrumentKind& GetKindDescriptor() const;

    // ---- compile and run ---------------------------------------------------------------
    // 0x7FF0, then per step 0x7FFD with its index and the step's records;
    // more than 128 record sets set the builder's limit flag.
    void Compile(CScrScriptBase& builder);
    // The text of a script-wide prompt number; empty when no step owns it.
    CStr GetPromptText(WORD nPrompt) const;
    CStr GetValuePromptText(WORD nIndex, WORD nChannel) const;
    void* CreateValuePrompt(WORD nIndex, WORD nChannel, const CStr& title, void* pSample);
    // "<index + 1>. <display name>"; the name is empty past the count.
    CStr GetStepLine(WORD nIndex) const;
    // The step is a timed wait with a time above 0.
    bool HasTimedWait(WORD nIndex) const;

    // The script as a two-column table after pAfter on the page (step
    // number, the step's report text; one empty row for an empty script);
    // the table item.
    static constexpr UINT IDS_STEP_HEADING = 4434;
    static constexpr UINT IDS_TEXT_HEADING = 4435;
    CReportDataItemBase* AddReportTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter) const;

    static void SetEditorFactory(FEditorFactory factory);
    // The script's sub-editor in the view, or none without a factory.
    void* CreateEditor(void* pView, bool bEditable);

private:
    void Grow(WORD nCapacity);
    // Releases and deletes the steps of slots 0 to nCount - 1.
    void ReleaseSteps(WORD nCount);

    int m_nKind;
    WORD m_nCount = 0;
    WORD m_nCapacity = 0;
    std::unique_ptr<CScrAnlStep*[]> m_Steps;
    CScrRecordDataRegistry m_Registry;
};
