#pragma once
// A stand-in for the error-log window: records every line, post and show
// request, and answers posts from a script. The logger owns and deletes the
// window object, so the records live in a shared block that the test keeps.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"

struct SLogUIRecord {
    struct SPost {
        std::u16string text;
        int kind;
        void* parent;
    };
    std::vector<std::u16string> lines;   // AddLine
    std::vector<SPost> posts;            // Post
    std::vector<bool> shows;             // Show
    std::deque<int> answers;             // answers to give, in order; 0 when empty
    bool destroyed = false;
};

class CLogUIDouble : public CLogUIInterface {
public:
    CLogUIDouble(std::shared_ptr<SLogUIRecord> record, CFileSpec logFile, DWORD sizeLimit)
        : m_pRecord(std::move(record))
        , m_LogFile(std::move(logFile))
        , m_nSizeLimit(sizeLimit)
    {
    }
    ~CLogUIDouble() override { m_pRecord->destroyed = true; }

    CFileSpec GetLogFileSpec() const override { return m_LogFile; }
    DWORD GetSizeLimit() const override { return m_nSizeLimit; }
    void AddLine(const CStr& line) override { m_pRecord->lines.push_back(line.ToU16String()); }
    void Show(bool bShow) override { m_pRecord->shows.push_back(bShow); }
    int Post(const CStr& text, int kind, void* pParent) override
    {
        m_pRecord->posts.push_back({text.ToU16String(), kind, pParent});
        if (m_pRecord->answers.empty())
            return 0;
        const int answer = m_pRecord->answers.front();
        m_pRecord->answers.pop_front();
        return answer;
    }

private:
    std::shared_ptr<SLogUIRecord> m_pRecord;
    CFileSpec m_LogFile;
    DWORD m_nSizeLimit;
};
