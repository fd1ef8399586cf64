/*
 * Gives list fields one way to take items whether or not their control exists. The adding and
 * inserting methods all lead to AddOrInsert, which writes to the control through the subclass's
 * virtual methods or puts the item in m_Pending. Attach later takes over the dialog control,
 * replays that queue in order and empties it. Both paths keep m_nSelection in step with the items
 * marked as selected.
 */
#include "ui/ZVListBoxBase.h"

#include <algorithm>

#include "ui/ZVBaseView.h"

CZVListBoxBase::CZVListBoxBase(UINT nID) : CZVField(nID) {}

CZVListBoxBase::CZVListBoxBase(CZVBaseView* pView, UINT nID) : CZVField(pView, nID) {}

CZVListBoxBase::~CZVListBoxBase() = default;

int CZVListBoxBase::AddItem(const CStr& strText)
{
    return AddOrInsert(-1, false, strText, kItemDataNone, nullptr, false, DATA_INTEGER);
}

int CZVListBoxBase::AddItemPtr(const CStr& strText, void* pData, bool bSelect)
{
    return AddOrInsert(-1, false, strText, kItemDataNone, pData, bSelect, DATA_POINTER);
}

int CZVListBoxBase::AddItem(const CStr& strText, LONG nData, bool bSelect)
{
    return AddOrInsert(-1, false, strText, nData, nullptr, bSelect, DATA_INTEGER);
}

int CZVListBoxBase::InsertItem(int nIndex, const CStr& strText)
{
    return AddOrInsert(nIndex, true, strText, kItemDataNone, nullptr, false, DATA_INTEGER);
}

int CZVListBoxBase::InsertItemPtr(int nIndex, const CStr& strText, void* pData, bool bSelect)
{
    return AddOrInsert(nIndex, true, strText, kItemDataNone, pData, bSelect, DATA_POINTER);
}

int CZVListBoxBase::InsertItem(int nIndex, const CStr& strText, LONG nData, bool bSelect)
{
    return AddOrInsert(nIndex, true, strText, nData, nullptr, bSelect, DATA_INTEGER);
}

int CZVListBoxBase::AddOrInsert(int nIndex, bool bInsert, const CStr& strText, LONG nData, void* pData,
                                bool bSelect, int nKind)
{
    // Set before the item is added, so the kind is fixed even if the control then refuses the
    // item.
    if (m_nItemDataKind == DATA_UNKNOWN)
        m_nItemDataKind = nKind;
    if (HasWindow()) {
        const int nAt = bInsert ? InsertString(nIndex, strText) : AddString(strText);
        // A negative answer is the control's error code; it is passed on and neither data nor
        // selection is touched.
        if (nAt < 0)
            return nAt;
        if (nKind == DATA_POINTER)
            SetItemDataPtr(nAt, pData);
        else
            SetItemData(nAt, nData);
        MarkItem(nAt, bSelect);
        if (bSelect)
            m_nSelection = nAt;
        return nAt;
    }
    SPendingItem item{strText, nData, bSelect, pData};
    const int nCount = static_cast<int>(m_Pending.size());
    // An index outside the queue appends: with 3 items queued, -1 and 7 both put the item at
    // position 3 and answer 3.
    if (!bInsert || nIndex < 0 || nIndex > nCount) {
        m_Pending.push_back(std::move(item));
        return nCount;
    }
    m_Pending.insert(m_Pending.begin() + nIndex, std::move(item));
    return nIndex;
}

bool CZVListBoxBase::OnSelChange()
{
    return true;
}

bool CZVListBoxBase::Attach(CZVBaseView* pView)
{
    if (HasWindow())
        return true;
    // The stored index from an earlier control means nothing in the new one. Each failure below
    // leaves the queue untouched, so a later Attach can still load it.
    m_nSelection = -1;
    if (!CZVField::Attach(pView) || m_nID == 0)
        return false;
    CWnd* pParent = m_pView->GetViewWindow();
    if (!pParent || !pParent->GetDlgItem(static_cast<int>(m_nID)) || !GetControl()->SubclassDlgItem(m_nID, pParent))
        return false;
    ReapplyState();

    // Each queued item keeps track of where it is in the control: in a
    // sorted control a later item may go before it and move it down. The
    // data and the selection then go to the very item they were queued with,
    // also when another item's text begins with the same letters.
    std::vector<int> positions;
    positions.reserve(m_Pending.size());
    for (const SPendingItem& item : m_Pending) {
        const int nAt = AddString(item.strText);
        // If a sorted control gets B and then A, B goes to 0, A also goes to 0 and B moves to 1,
        // so the positions end as 1 and 0.
        if (nAt >= 0)
            for (int& nPos : positions)
                if (nPos >= nAt)
                    ++nPos;
        // A refused item is recorded too, as a negative position, to keep this list parallel to
        // m_Pending.
        positions.push_back(nAt);
    }
    // Data and marks wait until all items are in, when the positions no longer change. If several
    // items ask to be selected, the last one decides m_nSelection.
    for (size_t i = 0; i < m_Pending.size(); ++i) {
        const int nAt = positions[i];
        if (nAt < 0)
            continue;
        const SPendingItem& item = m_Pending[i];
        if (m_nItemDataKind == DATA_INTEGER)
            SetItemData(nAt, item.nData);
        else if (m_nItemDataKind == DATA_POINTER)
            SetItemDataPtr(nAt, item.pData);
        if (item.bSelect)
            m_nSelection = MarkItem(nAt, true);
    }
    m_Pending.clear();
    return true;
}

void CZVListBoxBase::UpdateFromValue()
{
    // This runs the full SetSelection of the subclass; in CZVListBoxCommon that also commits the
    // field and raises a selection event.
    if (HasWindow())
        SetSelection(m_nSelection, true);
}

void CZVListBoxBase::RaiseEvent(int nType, LONG nParam)
{
    // The sender travels as void*, so a listener must cast it back to the very pointer type
    // GetControl returns.
    Raise(static_cast<void*>(GetControl()), nType, m_nID, nParam, 0);
}
