#pragma once
// CMCCtrlBitmap: a schematic control drawn from a two-colour bitmap strip,
// and the process-wide cache of those strips.
//
// A strip is divided into equal cells: one column per state frame, plus the
// shape mask column last when the control has one; one row, or two when the
// control takes the focus (row 1 is the focused look). Drawing copies the
// mask column (or, without one, the state frame) in the control's colour,
// then combines the state frame over it by exclusive or: with a mask the
// shape is filled with the control's colour and the frame's lines show
// black on it; without one the frame shows in black and white.
//
// A schematic is laid out from one prototype of each kind: each copy that a
// layout places is made by the prototype's Copy. A numbered prototype reads
// the character after its key as the copy's link number (a base-36 digit)
// and keeps its copies in a ring, so that FindLinked finds a copy by its
// number; a prototype with state keys reads that character as the copy's
// state. The view that placed the copies owns them; destroying any member
// unlinks it from its ring.
#include <array>
#include <memory>

#include "manualcontrol/editors/MCControl.h"

class CBitmap;

// Colours of the control kinds (0x00BBGGRR).
constexpr COLORREF kMCActiveColor = 0x00C000; // green: open, moving
constexpr COLORREF kMCTintColor = 0x80FFFF;   // pale yellow: idle under manual control
constexpr COLORREF kMCPlainColor = 0xFFFFFF;  // white
constexpr COLORREF kMCWarningColor = 0x0000FF; // pure red

// The bitmap strips of the schematics, shared by every control of one id.
// Holds at most 50 ids; a control whose id found the table full has no
// bitmap and draws nothing.
class CMCBitmapCache {
public:
    static constexpr int kMaxEntries = 50;
    // Registers one more user of the id; false when the table is full.
    static bool AddRef(WORD nBitmapId);
    // One user less; the entry and its loaded bitmap go with the last one.
    static void Release(WORD nBitmapId);
    // The bitmap of a registered id, loaded from the program's resources on
    // first use; none for an id that is not registered or has no picture.
    static CBitmap* GetBitmap(WORD nBitmapId);
    static int GetEntryCount();
    static int GetUseCount(WORD nBitmapId);
};

class CMCCtrlBitmap : public CMCControl {
public:
    CMCCtrlBitmap(WORD nBitmapId, short nFrames, short nSelectable, WORD nMenuId, WORD nCursorId, WORD nMask);
    ~CMCCtrlBitmap() override;

    bool DrawsOwnFocus() const override { return true; }
    void Draw(CDC* pDC) override;
    void DrawShape(CDC* pDC) override;
    char GetKey() const override { return m_chKey; }
    bool TakesSuffix() const override { return m_nNumbered != 0 || m_nStateKeys != 0; }
    // A plain bitmap control of the same id, frames, flags and ids.
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;

    // Added operations in slot order.
    // The member of the ring with the link number, else this control.
    virtual CMCCtrlBitmap* FindLinked(int nNumber);
    virtual void SetColor(COLORREF color);
    virtual COLORREF GetColor() const;

    WORD GetBitmapId() const { return m_nBitmapId; }
    void SetState(short nState) { m_nState = nState; }
    short GetState() const { return m_nState; }
    short GetFrameCount() const { return m_nFrames; }
    bool HasMask() const { return m_nMask != 0; }
    // Releases the old id in the cache and registers the new one.
    void ChangeBitmap(WORD nBitmapId);
    void SetKey(char chKey) { m_chKey = chKey; }
    // Up to eight state keys; the character's position is the copy's state.
    void SetStateKeys(const char* pszKeys);
    void SetNumbered() { m_nNumbered = 1; }
    bool IsNumbered() const { return m_nNumbered != 0; }
    short GetLinkNumber() const { return m_nLinkNumber; }
    CMCCtrlBitmap* GetNextLinked() const { return m_pNext; }
    CMCCtrlBitmap* GetPrevLinked() const { return m_pPrev; }

    // Places a copy that Copy made: position, no size yet (the first
    // drawing sizes it), link number or state from the suffix.
    void PlaceCopy(CPoint position, char chSuffix, CMCCtrlBitmap* pCopy);
    // Puts the copy into the ring just before this prototype (so the ring
    // runs prototype, first copy, second copy, ...) with its number.
    void LinkCopy(CMCCtrlBitmap* pCopy, int nNumber);

    // The value of a base-36 digit; -1 for any other character.
    static int LinkDigitValue(char ch);
    // Whether the drawing context shared by every bitmap control exists, and
    // how often it was created.
    static bool HasSharedDC();
    static int SharedDCCreations();

protected:
    // Greys the menu's command, or enables it.
    static void GreyMenuItem(CMenu* pMenu, UINT nCommand, bool bGrey);
    // Both passes of the bitmap drawing; false when there is no bitmap.
    bool DrawBitmap(CDC* pDC, bool bShapeOnly);
    void Unlink();

    WORD m_nBitmapId;
    short m_nState = 0;
    short m_nFrames;
    WORD m_nMask;
    COLORREF m_Color = kMCPlainColor;
    char m_chKey = 0;
    CMCCtrlBitmap* m_pNext;
    CMCCtrlBitmap* m_pPrev;
    short m_nLinkNumber = -1;
    short m_nNumbered = 0;
    short m_nStateKeys = 0;
    std::array<char, 8> m_StateKeys{};
    bool m_bRegistered = false;
};

// The plain pipe pieces, in factory order (0 to 24): a prototype that takes
// no focus and has no menu or cursor; none for an index outside the family.
std::unique_ptr<CMCCtrlBitmap> CreatePipePiece(int nIndex, char chKey);
// A plain prototype of any strip (such as the analyzer's piece 3059).
std::unique_ptr<CMCCtrlBitmap> CreatePipePiece(WORD nBitmapId, short nFrames, bool bMask, char chKey,
                                               const char* pszStateKeys = nullptr);
constexpr int kPipePieceCount = 25;
