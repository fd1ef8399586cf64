/*
 * Ties the sample tube's data record to file storage, reports and editors. Reading, writing,
 * defaults and the report rows are handed on to m_Data, while this class adds the part's own size
 * byte and, for a root part, the file attributes. Editors are reached through function pointers
 * looked up in the editor registry at each call, so no concrete editor class is named here.
 */
#include "sample/SampleTube.h"

#include "core/EditorRegistry.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportTableBuilders.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

CSampleTube::CSampleTube(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind)
    : CCoordSubset(pManager, fileSpec, kind, kind != Hub::ACCESS_READ_NO_CACHE), m_Data(this)
{
    // Called here rather than in the base constructor, because reading goes into m_Data, which is
    // built after the base.
    AttachToFile();
}

CSampleTube::CSampleTube(CCoordSubset* pParent) : CCoordSubset(pParent), m_Data(this)
{
    AttachToFile();
}

CSampleTube::~CSampleTube() = default;

std::unique_ptr<CCoordSubset> CSampleTube::CreateSampleTube(const CFileSpec& fileSpec, LONG kind)
{
    return std::make_unique<CSampleTube>(GetFileManager(), fileSpec, kind);
}

bool CSampleTube::RegisterFactory()
{
    return RegisterObjectFactory(kDataId, &CSampleTube::CreateSampleTube, 1);
}

WORD CSampleTube::WriteParts(CSubsetFile* pFile)
{
    const WORD result = CCoordSubset::WriteParts(pFile);
    // A nested tube shares its parent's file, whose attributes must not be replaced by those of a
    // tube file.
    if (GetParent() == nullptr && pFile != nullptr && IsValid())
        WriteRootAttributes(*pFile, CStr(kKindText), GetName());
    return result;
}

void CSampleTube::SetDefaults()
{
    m_Data.SetDefaults();
}

DWORD CSampleTube::GetSize() const
{
    // The 1 is the part's version byte, which WriteData does not write itself.
    return 1 + m_Data.GetSize();
}

WORD CSampleTube::ReadData(std::istream& is)
{
    return m_Data.Read(is);
}

WORD CSampleTube::WriteData(std::ostream& os)
{
    return m_Data.Write(os);
}

CReportDataItemBase* CSampleTube::AddExportItems(CReportTypeData* page, CReportModel* model,
                                                 const CExportOpts* options, CReportDataItemBase* after)
{
    // Handing back `after` unchanged keeps the caller's chain of report items intact.
    if (page == nullptr || model == nullptr)
        return after;
    constexpr UINT IDS_EXPORT_TITLE = 8681;
    const CExportOpts defaults;
    const bool bShowLabels = (options != nullptr ? *options : defaults).ShowLabels();
    CReportParamTable table(bShowLabels, page, after, CStr(IDS_EXPORT_TITLE), 75, 775, *model);
    m_Data.AddRows(table, m_Data.HasCapability(CSampleTubeData::kCapAltSealText));
    return &table.GetTableData();
}

// ---- editors ------------------------------------------------------------------------------

namespace {

CSampleTube::SEditorHooks TubeEditorHooks()
{
    return GetEditors<CSampleTube::SEditorHooks>(RecordEditors(CSampleTube::kDataId));
}

} // namespace

WORD CSampleTube::Edit(CContainer* pContainer)
{
    // A null hook means no editor is registered, and the result is then 0.
    return TubeEditorHooks().pEdit ? TubeEditorHooks().pEdit(*this, pContainer) : 0;
}

CSubEditor* CSampleTube::CreateEditor(CZVBaseView* pView)
{
    return TubeEditorHooks().pCreateEditor ? TubeEditorHooks().pCreateEditor(*this, pView) : nullptr;
}

CSubEditor* CSampleTube::CreateNoviceEditor(CZVBaseView* pView, UINT nControlId)
{
    return TubeEditorHooks().pCreateNovice ? TubeEditorHooks().pCreateNovice(*this, pView, nControlId) : nullptr;
}
