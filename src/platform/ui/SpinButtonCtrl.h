#pragma once
// CSpinButtonCtrl: the up-down (spin) control, a pair of arrow buttons
// beside a buddy edit box ("msctls_updown32", template kind "spin").
//
// The control keeps a position within a range (default 0 to 100; upper
// first in UDM_SETRANGE's packing): the range is "lower to upper" and the
// up arrow moves towards upper, whichever is larger. An arrow click,
// or an up or down key in the buddy with UDS_ARROWKEYS:
//   1. with UDS_SETBUDDYINT takes the position from the buddy's text first
//      (a text that is no number leaves the position);
//   2. tells the parent UDN_DELTAPOS (an NMUPDOWN with the position and the
//      step, which the parent may change); a nonzero answer cancels;
//   3. moves the position by the step, held at the range's ends (wrapped
//      round with UDS_WRAP);
//   4. with UDS_SETBUDDYINT writes the new position into the buddy as
//      decimal text (EN_CHANGE reaches the buddy's parent as for any text
//      set);
//   5. sends the parent WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with
//      SB_THUMBPOSITION and the position, the control's window as lParam.
// The control never takes the keyboard focus. No Qt here.
#include "platform/ui/Wnd.h"

// WM_NOTIFY record of UDN_DELTAPOS.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // 16-bit range (UDM_SETRANGE) and 32-bit range.
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    // The position, held within the range; the previous position.
    int SetPos32(int pos);
    // The position; with UDS_SETBUDDYINT read from the buddy's text, and
    // *pError set when that text is no number within the range.
    int GetPos32(BOOL* pError = nullptr) const;
    // The buddy window; the previous buddy.
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    // Steps as a click on an arrow does (up true: towards the upper end).
    void Step(bool up);
};
