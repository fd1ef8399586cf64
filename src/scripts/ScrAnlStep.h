#pragma once
// The base of every script step, and the three end steps of the record,
// repeat and do-if blocks.
//
// A step is a data container (its version byte, then its settings) that
// also knows its type id (its index among the instrument kind's
// prototypes), clones itself, compiles itself into the compiled instrument
// script, edits itself in a modal dialog, gives texts for lists, reports
// and prompts, and names its role in blocks. A block is opened by a start
// step and closed by the end step the start step creates; IsBlockStart and
// IsBlockEnd pair them, counting nesting over the three kinds together.
//
// Edit contract (every editable step): the dialog is made on the parent
// window, read-only when not editable; the step pushes a snapshot before it
// shows, restores it on Cancel, drops it when the dialog ends; Edit answers
// true exactly on OK.
#include <typeinfo>
#include <vector>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CScrScriptBase;
class CScrRecordDataRegistry;
class CScrShowIfBase;
class CWnd;

class CScrAnlStep : public CDataContainer {
public:
    // The analyzer's type ids.
    enum : WORD {
        TYPE_COMMENT = 0,
        TYPE_RECORD_START = 1,
        TYPE_RECORD_STOP = 2,
        TYPE_STORE_RECORDING = 3,
        TYPE_REPEAT_START = 4,
        TYPE_REPEAT_STOP = 5,
        TYPE_SET_SERVO = 6,
        TYPE_MOVE_ELEVATOR = 7,
        TYPE_SET_VALVES = 8,
        TYPE_WAIT = 9,
        TYPE_DO_IF_START = 10,
        TYPE_DO_IF_STOP = 11,
        TYPE_SELECT_VALVE = 12,
        kAnalyzerTypeCount = 13,
    };

    CScrAnlStep() = default;
    CScrAnlStep& operator=(const CScrAnlStep&) = delete;
    ~CScrAnlStep() override;

    // False: a step without settings is not editable.
    bool CanEdit() const override;

    virtual WORD GetTypeId() const = 0;
    // A new step with equal settings (the caller owns it), or none.
    virtual CScrAnlStep* Clone() const = 0;
    // Appends the step's records; nFirstPrompt is the script-wide number of
    // its first prompt.
    virtual void Compile(CScrScriptBase& builder, WORD nFirstPrompt, CScrRecordDataRegistry* pRegistry) = 0;
    // Whether the step may take position nIndex of the nCount steps.
    virtual bool CanInsertAt(WORD nCount, CScrAnlStep* const* ppSteps, WORD nIndex) const;
    // The step's editor: the one registered for the step's class (false, no
    // dialog, without one).
    virtual bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep);
    // What the script editor calls: Edit with the first four arguments.
    virtual bool EditInList(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep,
                            CScrAnlStep* const* ppSteps, WORD nIndex);
    virtual void RegisterRecordSet(CScrRecordDataRegistry* pRegistry);
    virtual void ReleaseRecordSet(CScrRecordDataRegistry* pRegistry);
    virtual bool IsRecordSetConsistent(CScrRecordDataRegistry* pRegistry) const;
    virtual CStr GetRecordSetName() const;
    virtual CStr GetTypeName() const = 0;
    virtual CStr GetDisplayName() const;
    virtual CStr GetDescription() const;
    virtual CStr GetReportText() const;
    virtual bool IsRecordStart() const;
    virtual bool IsRecordStop() const;
    virtual bool IsRepeatStart() const;
    virtual bool IsRepeatStop() const;
    virtual bool IsDoIfStart() const;
    virtual bool IsDoIfStop() const;
    // The show-if conditions a step carries (the do-if start); none here.
    virtual CScrShowIfBase* GetShowIfConditions();
    // The end step of a block start (the caller owns it); none here.
    virtual CScrAnlStep* CreateEndStep() const;
    virtual WORD GetPromptCount() const;
    virtual CStr GetPromptText(WORD nPrompt) const;
    virtual CStr GetValuePrompt(WORD nChannel) const;
    // A value prompt of the step's own (the caller owns it); none here.
    virtual void* CreateValuePrompt(WORD nChannel, const CStr& title, void* pValues);
    // True, with the time, for a timed wait in that unit.
    virtual bool GetWaitSeconds(double& value) const;
    virtual bool GetWaitMinutes(double& value) const;

    bool IsBlockStart() const { return IsRecordStart() || IsRepeatStart() || IsDoIfStart(); }
    bool IsBlockEnd() const { return IsRecordStop() || IsRepeatStop() || IsDoIfStop(); }

protected:
    // A step's settings for a kind's Clone (new T(*this), which copies every
    // field the kind has): the copy belongs to no container.
    CScrAnlStep(const CScrAnlStep&) : CDataContainer() {}
};

// The end steps: the type id their start step gave them and nothing else
// (the record is the version byte 1 alone). They are neither chosen nor
// edited.
class CScrAnlEndStep : public CScrAnlStep {
public:
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream&) override { return 1; }
    WORD GetTypeId() const override { return m_nTypeId; }
    bool CanInsertAt(WORD, CScrAnlStep* const*, WORD) const override { return false; }
    bool Edit(CWnd*, bool, CScrRecordDataRegistry*, bool) override { return false; }

protected:
    explicit CScrAnlEndStep(WORD nTypeId) : m_nTypeId(nTypeId) { SetDefaults(); }

    WORD m_nTypeId;
};

class CScrAnlRecordStop : public CScrAnlEndStep {
public:
    static constexpr UINT IDS_NAME = 5033;
    explicit CScrAnlRecordStop(WORD nTypeId = TYPE_RECORD_STOP) : CScrAnlEndStep(nTypeId) {}
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    bool IsRecordStop() const override { return true; }
};

class CScrAnlRepeatStop : public CScrAnlEndStep {
public:
    static constexpr UINT IDS_NAME = 5032;
    explicit CScrAnlRepeatStop(WORD nTypeId = TYPE_REPEAT_STOP) : CScrAnlEndStep(nTypeId) {}
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    bool IsRepeatStop() const override { return true; }
};

class CScrAnlDoIfStop : public CScrAnlEndStep {
public:
    static constexpr UINT IDS_NAME = 5034;
    explicit CScrAnlDoIfStop(WORD nTypeId = TYPE_DO_IF_STOP) : CScrAnlEndStep(nTypeId) {}
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    bool IsDoIfStop() const override { return true; }
};

// The analyzer's step editors live in a library above this one (the script
// editors), which registers one editor per step class at start-up; the
// editor follows the Edit contract. The seam names the step classes it
// must hold. The steps of another instrument kind override Edit and ask the
// seam of the library that defines them.
using FScrStepEditor = bool (*)(CScrAnlStep& step, CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry,
                                bool bNewStep);
void RegisterScrStepEditor(const std::type_info& stepClass, FScrStepEditor editor);
void ClearScrStepEditors();

// The creators the block start steps use: a new end step answering the
// type id (the caller owns it), or none.
CScrAnlStep* CreateRecordStopStep(WORD nTypeId);
CScrAnlStep* CreateRepeatStopStep(WORD nTypeId);
CScrAnlStep* CreateDoIfStopStep(WORD nTypeId);

// The rule of the record start and the do-if start: over the steps before
// nIndex, +1 for a start and -1 for an end of the block kind (isStart and
// isEnd); true only when the 16-bit sum is 0.
bool NoOpenBlockBefore(CScrAnlStep* const* ppSteps, WORD nCount, WORD nIndex,
                       bool (CScrAnlStep::*isStart)() const, bool (CScrAnlStep::*isEnd)() const);

namespace NScrSteps {

// The string-table text of nId (empty when the id is missing), as the step
// names and prompts show it.
CStr LoadedText(UINT nId);

} // namespace NScrSteps
