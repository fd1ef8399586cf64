#pragma once
// CProblemDiagnosticData: a unit's problem-report settings (what a problem
// report packs and where it goes).
//
// Stand-in: the settings' file, editor and the problem report itself are not
// built yet. Load keeps nothing; Edit changes nothing and answers false.
#include "core/FileSpec.h"

class CInstLog;
class CUnitObject;

class CProblemDiagnosticData {
public:
    explicit CProblemDiagnosticData(const CFileSpec& file);
    virtual ~CProblemDiagnosticData();

    virtual bool Load();
    // Runs the editor for the unit; true when it ended with OK.
    virtual bool Edit(int nFlags, CUnitObject* pUnit, CInstLog* pLog);

    const CFileSpec& GetFileSpec() const { return m_File; }

private:
    CFileSpec m_File;
};
