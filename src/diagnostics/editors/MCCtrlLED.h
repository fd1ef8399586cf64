#pragma once
// CMCCtrlLED: a lamp of the diagnostics view, a one-frame bitmap control
// whose layout key is its letter ('a' to 'e') and which is numbered, so that
// a placed copy is linked under the number of its letter (10 to 14).
#include <memory>

#include "manualcontrol/editors/MCCtrlBitmap.h"

class CMCCtrlLED : public CMCCtrlBitmap {
public:
    CMCCtrlLED(char chLetter, WORD nBitmapId);

    // A lamp of the same letter and bitmap at the point, linked under the
    // suffix's number, with the prototype's size.
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    // The member of the ring with the number as a lamp (this lamp when none
    // has it); null when that member is no lamp.
    CMCCtrlBitmap* FindLinked(int nNumber) override;

    WORD GetCreatedBitmap() const { return m_nBitmap; }

private:
    WORD m_nBitmap;
};
