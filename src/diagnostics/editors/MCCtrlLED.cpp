/*
 * Makes lamps that can be copied to a point: Copy builds a new lamp with the same letter, has
 * PlaceCopy place it and then gives it the prototype's size.
 */
#include "diagnostics/editors/MCCtrlLED.h"

CMCCtrlLED::CMCCtrlLED(char chLetter, WORD nBitmapId)
    : CMCCtrlBitmap(nBitmapId, 1, 0, 0, 0, 0), m_nBitmap(nBitmapId)
{
    SetKey(chLetter);
    SetNumbered();
}

std::unique_ptr<CMCControl> CMCCtrlLED::Copy(CPoint position, char chSuffix)
{
    // Uses the bitmap given at construction, as m_nBitmap is not set anywhere else.
    auto pCopy = std::make_unique<CMCCtrlLED>(m_chKey, m_nBitmap);
    PlaceCopy(position, chSuffix, pCopy.get());
    const CSize size = GetSize();
    pCopy->SetSize(size.cx, size.cy);
    return pCopy;
}

CMCCtrlBitmap* CMCCtrlLED::FindLinked(int nNumber)
{
    return dynamic_cast<CMCCtrlLED*>(CMCCtrlBitmap::FindLinked(nNumber));
}
