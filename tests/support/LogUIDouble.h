#pragma once
// The tests' one stand-in for the error-log window. It records every line,
// post and show request in a shared block that the test keeps (the logger
// owns and deletes the window object) and answers posts as the block says:
// from a list of answers, then with a fixed answer, or through a function.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Logger.h"
#include "core/Str.h"
#include "support/TestSupport.h"

struct SLogUIRecord {
    struct SPost {
        std::u16string text;
        int kind;
        void* parent;
    };
    std::vector<std::u16string> lines;   // AddLine
    std::vector<SPost> posts;            // Post
    std::vector<bool> shows;             // Show
    // What the log window puts on screen: every post but log-only ones, a
    // notice only while no notice of the same text is open.
    std::vector<std::u16string> shown;
    std::vector<std::u16string> openNotices;
    std::deque<int> answers;             // answers to give, in order
    // The answer once the list is empty.
    int whenNoAnswer = 0;
    // When set, only questions (LOG_KIND_YESNO and above) take their answer
    // from the list; every other post is answered 0.
    bool questionsOnly = false;
    // When set, answers every post in place of the list.
    std::function<int(const CStr& text, int kind)> answer;
    bool destroyed = false;

    // The text of post i.
    CStr Text(std::size_t i) const { return CStr(posts.at(i).text); }
    std::string Utf8(std::size_t i) const { return Text(i).ToUtf8(); }
    // The text of the last post.
    CStr Last() const { return CStr(posts.back().text); }
    // The texts of every post, in order (without the log-only ones when
    // bLogOnly is false).
    std::vector<std::u16string> Texts(bool bLogOnly = true) const
    {
        std::vector<std::u16string> texts;
        for (const SPost& post : posts)
            if (bLogOnly || post.kind != LOG_KIND_LOGONLY)
                texts.push_back(post.text);
        return texts;
    }
    std::vector<std::string> Utf8Texts() const
    {
        std::vector<std::string> texts;
        for (const SPost& post : posts)
            texts.push_back(CStr(post.text).ToUtf8());
        return texts;
    }
    // How many posts are the text.
    int Count(const CStr& text) const
    {
        const std::u16string wanted = text.ToU16String();
        return static_cast<int>(
            std::count_if(posts.begin(), posts.end(), [&](const SPost& post) { return post.text == wanted; }));
    }
    // Whether a post (of the kind, unless it is -1) holds the text.
    bool Contains(std::u16string_view text, int kind = -1) const
    {
        return std::any_of(posts.begin(), posts.end(), [&](const SPost& post) {
            return (kind < 0 || post.kind == kind) && post.text.find(text) != std::u16string::npos;
        });
    }
    bool Contains(const std::string& utf8, int kind = -1) const
    {
        return Contains(CStr::FromUtf8(utf8).ToU16String(), kind);
    }
    // Whether a post holds the text of the string id.
    bool Posted(UINT nStringId) const { return Contains(CStr(nStringId).ToU16String()); }
};

class CLogUIDouble : public CLogUIInterface {
public:
    CLogUIDouble(std::shared_ptr<SLogUIRecord> record, CFileSpec logFile, DWORD sizeLimit = 200 * 1024)
        : m_pRecord(std::move(record))
        , m_LogFile(std::move(logFile))
        , m_nSizeLimit(sizeLimit)
    {
    }
    // The log file is the named file of the test's home folder.
    CLogUIDouble(std::shared_ptr<SLogUIRecord> record, const char* pszFileName)
        : CLogUIDouble(std::move(record), CFileSpec(CStr((halden::test::HomeFolder() / pszFileName).u16string())))
    {
    }
    ~CLogUIDouble() override { m_pRecord->destroyed = true; }

    CFileSpec GetLogFileSpec() const override { return m_LogFile; }
    DWORD GetSizeLimit() const override { return m_nSizeLimit; }
    void AddLine(const CStr& line) override { m_pRecord->lines.push_back(line.ToU16String()); }
    void Show(bool bShow) override { m_pRecord->shows.push_back(bShow); }
    int Post(const CStr& text, int kind, void* pParent) override
    {
        SLogUIRecord& record = *m_pRecord;
        const std::u16string strText = text.ToU16String();
        record.posts.push_back({strText, kind, pParent});
        auto& open = record.openNotices;
        if (kind != LOG_KIND_LOGONLY &&
            (kind != LOG_KIND_NOTICE || std::find(open.begin(), open.end(), strText) == open.end())) {
            record.shown.push_back(strText);
            if (kind == LOG_KIND_NOTICE)
                open.push_back(strText);
        }
        if (record.answer)
            return record.answer(text, kind);
        if (record.questionsOnly && kind < LOG_KIND_YESNO)
            return 0;
        if (record.answers.empty())
            return record.whenNoAnswer;
        const int answer = record.answers.front();
        record.answers.pop_front();
        return answer;
    }

private:
    std::shared_ptr<SLogUIRecord> m_pRecord;
    CFileSpec m_LogFile;
    DWORD m_nSizeLimit;
};

// Attaches a stand-in on the named log file of the test's home folder as
// the error-log window, detaching any earlier one; returns whether the log
// file opened. Posts are recorded in the record.
inline bool AttachLogUIDouble(const std::shared_ptr<SLogUIRecord>& pRecord, const char* pszFileName = "test.LOG")
{
    GetLogger()->Detach();
    return LogAttachWindow(std::make_unique<CLogUIDouble>(pRecord, pszFileName));
}

// A record answering questions from the list (whenNoAnswer once it is
// empty) and every other post with 0.
inline std::shared_ptr<SLogUIRecord> QuestionLogRecord(int nWhenNoAnswer, std::deque<int> answers = {})
{
    auto pRecord = std::make_shared<SLogUIRecord>();
    pRecord->questionsOnly = true;
    pRecord->whenNoAnswer = nWhenNoAnswer;
    pRecord->answers = std::move(answers);
    return pRecord;
}

// A record answering every post from the list, with nWhenNoAnswer once it
// is empty.
inline std::shared_ptr<SLogUIRecord> AnsweringLogRecord(int nWhenNoAnswer, std::deque<int> answers = {})
{
    auto pRecord = std::make_shared<SLogUIRecord>();
    pRecord->whenNoAnswer = nWhenNoAnswer;
    pRecord->answers = std::move(answers);
    return pRecord;
}

// Attaches a stand-in for the life of the object and detaches it at the
// end. Texts that other tests queued earlier arrive as log-only posts when
// it attaches; the record starts after them.
class CLogUIScope {
public:
    explicit CLogUIScope(std::shared_ptr<SLogUIRecord> pRecord = std::make_shared<SLogUIRecord>(),
                         const char* pszFileName = "test.LOG")
        : m_pRecord(std::move(pRecord))
    {
        AttachLogUIDouble(m_pRecord, pszFileName);
        m_pRecord->posts.clear();
    }
    ~CLogUIScope() { GetLogger()->Detach(); }
    CLogUIScope(const CLogUIScope&) = delete;
    CLogUIScope& operator=(const CLogUIScope&) = delete;

    SLogUIRecord& Record() const { return *m_pRecord; }
    // The user closes every open notice.
    void CloseNotices() { m_pRecord->openNotices.clear(); }

private:
    std::shared_ptr<SLogUIRecord> m_pRecord;
};
