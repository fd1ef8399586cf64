#include "app/DemoServiceTests.h"

#include <memory>
#include <system_error>
#include <vector>

#include "core/FileSpec.h"
#include "degas/unit/ScrDGXSteps.h"
#include "sample/SampleInformationBase.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptList.h"
#include "scriptreports/ScrRptTable.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "storage/FileManager.h"

namespace NDemoServiceTests {

namespace {

namespace fs = std::filesystem;

constexpr int kAnalyzer = 0;
constexpr int kDegas = 1;

const STest kTests[] = {
    {"Demo Service Test.SVT", kAnalyzer, u"Manifold Pressures",
     u"Stores four readings of the manifold pressures."},
    {"Demo Diagnostic.SVT", kAnalyzer, u"Manifold Pressures",
     u"Diagnostic: stores four readings of the manifold pressures."},
    {"Demo Service Test.SVT-Kex", kDegas, u"Port 1 Heating",
     u"Stores four readings of two channels while port 1 heats to 150 C."},
    {"Demo Diagnostic.SVT-Kex", kDegas, u"Port 1 Heating",
     u"Diagnostic: stores four readings of two channels while port 1 heats to 150 C."},
};

// The record set the data report shows.
const char16_t* const kAnalyzerSet = u"Stored";
const char16_t* const kDegasSet = u"Heating";

// The analyzer: four stored readings of "Stored" (channels 0 to 2). The
// readings are taken when the step runs, so the rows come as fast as the
// analyzer walks the repeat block; no step names an interval that the
// rows would not keep.
bool BuildAnalyzerScript(CScrAnlScript& script)
{
    auto pRepeat = std::make_unique<CScrAnlRepeatStart>();
    pRepeat->m_Count = UIScrRepeatCount(4);
    if (!NScrScriptEditing::InsertStep(script, std::move(pRepeat), 0))
        return false;
    auto pStore = std::make_unique<CScrAnlStoreRecording>();
    pStore->GetRecordData().SetNameAndSelection(CStr(kAnalyzerSet), {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    pStore->RegisterRecordSet(script.GetRecordDataRegistry());
    return script.InsertStep(std::move(pStore), 1);
}

// The degas unit: port 1 heated to 150 C, then four times a wait of one
// second and a stored reading of "Heating" (channels 0 and 1).
bool BuildDegasScript(CScrAnlScript& script)
{
    auto pHeat = std::make_unique<CScrDGXSetTemperature>();
    pHeat->m_PortFlags[0] = 1;
    pHeat->m_HeatFlags[0] = 1;
    pHeat->m_Temperatures[0] = DTempCHeaterDegas(150);
    if (!script.InsertStep(std::move(pHeat), 0))
        return false;
    auto pRepeat = std::make_unique<CScrDGXRepeatStart>();
    pRepeat->m_Count = DRepeatInt(4);
    if (!NScrScriptEditing::InsertStep(script, std::move(pRepeat), 1))
        return false;
    auto pWait = std::make_unique<CScrDGXWait>();
    pWait->m_nKind = CScrDGXWait::KIND_SECONDS;
    pWait->m_Seconds = DScrDGXTimeSec(1);
    if (!script.InsertStep(std::move(pWait), 2))
        return false;
    auto pStore = std::make_unique<CScrDGXStoreRecording>();
    pStore->GetRecordData().SetName(CStr(kDegasSet));
    pStore->GetRecordData().Select(0, true);
    pStore->GetRecordData().Select(1, true);
    pStore->RegisterRecordSet(script.GetRecordDataRegistry());
    return script.InsertStep(std::move(pStore), 3);
}

// A data report of the set: a table of its first two channels and, for the
// analyzer, a graph of its first channel. The table's time column and the
// graph's time axis both count from the first row, so the two agree.
bool AddDataReport(CScrSample& sample, const STest& test, const char16_t* pszSet)
{
    auto pData = std::make_unique<CScrRptData>(test.nKind);
    pData->SetTitle(CStr(test.pszTitle));
    pData->SetRecordSetName(CStr(pszSet));
    auto pTable = std::make_unique<CScrRptTable>(test.nKind);
    pTable->SetColumn(0, CScrRptTable::COLUMN_ELAPSED, 0);
    pTable->SetColumn(1, CScrRptTable::COLUMN_CHANNEL, 0);
    pTable->SetColumn(2, CScrRptTable::COLUMN_CHANNEL, 1);
    for (int c = 3; c < CScrRptTable::kColumns; ++c)
        pTable->SetColumn(c, CScrRptTable::COLUMN_NONE, 0);
    std::unique_ptr<CScrRptItem> pItem(pTable.release());
    if (!pData->InsertItem(pItem, 0))
        return false;
    if (test.nKind == kAnalyzer) {
        auto pGraph = std::make_unique<CScrRptGraph>(test.nKind);
        pGraph->m_Channels[1] = 0;
        pGraph->m_wXKind = CScrRptGraph::X_ELAPSED;
        pItem.reset(pGraph.release());
        if (!pData->InsertItem(pItem, 1))
            return false;
    }
    CScrRptList& list = sample.GetReportOptions()->GetReportList();
    std::unique_ptr<CScrRpt> pReport(pData.release());
    return list.InsertAt(pReport, list.GetCount());
}

} // namespace

std::span<const STest> GetTests()
{
    return kTests;
}

void RegisterTestKinds()
{
    static const bool s_bDone = [] {
        InstallHaldenScriptKind();
        RegisterDegixScriptKind();
        RegisterScriptSampleFactory(kAnalyzer);
        RegisterScriptSampleFactory(kDegas);
        NScrCollected::RegisterServiceTestFiles();
        return true;
    }();
    (void)s_bDone;
}

bool WriteTest(CFileManager& manager, const STest& test, const fs::path& path, std::string& error)
{
    RegisterTestKinds();
    std::error_code ec;
    fs::remove(path, ec);
    CFileSpec spec(CStr::FromUtf8(path.string()));
    CScrSample sample(test.nKind, &manager, spec, CSampleBase::MODE_EDIT, false);
    if (!sample.IsValid()) {
        error = "cannot create " + path.string();
        return false;
    }
    // The text names the test in file lists (the description) and is the
    // free text a diagnostic's choice shows and its report prints.
    if (CSampleInformationBase* pInfo = sample.GetSampleInfo()) {
        pInfo->SetDescription(CStr(test.pszText));
        pInfo->m_Comments = CStr(test.pszText);
    }
    CScrAnlScript& script = sample.GetConditions()->GetScript();
    const bool bAnalyzer = test.nKind == kAnalyzer;
    if (!(bAnalyzer ? BuildAnalyzerScript(script) : BuildDegasScript(script)) ||
        !AddDataReport(sample, test, bAnalyzer ? kAnalyzerSet : kDegasSet)) {
        error = "cannot build the script of " + path.string();
        return false;
    }
    if (sample.SaveToFile(CFileSpec()) == 0) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace NDemoServiceTests
