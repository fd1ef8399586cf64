#include "diagnostics/ProblemDiagnosticData.h"

CProblemDiagnosticData::CProblemDiagnosticData(const CFileSpec& file)
    : m_File(file)
{
}

CProblemDiagnosticData::~CProblemDiagnosticData() = default;

bool CProblemDiagnosticData::Load()
{
    return true;
}

bool CProblemDiagnosticData::Edit(int, CUnitObject*, CInstLog*)
{
    return false;
}
