#pragma once
// CInstrumentWindowUnit: what an instrument window needs of its unit: its
// names and numbers, where its window placements are kept, and its event
// log. The unit configuration of the instrument library implements it (the
// window library links nothing above it); tests use their own.
#include <memory>

#include "core/DateTime.h"
#include "core/FileSpec.h"
#include "core/Str.h"

class CInstrumentControllerBase;

class CInstrumentWindowUnit {
public:
    virtual ~CInstrumentWindowUnit();

    // The unit's name as the user sees it ("Unit 1 (serial)").
    virtual CStr GetDisplayName() const = 0;
    // The first of the unit's two numbers (1 for the first unit).
    virtual int GetUnitNumber() const = 0;
    // The first command id of the unit's menu; window commands are offsets
    // from it.
    virtual int GetUnitIndex() const = 0;
    // The settings file and section of the unit's window placements.
    virtual CFileSpec GetSettingsFileSpec() const = 0;
    virtual CStr GetSettingsSection() const = 0;
    // Writes a dated entry to the unit's event log (category and flag as the
    // log takes them); nothing here.
    virtual void WriteEventLog(const CDateTime& when, const CStr& strText, int nCategory, int nFlag);

    // The event database: whether the unit has an instrument object, the
    // database now shown, and a new one to show. Nothing here.
    virtual bool HasInstrument() const { return false; }
    virtual CFileSpec GetEventDatabase() const { return CFileSpec(); }
    virtual void SetEventDatabase(const CFileSpec&) {}

    // The instrument controller registered last for this unit (the event-log
    // window's), or none.
    CInstrumentControllerBase* GetLastController() const { return m_pLastController; }
    void SetLastController(CInstrumentControllerBase* pController) { m_pLastController = pController; }

private:
    CInstrumentControllerBase* m_pLastController = nullptr;
};
