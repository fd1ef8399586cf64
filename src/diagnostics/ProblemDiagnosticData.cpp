/*
 * Keeps five free texts as one record of a container file and runs an installed dialog on them.
 * Construction sets empty texts before attaching to the file, and the storage base then works
 * through GetSize, ReadData and WriteData. Load and Save are the explicit round trip, and both
 * refuse when the part has no valid file. The dialog is reached only through a slot filled at run
 * time, so this code does not depend on the editor.
 */
#include "diagnostics/ProblemDiagnosticData.h"

#include <istream>
#include <ostream>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/Seams.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"

CProblemReportUnit::~CProblemReportUnit() = default;

CProblemDiagnosticData::CProblemDiagnosticData(const CFileSpec& file, CFileManager* pManager)
    : CCoordSubset(pManager != nullptr ? pManager : GetFileManager(), file, Hub::ACCESS_WRITE, false)
{
    // Must come before AttachToFile, which reads the stored texts; clearing afterwards would wipe
    // them.
    SetDefaults();
    AttachToFile();
    if (!IsValid() && !file.IsEmpty())
        LogPostError(FormatToStr(MakeFormatFromId(IDS_CANNOT_OPEN) % file.GetPath()));
}

CProblemDiagnosticData::~CProblemDiagnosticData() = default;

void CProblemDiagnosticData::SetDefaults()
{
    for (CStr& text : m_strInfo)
        text.Empty();
}

DWORD CProblemDiagnosticData::GetSize() const
{
    DWORD nSize = 1;
    for (const CStr& text : m_strInfo)
        nSize += text.GetStreamSize();
    return nSize;
}

WORD CProblemDiagnosticData::ReadData(std::istream& is)
{
    if (GetVersion() != kVersion)
        return 0;
    // Read into a local array first, so a text that fails halfway leaves the current ones
    // untouched.
    std::array<CStr, kFieldCount> texts;
    for (CStr& text : texts)
        if (!text.ReadBinary(is))
            return 0;
    m_strInfo = std::move(texts);
    return is.good() || is.eof() ? 1 : 0;
}

WORD CProblemDiagnosticData::WriteData(std::ostream& os)
{
    for (const CStr& text : m_strInfo)
        if (!text.WriteBinary(os))
            return 0;
    return os.good() ? 1 : 0;
}

namespace {

CSeamSlot<FProblemDiagnosticDialog> g_ProblemDialog("Problem report dialog", "diagnostics");

} // namespace

void SetProblemDiagnosticDialog(FProblemDiagnosticDialog dialog)
{
    g_ProblemDialog.Set(std::move(dialog));
}

bool CProblemDiagnosticData::RunDialog(CProblemReportUnit* pUnit)
{
    const FProblemDiagnosticDialog dialog = g_ProblemDialog.Get();
    return dialog ? dialog(*this, pUnit) : false;
}

bool CProblemDiagnosticData::Load()
{
    if (!IsValid()) {
        SetDefaults();
        return false;
    }
    (void)LoadFromFile(CFileSpec(), Hub::ACCESS_WRITE);   // a file without the record gives empty texts
    return true;
}

bool CProblemDiagnosticData::Save()
{
    if (!IsValid() || SaveToFile(CFileSpec()) == 0)
        return false;
    // Flush runs only after a successful SaveToFile, and its failure also makes the save fail.
    return Flush() != 0;
}

CStr& CProblemDiagnosticData::GetInfo(int nIndex)
{
    return m_strInfo[static_cast<std::size_t>(nIndex >= 0 && nIndex < kFieldCount ? nIndex : 0)];
}

const CStr& CProblemDiagnosticData::GetInfo(int nIndex) const
{
    return m_strInfo[static_cast<std::size_t>(nIndex >= 0 && nIndex < kFieldCount ? nIndex : 0)];
}
