/*
 * Draws schematic controls from bitmap strips that they share through a counted cache.
 * Constructing a control registers its id; the first drawing loads the strip, selects it into one
 * memory context shared by all bitmap controls and, if the control has no size yet, derives the
 * cell size. Destroying a control gives up its registration and leaves its ring, and the last one
 * takes the shared context with it. Prototypes produce placed copies through Copy, PlaceCopy and
 * LinkCopy. The end of the code builds the plain pipe prototypes from a table.
 */
#include "manualcontrol/editors/MCCtrlBitmap.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceData.h"

namespace {

// One registered strip. The count follows registered controls, not drawings, so an entry can exist
// for a long time without a loaded bitmap.
struct SCacheEntry {
    WORD nId = 0;
    std::unique_ptr<CBitmap> pBitmap; // absent until first drawn
    short nUses = 0;
};

// The table is allocated once and never destroyed, so a control that dies during program exit can
// still release its id.
std::vector<SCacheEntry>& CacheTable()
{
    static auto& table = *new std::vector<SCacheEntry>;
    return table;
}

// The pointer refers into the vector: adding or erasing an entry can invalidate it, so use it at
// once and do not keep it.
SCacheEntry* FindEntry(WORD nId)
{
    for (SCacheEntry& e : CacheTable())
        if (e.nId == nId)
            return &e;
    return nullptr;
}

// The drawing context shared by every bitmap control, with the 8 by 8
// bitmap selected into it while no strip is.
struct SSharedDC {
    std::unique_ptr<CDC> pDC;
    std::unique_ptr<CBitmap> pPlaceholder;
    // Living CMCCtrlBitmap objects, whether or not they have ever been drawn; at 0 the context is
    // deleted.
    int nInstances = 0;
    // Survives the deletion of the context, so it grows by one each time the context has to be
    // built again.
    int nCreations = 0;
};

SSharedDC& Shared()
{
    static auto& shared = *new SSharedDC;
    return shared;
}

// Creates the context on demand, so controls that are never drawn cost no GDI objects.
CDC* SharedDC()
{
    SSharedDC& s = Shared();
    if (!s.pDC) {
        s.pDC = std::make_unique<CDC>();
        s.pDC->CreateCompatibleDC(nullptr);
        s.pPlaceholder = std::make_unique<CBitmap>();
        s.pPlaceholder->CreateCompatibleBitmap(s.pDC.get(), 8, 8);
        s.pDC->SelectObject(s.pPlaceholder.get());
        ++s.nCreations;
    }
    return s.pDC.get();
}

} // namespace

// The limit applies to new ids: with 50 entries a 51st id is refused, while another control of a
// known id still succeeds. After false the caller holds no use and must not call Release.
bool CMCBitmapCache::AddRef(WORD nBitmapId)
{
    if (SCacheEntry* e = FindEntry(nBitmapId)) {
        ++e->nUses;
        return true;
    }
    auto& table = CacheTable();
    if (static_cast<int>(table.size()) >= kMaxEntries)
        return false;
    table.push_back(SCacheEntry{nBitmapId, nullptr, 1});
    return true;
}

void CMCBitmapCache::Release(WORD nBitmapId)
{
    auto& table = CacheTable();
    auto it = std::find_if(table.begin(), table.end(), [&](const SCacheEntry& e) { return e.nId == nBitmapId; });
    if (it == table.end())
        return;
    // Erasing the entry destroys its bitmap, so the strip must not be selected into a context now;
    // DrawBitmap deselects it before it returns.
    if (--it->nUses <= 0)
        table.erase(it);
}

CBitmap* CMCBitmapCache::GetBitmap(WORD nBitmapId)
{
    SCacheEntry* e = FindEntry(nBitmapId);
    if (!e)
        return nullptr;
    if (!e->pBitmap) {
        auto pBitmap = std::make_unique<CBitmap>();
        // A failed load stores nothing, so the next request tries again.
        if (!pBitmap->LoadBitmap(nBitmapId))
            return nullptr;
        e->pBitmap = std::move(pBitmap);
    }
    return e->pBitmap.get();
}

int CMCBitmapCache::GetEntryCount()
{
    return static_cast<int>(CacheTable().size());
}

int CMCBitmapCache::GetUseCount(WORD nBitmapId)
{
    const SCacheEntry* e = FindEntry(nBitmapId);
    return e ? e->nUses : 0;
}

// ---------------------------------------------------------------------------

CMCCtrlBitmap::CMCCtrlBitmap(WORD nBitmapId, short nFrames, short nSelectable, WORD nMenuId, WORD nCursorId,
                             WORD nMask)
    : CMCControl(nSelectable, nMenuId, nCursorId), m_nBitmapId(nBitmapId), m_nFrames(nFrames), m_nMask(nMask),
      m_pNext(this), m_pPrev(this)
{
    // Remembers whether a use was really taken, so that the destructor and ChangeBitmap give back
    // no use that belongs to other controls.
    m_bRegistered = CMCBitmapCache::AddRef(m_nBitmapId);
    ++Shared().nInstances;
}

CMCCtrlBitmap::~CMCCtrlBitmap()
{
    if (m_bRegistered)
        CMCBitmapCache::Release(m_nBitmapId);
    Unlink();
    SSharedDC& s = Shared();
    // The context goes before its placeholder, because GDI does not delete a bitmap that is still
    // selected into a context.
    if (--s.nInstances == 0 && s.pDC) {
        s.pDC->DeleteDC();
        s.pDC.reset();
        s.pPlaceholder.reset();
    }
}

// Closes the gap between the neighbours and leaves this control as a ring of one. For a control
// already alone it changes nothing. The link number is kept.
void CMCCtrlBitmap::Unlink()
{
    m_pPrev->m_pNext = m_pNext;
    m_pNext->m_pPrev = m_pPrev;
    m_pNext = this;
    m_pPrev = this;
}

bool CMCCtrlBitmap::HasSharedDC()
{
    return Shared().pDC != nullptr;
}

int CMCCtrlBitmap::SharedDCCreations()
{
    return Shared().nCreations;
}

void CMCCtrlBitmap::ChangeBitmap(WORD nBitmapId)
{
    // Releasing first can free the table slot that the new id needs. State, frame count and size
    // stay as they are.
    if (m_bRegistered)
        CMCBitmapCache::Release(m_nBitmapId);
    m_nBitmapId = nBitmapId;
    m_bRegistered = CMCBitmapCache::AddRef(m_nBitmapId);
}

// The index of a character becomes a state: with "rlud", r gives 0, l 1, u 2 and d 3. Null empties
// the keys but still marks the control as taking a suffix.
void CMCCtrlBitmap::SetStateKeys(const char* pszKeys)
{
    m_nStateKeys = 1;
    m_StateKeys.fill(0);
    for (size_t i = 0; pszKeys && pszKeys[i] && i < m_StateKeys.size(); ++i)
        m_StateKeys[i] = pszKeys[i];
}

void CMCCtrlBitmap::SetColor(COLORREF color)
{
    m_Color = color;
}

COLORREF CMCCtrlBitmap::GetColor() const
{
    return m_Color;
}

bool CMCCtrlBitmap::DrawBitmap(CDC* pDC, bool bShapeOnly)
{
    if (!pDC || !m_bRegistered)
        return false;
    CBitmap* pBitmap = CMCBitmapCache::GetBitmap(m_nBitmapId);
    if (!pBitmap)
        return false;
    const int nSaved = pDC->SaveDC();
    CDC* pMem = SharedDC();
    CBitmap* pOld = pMem->SelectObject(pBitmap);
    // First drawing: the cell size comes from the strip. With 3 frames, a mask and focus there are
    // 4 columns and 2 rows, so a dimension of 128 by 64 gives cells of 32 by 32.
    if (m_cx + m_cy == 0) {
        const CSize dim = pBitmap->GetBitmapDimension();
        const int nColumns = std::max(1, m_nMask ? m_nFrames + 1 : static_cast<int>(m_nFrames));
        const int nRows = m_nSelectable ? 2 : 1;
        SetSize(dim.cx / nColumns, dim.cy / nRows);
    }
    const int ySource = (m_nFocused ? 1 : 0) * m_cy;
    // The mask column follows the frames. With 3 frames, state 1 and cells 32 wide, the shape is
    // read at x = 96 and the state at x = 32.
    const int xShape = (m_nMask ? m_nFrames : m_nState) * m_cx;
    const int xState = m_nState * m_cx;
    // GDI paints the 0 bits of a monochrome source in the destination's text colour and the 1 bits
    // in its background colour, so the colour must be set before the copy.
    pDC->SetTextColor(GetColor());
    pDC->BitBlt(m_x, m_y, m_cx, m_cy, pMem, xShape, ySource, SRCCOPY);
    if (!bShapeOnly) {
        // With a black background the 1 bits leave the destination unchanged under exclusive or,
        // while the 0 bits combine the control's colour with itself and turn black.
        pDC->SetBkColor(RGB(0, 0, 0));
        pDC->BitBlt(m_x, m_y, m_cx, m_cy, pMem, xState, ySource, SRCINVERT);
    }
    // Frees the strip from the shared context, so that the cache can delete it and the next
    // control can select its own.
    pMem->SelectObject(pOld);
    pDC->RestoreDC(nSaved);
    return true;
}

void CMCCtrlBitmap::GreyMenuItem(CMenu* pMenu, UINT nCommand, bool bGrey)
{
    if (pMenu)
        pMenu->EnableMenuItem(nCommand, MF_BYCOMMAND | (bGrey ? MF_GRAYED : MF_ENABLED));
}

void CMCCtrlBitmap::Draw(CDC* pDC)
{
    DrawBitmap(pDC, false);
}

void CMCCtrlBitmap::DrawShape(CDC* pDC)
{
    DrawBitmap(pDC, true);
}

// Key, state keys and colour are not handed on, so the copy reports key 0 and does not act as a
// further prototype.
std::unique_ptr<CMCControl> CMCCtrlBitmap::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlBitmap>(m_nBitmapId, m_nFrames, m_nSelectable, m_nMenuId, m_nCursorId,
                                                 m_nMask);
    PlaceCopy(position, chSuffix, pCopy.get());
    return pCopy;
}

// Upper and lower case count alike: '7' gives 7, 'c' and 'C' both give 12.
int CMCCtrlBitmap::LinkDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 10;
    return -1;
}

void CMCCtrlBitmap::PlaceCopy(CPoint position, char chSuffix, CMCCtrlBitmap* pCopy)
{
    if (!pCopy)
        return;
    pCopy->SetPosition(position.x, position.y);
    // A strip loaded from the resources records no dimension of its own: the
    // copy is sized by its first drawing.
    pCopy->SetSize(0, 0);
    // An unusable suffix still links the copy, with number -1.
    if (m_nNumbered)
        LinkCopy(pCopy, LinkDigitValue(chSuffix));
    // A character that is not among the keys leaves the copy in state 0.
    if (m_nStateKeys && chSuffix != 0) {
        for (size_t p = 0; p < m_StateKeys.size(); ++p)
            if (m_StateKeys[p] == chSuffix) {
                pCopy->SetState(static_cast<short>(p));
                break;
            }
    }
}

// Inserting before the prototype appends at the end of the ring: prototype, A becomes prototype,
// A, B. The copy first leaves any ring it was in, or its old neighbours would still point to it.
void CMCCtrlBitmap::LinkCopy(CMCCtrlBitmap* pCopy, int nNumber)
{
    if (!pCopy || pCopy == this)
        return;
    pCopy->Unlink();
    pCopy->m_pNext = this;
    pCopy->m_pPrev = m_pPrev;
    m_pPrev->m_pNext = pCopy;
    m_pPrev = pCopy;
    pCopy->m_nNumbered = 1;
    pCopy->m_nLinkNumber = static_cast<short>(nNumber);
}

// Starts behind this control and stops on coming round to it. If two members share a number, the
// nearer one wins. The result is never null, so a caller that must know whether the number exists
// has to compare GetLinkNumber.
CMCCtrlBitmap* CMCCtrlBitmap::FindLinked(int nNumber)
{
    for (CMCCtrlBitmap* p = m_pNext; p != this; p = p->m_pNext)
        if (p->m_nLinkNumber == nNumber)
            return p;
    return this;
}

// ---------------------------------------------------------------------------

namespace {

struct SPieceDef {
    WORD nId;
    short nFrames;
    const char* pszStateKeys;
    bool bMask;
};

// The position in the table is the factory index, so reordering rows changes which piece an index
// creates. Where there are state keys, their number equals the frame count.
constexpr SPieceDef kPieces[kPipePieceCount] = {
    {1030, 1, nullptr, false}, {1031, 1, nullptr, false}, {1032, 1, nullptr, false}, {1033, 1, nullptr, false},
    {1051, 1, nullptr, false}, {1052, 1, nullptr, false}, {1034, 1, nullptr, false}, {1035, 1, nullptr, false},
    {1054, 1, nullptr, false}, {1055, 1, nullptr, false}, {1056, 1, nullptr, false}, {1057, 1, nullptr, false},
    {1036, 4, "rlud", false},  {1020, 2, "rl", false},    {1021, 2, "rl", false},    {1037, 1, nullptr, false},
    {1038, 1, nullptr, false}, {1022, 1, nullptr, false}, {1050, 1, nullptr, false}, {1039, 1, nullptr, false},
    {1053, 1, nullptr, false}, {1023, 1, nullptr, false}, {1040, 1, nullptr, true},  {1041, 1, nullptr, true},
    {1058, 1, nullptr, true},
};

} // namespace

std::unique_ptr<CMCCtrlBitmap> CreatePipePiece(WORD nBitmapId, short nFrames, bool bMask, char chKey,
                                               const char* pszStateKeys)
{
    // The zeros stand for no focus, menu and cursor; without focus the strip is read as a single
    // row.
    auto p = std::make_unique<CMCCtrlBitmap>(BitmapId(nBitmapId), nFrames, 0, 0, 0, bMask ? 1 : 0);
    p->SetKey(chKey);
    if (pszStateKeys)
        p->SetStateKeys(pszStateKeys);
    return p;
}

std::unique_ptr<CMCCtrlBitmap> CreatePipePiece(int nIndex, char chKey)
{
    if (nIndex < 0 || nIndex >= kPipePieceCount)
        return nullptr;
    const SPieceDef& d = kPieces[nIndex];
    return CreatePipePiece(d.nId, d.nFrames, d.bMask, chKey, d.pszStateKeys);
}
