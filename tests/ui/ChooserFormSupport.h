#pragma once
// Shared help of the chooser form tests: a folder of sample and report
// files with chosen attributes, the file manager and file subsystem over it,
// the program's status table, and an error-log window that records what was
// posted and answers questions from a queue.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FieldsTest.h"
#include "core/DateTime.h"
#include "core/Logger.h"
#include "storage/FileManager.h"
#include "storage/FileManagerTestUtil.h"
#include "storage/FileSubsystem.h"
#include "support/LogUIDouble.h"
#include "support/TestSupport.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"

namespace choosertest {

namespace fs = std::filesystem;

inline std::u16string U(const fs::path& path)
{
    return path.u16string();
}

// The log of a chooser test: questions are answered from the record's
// list (Yes when it is empty).
class CAnsweringLog : public CLogUIScope {
public:
    CAnsweringLog() : CLogUIScope(QuestionLogRecord(LOG_ANSWER_YES), "choosertest.LOG") {}
    // The string ids of the shown texts, recognised by their text up to the
    // first placeholder.
    bool Posted(UINT nStringId) const
    {
        const std::u16string message = CStr(nStringId).ToU16String();
        const std::u16string head = message.substr(0, message.find(u'%'));
        for (const std::u16string& text : Record().Texts(false))
            if (!head.empty() && text.compare(0, head.size(), head) == 0)
                return true;
        return false;
    }
};

// The fixture: a fresh folder, the file manager and file subsystem of model
// "Model", the program's status table.
class ChooserTest : public fieldtest::FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        // As once the main window exists: dates and times have their texts.
        CDateTime::SetTextFormattingAvailable(true);
        m_Folder = halden::test::FreshFolder();
        const SFileStatusSource table[] = {{3725, 0}, {3726, 1}, {3727, 2}, {3728, 4},
                                           {3730, 32}, {3731, 64}, {3729, 8}, {0, -1}};
        SetStatusTable(table);
        m_pSubsystem = std::make_unique<CFileSubsystem>(CStr(u"Model"));
        m_pManager = std::make_unique<CFileManager>(CStr(u"Model"), false);
        m_pManager->SetIncludeConditions({{0, CStr(u"Model"), 2}});
    }
    void TearDown() override
    {
        m_pManager.reset();
        m_pSubsystem.reset();
        CDateTime::SetTextFormattingAvailable(false);
        FieldsTest::TearDown();
    }
    // A sample file with its status (attribute 3) and description (4).
    void Sample(const fs::path& path, int status, const char16_t* description = u"")
    {
        halden::test::filemgr::WriteContainer(path, {300}, {{0, CStr(u"Model")},
                                                             {3, CStr::FromUtf8(std::to_string(status))},
                                                             {4, CStr(description)}});
    }
    SFileSelectorPreset Preset(LONG kind) const { return *GetFileSelectorPreset(kind); }
    CFileSpec Start(const char* name = "") const { return CFileSpec(CStr(U(m_Folder / name))); }
    CStr FolderText() const { return CStr(U(m_Folder)) + u"/"; }

    fs::path m_Folder;
    std::unique_ptr<CFileSubsystem> m_pSubsystem;
    std::unique_ptr<CFileManager> m_pManager;
};

} // namespace choosertest
