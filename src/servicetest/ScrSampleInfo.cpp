/*
 * Stores a script test's prompts and a small option block, and prints the prompts as a settings
 * table. Both constructors set defaults first; only the one with a test file then attaches to it.
 * The option block follows the base class's data in the stream, and records of older versions end
 * without it. Editing goes through hooks looked up in the editor registry, and does nothing while
 * none is set.
 */
#include "servicetest/ScrSampleInfo.h"

#include "core/BinaryIO.h"
#include "core/EditorRegistry.h"
#include "reports/model/ReportTableBuilders.h"
#include "servicetest/ScrTestFileParts.h"

namespace {
// The page span of settings tables.
constexpr std::int32_t kTableLeft = 75;
constexpr std::int32_t kTableRight = 775;
} // namespace

CScrSampleInfo::CScrSampleInfo(int nInstrumentKind, CCoordSubset* pTestFile)
    : CSampleInformationBase(pTestFile), m_nInstrumentKind(nInstrumentKind)
{
    // The qualified name makes plain that this class's version runs, as it would in a constructor
    // anyway.
    CScrSampleInfo::SetDefaults();
    AttachToFile();
}

CScrSampleInfo::CScrSampleInfo(int nInstrumentKind, CFileManager* pManager)
    : CSampleInformationBase(pManager), m_nInstrumentKind(nInstrumentKind)
{
    CScrSampleInfo::SetDefaults();
}

CScrSampleInfo::~CScrSampleInfo() = default;

CScrTestFileParts::~CScrTestFileParts() = default;

namespace {

CScrSampleInfo::SEditorHooks SampleInfoEditorHooks()
{
    return GetEditors<CScrSampleInfo::SEditorHooks>(RecordEditors(CScrSampleInfo::kDataId));
}

} // namespace

WORD CScrSampleInfo::EditInFile(CContainer* pContainer, CCoordSubset* pTestFile, CScrTestFileParts* pParts)
{
    // Returns 0 without an editor, which the sample's Edit takes as a failure and then opens no
    // further editors.
    return SampleInfoEditorHooks().pEditInFile
               ? SampleInfoEditorHooks().pEditInFile(*this, pContainer, pTestFile, pParts)
               : 0;
}

CSubEditor* CScrSampleInfo::CreateNoviceSubEditor(CZVBaseView* pView)
{
    return SampleInfoEditorHooks().pCreateNovice ? SampleInfoEditorHooks().pCreateNovice(*this, pView) : nullptr;
}

void CScrSampleInfo::SetDefaults()
{
    CSampleInformationBase::SetDefaults();
    m_PromptCaption1 = CStr(u"Test");
    m_PromptCaption2 = CStr(u"Operator");
    m_PromptValue1.Empty();
    m_PromptValue2.Empty();
    m_PromptValue3.Empty();
    // The second prompt starts out shown and the third omitted.
    m_OmitPrompt2 = 0;
    m_OmitPrompt3 = 1;
    m_bOptionFlag = 0;
    m_nOptionNumber = kDefaultOptionNumber;
}

DWORD CScrSampleInfo::GetSize() const
{
    // The sub-version byte and two 16-bit values add 5 bytes; this must stay equal to what
    // WriteData appends.
    return CSampleInformationBase::GetSize() + 1 + 2 + 2;
}

WORD CScrSampleInfo::WriteData(std::ostream& os)
{
    // The option block is written even if the base failed; the result still reports that failure.
    const WORD baseOk = CSampleInformationBase::WriteData(os);
    NBinaryIO::WriteU8(os, kSubVersion);
    NBinaryIO::WriteU16(os, m_bOptionFlag);
    NBinaryIO::WriteU16(os, m_nOptionNumber);
    return baseOk && os.good() ? 1 : 0;
}

WORD CScrSampleInfo::ReadData(std::istream& is)
{
    if (!CSampleInformationBase::ReadData(is) || !is.good())
        return 0;
    // Older records have no option block, so reading on would consume bytes that are not part of
    // this record.
    if (GetVersion() < kFirstVersionWithOption) {
        m_bOptionFlag = 0;
        m_nOptionNumber = kDefaultOptionNumber;
        return 1;
    }
    // The sub-version is read to move past it and selects nothing.
    BYTE nSubVersion = 0;
    NBinaryIO::ReadU8(is, nSubVersion);
    NBinaryIO::ReadU16(is, m_bOptionFlag);
    NBinaryIO::ReadU16(is, m_nOptionNumber);
    // The stream is tested once at the end, which also catches a record cut short in any of the
    // three reads.
    return is.good() ? 1 : 0;
}

CReportDataItemBase* CScrSampleInfo::AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pPrevious) const
{
    CReportParamTable table(&page, pPrevious, CStr(IDS_SETTINGS_CAPTION), kTableLeft, kTableRight, model);
    table.SetWidthFraction(0.5);
    table.AddRow(GetPromptCaption(1), GetPromptValue(1));
    if (!IsPromptOmitted(2))
        table.AddRow(GetPromptCaption(2), GetPromptValue(2));
    // The item returned is where the caller chains the next one.
    return &table.GetTableData();
}
