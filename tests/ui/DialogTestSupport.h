#pragma once
// Shared help of the dialog, view-frame and list-field tests: an error-log
// window double on the process's logger that shows a notice (kind 1) only
// while no notice of the same text is open, as the log window does; and a
// pixel reader for pictures drawn into a memory device context.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "support/TestSupport.h"

namespace dialogtest {

struct SShownPosts {
    struct SPost {
        std::u16string text;
        int kind;
    };
    std::vector<SPost> posts;           // what reached the window, any kind
    std::vector<std::u16string> shown;  // what was put on screen
    std::vector<std::u16string> open;   // notices still on screen
};

class CNoticeWindow : public CLogUIInterface {
public:
    explicit CNoticeWindow(std::shared_ptr<SShownPosts> pRecord) : m_pRecord(std::move(pRecord)) {}
    CFileSpec GetLogFileSpec() const override
    {
        return CFileSpec(CStr((halden::test::HomeFolder() / "dialogtest.LOG").u16string()));
    }
    DWORD GetSizeLimit() const override { return 200 * 1024; }
    void AddLine(const CStr&) override {}
    void Show(bool) override {}
    int Post(const CStr& text, int kind, void*) override
    {
        const std::u16string strText = text.ToU16String();
        m_pRecord->posts.push_back({strText, kind});
        if (kind == LOG_KIND_LOGONLY)
            return 0;
        auto& open = m_pRecord->open;
        if (kind == LOG_KIND_NOTICE && std::find(open.begin(), open.end(), strText) != open.end())
            return 0;
        m_pRecord->shown.push_back(strText);
        if (kind == LOG_KIND_NOTICE)
            open.push_back(strText);
        return 0;
    }

private:
    std::shared_ptr<SShownPosts> m_pRecord;
};

// Attaches the window double to the process's logger for its lifetime.
class CLogCapture {
public:
    CLogCapture()
    {
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CNoticeWindow>(m_pRecord));
        // Texts other tests queued earlier arrive as log-only lines.
        m_pRecord->posts.clear();
    }
    ~CLogCapture() { GetLogger()->Detach(); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    const SShownPosts& Record() const { return *m_pRecord; }
    // The user closes every open notice.
    void CloseNotices() { m_pRecord->open.clear(); }

private:
    std::shared_ptr<SShownPosts> m_pRecord = std::make_shared<SShownPosts>();
};

} // namespace dialogtest
