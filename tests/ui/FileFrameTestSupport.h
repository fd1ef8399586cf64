#pragma once
// Shared set-up of the file frame tests: an MDI main window, a folder, the
// program's file manager with model texts, a test part (a root part with
// an optional nested part) whose editors are one or two pages of a text
// field, the frame services double (which parts are samples, the main
// frame's save-as, the report run) and an error-log window double that
// records the posts and answers the questions from a queue.
#include "FieldsTest.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"
#include "storage/SampleFiles.h"
#include "storage/SubsetFile.h"
#include "support/LogUIDouble.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/Container.h"
#include "ui/Editor.h"
#include "ui/FrameServices.h"
#include "ui/ZVTextEditField.h"

namespace frametest {

namespace fs = std::filesystem;

inline constexpr UINT kSamplePage = 39301;
inline constexpr UINT kConditionsPage = 39302;
inline constexpr WORD kSampleCode = 300;
inline constexpr WORD kMethodCode = 338;
inline constexpr WORD kConditionsCode = 302;
inline constexpr WORD kAdsorptiveCode = 320;
inline const CStr kModel(u"Halden");

inline CFileSpec SpecOf(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

// A root part (or a nested one) with one 32-bit value and a description
// (written as attribute 4 when the part is the root of its file).
class CFramePart : public CCoordSubset {
public:
    CFramePart(CFileManager* pManager, const CFileSpec& spec, LONG kind, WORD code, bool bWithConditions = false)
        : CCoordSubset(pManager, spec, kind, false), m_wCode(code)
    {
        if (bWithConditions)
            m_pConditions = std::make_unique<CFramePart>(this, kConditionsCode);
        AttachToFile();
        if (m_pConditions)
            m_pConditions->AttachToFile();
    }
    CFramePart(CCoordSubset* pParent, WORD code) : CCoordSubset(pParent), m_wCode(code) {}
    ~CFramePart() override { m_pConditions.reset(); }

    WORD GetCode() const override { return m_wCode; }
    void SetDefaults() override { m_nValue = 0; }
    DWORD GetSize() const override { return 1 + 4; }
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadI32(is, m_nValue) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteI32(os, m_nValue) ? 1 : 0; }
    WORD ReadParts(CSubsetFile* pFile) override
    {
        WORD result = CCoordSubset::ReadParts(pFile);
        for (CCoordSubset* pChild : GetChildren())
            result = pChild->ReadParts(pFile) ? result : 0;
        return result;
    }
    WORD WriteParts(CSubsetFile* pFile) override
    {
        WORD result = CCoordSubset::WriteParts(pFile);
        if (!GetParent())
            for (CCoordSubset* pChild : GetChildren())
                result = pChild->WriteParts(pFile) ? result : 0;
        if (result && pFile && !GetParent())
            WriteRootAttributes(*pFile, CStr(m_wCode == kConditionsCode ? u"AnlCond" : u"Sample"), m_strDescription);
        return result;
    }
    WORD SimpleEdit(CContainer* pContainer) override;
    WORD Edit(CContainer* pContainer) override;
    int GetExtraEditorCount() override { return m_nExtraEditors; }
    CStr GetExtraEditorName(int index) override { return CStr(u"Extra ") + CStr(std::u16string(1, u'1' + index)); }
    CZVIEditor* OpenExtraEditor(CContainer* pContainer, int index) override;

    WORD m_wCode;
    std::int32_t m_nValue = 0;
    CStr m_strDescription;
    int m_nExtraEditors = 0;
    std::unique_ptr<CFramePart> m_pConditions;
};

// A page with a text field (1101) of the part's frame.
class CFrameEditor : public CZVIEditor {
public:
    CFrameEditor(CContainer* pContainer, CFramePart* pPart, UINT nTemplateId, const CStr& strTitle)
        : CZVIEditor(nTemplateId, pContainer, pPart, pPart ? pPart->GetHub() : nullptr,
                     pPart ? &static_cast<const CFileSpec&>(pPart->GetFileSpec()) : nullptr)
    {
        SnapshotObject();
        m_pName = new CZVTextEditField(1101, &m_strName, 30);
        AddField(m_pName);
        AttachFields();
        SetWindowText(strTitle.ToU16String());
        if (pContainer)
            pContainer->SetViewTitle(this);
    }
    CZVTextEditField* NameField() const { return m_pName; }

    CStr m_strName;

private:
    CZVTextEditField* m_pName;
};

inline WORD CFramePart::SimpleEdit(CContainer* pContainer)
{
    new CFrameEditor(pContainer, this, kSamplePage, CStr(u"Sample"));
    return 1;
}

inline WORD CFramePart::Edit(CContainer* pContainer)
{
    new CFrameEditor(pContainer, this, kSamplePage, CStr(u"Sample"));
    new CFrameEditor(pContainer, this, kConditionsPage, CStr(u"Conditions"));
    return 1;
}

inline CZVIEditor* CFramePart::OpenExtraEditor(CContainer* pContainer, int)
{
    return new CFrameEditor(pContainer, this, kConditionsPage, CStr(u"Extra"));
}

// The frame services: the main frame's save-as answers from a flag and is
// counted.
class CServicesDouble : public CFrameServices {
public:
    // A successful save-as clears the frame's marks, as the main frame's does.
    bool SaveContainerAs(CContainer& container, bool bReopen) override
    {
        saveAsCalls.push_back(bReopen);
        if (bSaveAsResult)
            container.SetModifiedAll(false);
        return bSaveAsResult;
    }
    void ForgetPendingAttributes(const CFileSpec& path) override { forgotten.push_back(path.GetPath().ToUtf8()); }
    void AddOpenFrame(CContainer* p) override { open.push_back(p); }
    void RemoveOpenFrame(CContainer* p) override { std::erase(open, p); }

    bool bSaveAsResult = false;
    std::vector<bool> saveAsCalls;
    std::vector<std::string> forgotten;
    std::vector<CContainer*> open;
};

// The sample files: samples are the parts of codes 300 and 338; report runs
// are recorded.
class CSampleFilesDouble : public CSampleFiles {
public:
    bool IsSample(const CCoordSubset& part) const override
    {
        return part.GetCode() == kSampleCode || part.GetCode() == kMethodCode;
    }
    bool CanReport(CCoordSubset&) override { return bCanReport; }
    void ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool, bool) override
    {
        reported.push_back(spec.GetFileName().ToUtf8());
        reportKinds.push_back(dest.GetKind());
    }

    bool bCanReport = false;
    std::vector<std::string> reported;
    std::vector<LONG> reportKinds;
};

class FileFrameTest : public fieldtest::FieldsTest {
protected:
    void SetUp() override
    {
        fieldtest::FieldsTest::SetUp();
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_Folder = halden::test::FreshFolder();
        m_pManager = std::make_unique<CFileManager>(kModel, true);
        for (WORD code : {kSampleCode, kMethodCode, kConditionsCode, kAdsorptiveCode})
            m_pManager->SetModelText(code, kModel);
        SetFrameServices(&m_Services);
        SetSampleFiles(&m_Samples);
        AttachLogUIDouble(m_pLog, "frametest.LOG");
        m_pLog->posts.clear();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_Main.Close();
        GetLogger()->Detach();
        SetFrameServices(nullptr);
        SetSampleFiles(nullptr);
        ClearObjectFactory();
        m_pManager.reset();
        fieldtest::FieldsTest::TearDown();
    }

    fs::path Path(const std::string& name) const { return m_Folder / name; }
    // A part on the path (kind 4: read and write).
    CFramePart* NewPart(const fs::path& path, WORD code = kSampleCode, bool bWithConditions = false)
    {
        return new CFramePart(m_pManager.get(), SpecOf(path), Hub::ACCESS_WRITE, code, bWithConditions);
    }
    // Writes a file of the code with the value and model (attribute 0).
    void WriteFile(const fs::path& path, WORD code, std::int32_t value, const CStr& model = kModel)
    {
        CFramePart part(m_pManager.get(), SpecOf(path), Hub::ACCESS_WRITE, code);
        ASSERT_TRUE(part.IsValid());
        part.m_nValue = value;
        ASSERT_NE(part.SaveToFile(CFileSpec()), 0);
        part.GetSubsetFile()->SetAttribute(0, model);
        part.GetSubsetFile()->WriteAttributes();
        part.Flush();
    }
    // A top-level frame that owns the part; null when it could not be made.
    CContainer* OpenFrame(CFramePart* pPart, const CRect& rect = CRect(10, 10, 500, 360))
    {
        auto* pFrame = new CContainer(pPart, true);
        if (!pFrame->Create(rect))
            return nullptr;
        platform::PumpMessages();
        return pFrame;
    }
    static CFrameEditor* EditorAt(CContainer* pFrame, int n)
    {
        return static_cast<CFrameEditor*>(pFrame->GetEditors().at(static_cast<size_t>(n)));
    }
    std::vector<int> Posted(int kind) const
    {
        std::vector<int> kinds;
        for (const auto& post : m_pLog->posts)
            if (post.kind == kind)
                kinds.push_back(kind);
        return kinds;
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    fs::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
    CServicesDouble m_Services;
    CSampleFilesDouble m_Samples;
    // The error log: questions take the next queued answer (Cancel when none
    // is queued).
    std::shared_ptr<SLogUIRecord> m_pLog = QuestionLogRecord(LOG_ANSWER_CANCEL);
};

} // namespace frametest
