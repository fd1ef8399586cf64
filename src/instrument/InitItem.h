#pragma once
// Initialisation items: a channel that reports once that it is ready while
// a unit initialises.
class CInitItem;

class CInitItemNotify {
public:
    virtual ~CInitItemNotify() = default;
    virtual void OnItemReady(CInitItem* pItem) = 0;
};

// A base without virtual operations: it holds the notifier it reports to.
class CInitItem {
public:
    void SetInitNotifier(CInitItemNotify* pNotify) { m_pInitNotify = pNotify; }
    CInitItemNotify* GetInitNotifier() const { return m_pInitNotify; }
    // Calls the notifier's OnItemReady when one is set.
    void ReportReady()
    {
        if (m_pInitNotify != nullptr)
            m_pInitNotify->OnItemReady(this);
    }

private:
    CInitItemNotify* m_pInitNotify = nullptr;
};
