/*
 * Keeps the living gathers as a chain: g_pGather is the innermost, and m_pOuter leads to the one
 * around it. The logger hands texts to the innermost through Keep, and Release, Drop and Take all
 * end the gather before its texts go on.
 */
#include "core/LogGather.h"

#include <utility>

namespace {
CLogGather* g_pGather = nullptr;
} // namespace

CLogGather::CLogGather() : m_pOuter(g_pGather)
{
    g_pGather = this;
}

CLogGather::~CLogGather()
{
    if (!m_bEnded)
        Release();
}

CLogGather* CLogGather::Current()
{
    return g_pGather;
}

void CLogGather::End()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    // Gathers end in the order they began; one ended early unlinks itself.
    if (g_pGather == this) {
        g_pGather = m_pOuter;
        return;
    }
    for (CLogGather* p = g_pGather; p != nullptr; p = p->m_pOuter) {
        if (p->m_pOuter == this) {
            p->m_pOuter = m_pOuter;
            return;
        }
    }
}

void CLogGather::Release()
{
    // Take unlinks this gather first, so the posts reach the logger or an outer gather, not this
    // one again.
    for (const SPost& post : Take())
        GetLogger()->Post(post.text, post.kind, nullptr);
}

void CLogGather::Drop()
{
    for (const SPost& post : Take())
        GetLogger()->Post(post.text, LOG_KIND_LOGONLY, nullptr);
}

std::vector<CLogGather::SPost> CLogGather::Take()
{
    End();
    std::vector<SPost> posts;
    posts.swap(m_Posts);
    return posts;
}

void CLogGather::Keep(const CStr& text, int kind)
{
    m_Posts.push_back(SPost{text, kind, m_nNextCode, m_NextPath});
    // The noted code and path belong to one text only.
    m_nNextCode = 0;
    m_NextPath.Empty();
}

void CLogGather::NoteFileError(int code, const CStr& path)
{
    m_nNextCode = code;
    m_NextPath = path;
}
