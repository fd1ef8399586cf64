#pragma once
// CLogGather: what is posted during one user action (the open of one file),
// gathered so that the action tells its outcome in one message.
//
// While a gather lives (the innermost one; the error log is used on the
// user-interface thread only), texts posted as notices, messages or errors
// are kept in it instead of being shown or written; questions are asked as
// always. A file error posted through LogPostErrorCode keeps its number and
// path. The action then posts its own message and writes the gathered
// texts to the log only (Drop, or Take and its own choice), or releases
// them as they came. A gather that ends without either releases them.
#include <vector>

#include "core/Logger.h"
#include "core/Str.h"

class CLogGather {
public:
    struct SPost {
        CStr text;
        int kind = LOG_KIND_ERROR;
        int fileCode = 0;   // the file error's number, 0 for another text
        CStr path;          // the file of a file error
    };

    CLogGather();
    ~CLogGather();
    CLogGather(const CLogGather&) = delete;
    CLogGather& operator=(const CLogGather&) = delete;

    const std::vector<SPost>& GetPosts() const { return m_Posts; }
    // Ends the gathering and posts the gathered texts as they came.
    void Release();
    // Ends the gathering; the gathered texts go to the log only.
    void Drop();
    // Ends the gathering and hands the gathered texts over, unposted.
    std::vector<SPost> Take();

    // The innermost living gather, or null.
    static CLogGather* Current();
    // Keeps a posted text (the logger calls it).
    void Keep(const CStr& text, int kind);
    // The file error number and path of the next text kept (the file error
    // posting calls it).
    void NoteFileError(int code, const CStr& path);

private:
    void End();

    std::vector<SPost> m_Posts;
    CLogGather* m_pOuter;
    bool m_bEnded = false;
    int m_nNextCode = 0;
    CStr m_NextPath;
};

// What a file error says to a user, as a sentence: the program's own text
// for its own codes (a damaged file needs no number), the system's message
// with its number for the others.
CStr FileErrorReason(int code);
