#pragma once
// Shared set-up of the adsorptive editor tests: an MDI main window, a data
// folder as the adsorptive location, the program's file manager, a
// capability profile registered by the test, the mass-spectrometer gas
// library from a definitions file, the editors registered as at start-up,
// and an error log that records the posts and answers questions from a
// queue.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysiscond/editors/PTable.h"
#include "core/BaseUnits.h"
#include "core/Logger.h"
#include "core/Str.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/MassSpecTable.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "gas/editors/GasAdsAdsorptiveDataEditor.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "support/LogUIDouble.h"
#include "support/MainWindow.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/Container.h"

namespace adstest {

namespace fs = std::filesystem;

// The program's own profile: 1037, 1041, 1045 and 1056 in force.
inline const std::vector<LONG> kOwnProfile{1037, 1041, 1045, 1056};

inline CFileSpec SpecOf(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

using halden::test::SaveShot;

inline const char kGasDefinitions[] =
    "N2\t28\t14\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "100\t7.2\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "Ar\t40\t20\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "100\t12\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "He\t4\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "100\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";

class AdsEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_Folder = halden::test::FreshFolder();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        m_pFiles->GetParamFilesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        m_pManager->SetIncludeConditions({{0, CStr(u"HALDEN-1"), 2}});
        UseCapabilities(kOwnProfile);
        halden::test::WriteFileText(halden::test::HomeFolder() / "MS-GAS.DEF", kGasDefinitions);
        fs::remove(halden::test::HomeFolder() / "MS-GAS.DAT");
        InstallAdsorptiveEditors();
        SetPSatGridCreator([](CZVBaseView* pOwner, UINT nGridId, CPSatTable* pTable) -> CZVGridSubEditor* {
            return new CPSatVTTable(pOwner, nGridId, pTable);
        });
        GetLogger()->Detach();
        AttachLogUIDouble(m_pLog, "adseditors.LOG");
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_Main.Close();
        GetLogger()->Detach();
        CMassSpecTable::ReleaseTable();
        m_Records.clear();
        m_pManager.reset();
        m_pFiles.reset();
        CapabilityRegistry::Instance().Clear();
        platform::test::ClearShownMessageBoxes();
        CBaseUnits::Instance().ResetToDefaults();
    }

    static void UseCapabilities(const std::vector<LONG>& codes)
    {
        CapabilityRegistry::Instance().Clear();
        RegisterModelCapabilities(CStr(u"TEST-PROFILE"), CIdFlagMap::WithCodesOn(codes));
        SelectCurrentModel(CStr(u"TEST-PROFILE"));
    }

    fs::path Path(const std::string& name) const { return m_Folder / name; }

    // A record on a file of the folder (written, so that its frame starts
    // unmodified), held for writing; the fixture keeps it until the end of
    // the test.
    CGasAdsAdsorptiveData* NewRecord(const std::string& name = "edit.ADP")
    {
        m_Records.push_back(std::make_unique<CGasAdsAdsorptiveData>(m_pManager.get(), SpecOf(Path(name)), 4,
                                                                    CGasAdsAdsorptiveData::kDataId, CStr(u"N2")));
        CGasAdsAdsorptiveData* pRecord = m_Records.back().get();
        EXPECT_NE(pRecord->SaveToFile(CFileSpec()), 0);
        pRecord->Flush();
        return pRecord;
    }
    // Writes an adsorptive file with the name, formula and molecular weight.
    void WriteAdsorptive(const std::string& file, const char16_t* name, const char16_t* formula, double dMolWeight)
    {
        CGasAdsAdsorptiveData record(m_pManager.get(), SpecOf(Path(file)), 4, CGasAdsAdsorptiveData::kDataId,
                                     CStr(u"N2"));
        ASSERT_TRUE(record.IsValid());
        record.SetName(CStr(name));
        record.SetFormula(CStr(formula));
        record.GetMolecularWeight().SetStoredValue(dMolWeight);
        ASSERT_NE(record.SaveToFile(CFileSpec()), 0);
        record.Flush();
    }
    // The record's frame with its editor (the frame does not own the record).
    CContainer* OpenFrame(CGasAdsAdsorptiveData* pRecord)
    {
        auto* pFrame = new CContainer(pRecord, false);
        if (!pFrame->Create(CRect(0, 0, 900, 700)))
            return nullptr;
        platform::PumpMessages();
        return pFrame;
    }
    static CGasAdsAdsorptiveDataEditor* EditorOf(CContainer* pFrame)
    {
        if (!pFrame || pFrame->GetEditors().empty())
            return nullptr;
        return dynamic_cast<CGasAdsAdsorptiveDataEditor*>(pFrame->GetEditors().front());
    }
    static bool Shown(CWnd* pView, UINT nID)
    {
        CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
        return pWnd && (pWnd->GetStyle() & WS_VISIBLE) != 0;
    }
    static bool Enabled(CWnd* pView, UINT nID)
    {
        CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
        return pWnd && (pWnd->GetStyle() & WS_DISABLED) == 0;
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    fs::path m_Folder;
    std::unique_ptr<CFileSubsystem> m_pFiles;
    std::unique_ptr<CFileManager> m_pManager;
    std::vector<std::unique_ptr<CGasAdsAdsorptiveData>> m_Records;
    std::shared_ptr<SLogUIRecord> m_pLog = QuestionLogRecord(LOG_ANSWER_CANCEL);
};

} // namespace adstest
