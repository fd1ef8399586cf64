/*
 * Lets a run list be driven without windows or dialogs. Constructing a CFramesDouble installs it
 * as the list's frames, so lookups, sharing, editors and file choices reach it until its
 * destructor uninstalls it. A test sets the answers beforehand, through m_Chosen and the frame
 * flags, and afterwards reads the recorded choices and hand-backs. CRunListTest attaches a
 * recording log window around each test; Posted and Errors read its record as text, and ClearPosts
 * empties it before the step under test.
 */
#pragma once
// Helpers of the run-list tests: a fixture with its own folder, file
// manager and sample factories, a log window that records what was posted,
// and a stand-in for the file frames and the chooser.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "support/LogUIDouble.h"
#include "core/Logger.h"
#include "sample/SampleFileTestUtil.h"
#include "servicetest/AnalysisSamplesData.h"
#include "servicetest/RunListFrames.h"

namespace runlist {

namespace fs = std::filesystem;

// Frames and chooser without windows: "frames" are numbered tags that show
// one file each and own their sample until they share it.
class CFramesDouble : public CRunListFrames {
public:
    struct SFrame {
        CFileSpec file;
        std::shared_ptr<CSampleBase> pObject;
        bool bOwns = true;
        bool bRefuseClose = false;
        bool bClosed = false;
        int nFronts = 0;
    };

    // Only one double may be alive at a time, since the destructor of either would uninstall the
    // other.
    CFramesDouble() { SetRunListFrames(this); }
    ~CFramesDouble() override { SetRunListFrames(nullptr); }

    CContainer* AddFrame(std::shared_ptr<CSampleBase> pObject)
    {
        auto pFrame = std::make_unique<SFrame>();
        // The file has to be read before the move, which leaves pObject null.
        pFrame->file = pObject->GetFileSpec();
        pFrame->pObject = std::move(pObject);
        m_Frames.push_back(std::move(pFrame));
        return Tag(m_Frames.size() - 1);
    }
    // The reference survives later additions, because each frame is allocated on its own. Closed
    // frames stay in the vector, so tags keep their meaning.
    SFrame& Frame(CContainer* pTag) { return *m_Frames[Index(pTag)]; }

    CContainer* FindOpenFrame(const CFileSpec& file) override
    {
        for (std::size_t i = 0; i < m_Frames.size(); ++i)
            if (!m_Frames[i]->bClosed && m_Frames[i]->file == file)
                return Tag(i);
        return nullptr;
    }
    CFileSpec GetFrameFile(CContainer* pFrame) override { return Frame(pFrame).file; }
    std::shared_ptr<CSampleBase> ShareFrameObject(CContainer* pFrame) override
    {
        Frame(pFrame).bOwns = false;
        return Frame(pFrame).pObject;
    }
    void HandBack(CContainer* pFrame, std::shared_ptr<CSampleBase> pObject) override
    {
        Frame(pFrame).bOwns = true;
        Frame(pFrame).pObject = std::move(pObject);
        m_HandBacks.push_back(pFrame);
    }
    CContainer* OpenEditor(CSampleBase& object) override
    {
        auto pFrame = std::make_unique<SFrame>();
        pFrame->file = object.GetFileSpec();
        // pObject stays null: the list remains the owner, and only HandBack fills it.
        pFrame->bOwns = false;
        m_Frames.push_back(std::move(pFrame));
        return Tag(m_Frames.size() - 1);
    }
    void BringToFront(CContainer* pFrame) override { ++Frame(pFrame).nFronts; }
    bool CloseFrame(CContainer* pFrame) override
    {
        if (Frame(pFrame).bRefuseClose)
            return false;
        Frame(pFrame).bClosed = true;
        return true;
    }
    bool ChooseFiles(const SRunListChoice& choice, std::vector<CFileSpec>& chosen) override
    {
        m_Choices.push_back(choice);
        if (m_Chosen.empty())
            return false;
        chosen = m_Chosen;
        return true;
    }

    std::vector<CFileSpec> m_Chosen;
    std::vector<SRunListChoice> m_Choices;
    std::vector<CContainer*> m_HandBacks;

private:
    // Index 0 becomes 16 and index 1 becomes 32, so no tag is null; Index reverses it, 32 / 16 - 1
    // = 1. Tags point at no object and must never be dereferenced.
    static CContainer* Tag(std::size_t i) { return reinterpret_cast<CContainer*>(static_cast<std::uintptr_t>(i + 1) * 16); }
    static std::size_t Index(CContainer* pTag) { return reinterpret_cast<std::uintptr_t>(pTag) / 16 - 1; }
    std::vector<std::unique_ptr<SFrame>> m_Frames;
};

class CRunListTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        // Must come first, because the log path below uses the folder of the base fixture.
        smpfile::CSampleFileTest::SetUp();
        m_pLog = std::make_shared<SLogUIRecord>();
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CLogUIDouble>(
            m_pLog, CFileSpec(CStr::FromUtf8((m_Folder / "runlist.LOG").string())), 200 * 1024));
    }
    void TearDown() override
    {
        GetLogger()->Detach();
        smpfile::CSampleFileTest::TearDown();
    }
    // The texts posted with the kind, in order.
    std::vector<std::string> Posted(int nKind) const
    {
        std::vector<std::string> texts;
        for (const auto& post : m_pLog->posts)
            if (post.kind == nKind)
                texts.push_back(CStr(post.text).ToUtf8());
        return texts;
    }
    std::vector<std::string> Errors() const { return Posted(LOG_KIND_ERROR); }
    void ClearPosts() { m_pLog->posts.clear(); }
    static std::string Text(UINT nId, const CStr& arg) { return CStr(MakeFormatFromId(nId) % arg).ToUtf8(); }

    // Shared with the log window, so the posts remain readable after the window is detached.
    std::shared_ptr<SLogUIRecord> m_pLog;
};

} // namespace runlist
