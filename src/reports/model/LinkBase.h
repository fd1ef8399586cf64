#pragma once
// Change notification between report pages or items and the windows that
// show them.
//
// CLinkBase<T> is the base of every page (T = CReportTypeData) and every item
// (T = CReportDataItemBase). It keeps the attached views (not owned, in
// attach order), the pending change codes and an update depth.
//
// Rules of Notify (code):
//   1. Outside an update bracket, with a view attached, the code goes to
//      every view in attach order at once.
//   2. Inside a bracket the code is kept once, in the order first recorded;
//      code 0 stands for every change: recording it discards the pending
//      codes, and while it is pending no other code is recorded.
//   3. With no view attached the notification is dropped.
// EndUpdate closing the outermost bracket delivers every pending code once,
// in recorded order, and leaves none pending.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class CLinkBase;

// A window that shows a page or an item. Its back-pointer is set by
// CLinkBase::Attach and cleared by Detach and when the object is destroyed.
template <class T>
class CLinkView {
public:
    CLinkView() = default;
    CLinkView(const CLinkView&) = delete;
    CLinkView& operator=(const CLinkView&) = delete;
    virtual ~CLinkView()
    {
        if (m_pLinked != nullptr)
            m_pLinked->Detach(this);
    }

    virtual void OnChange(std::int32_t nCode) = 0;

    // The shown object, or nullptr.
    T* GetLinked() const { return m_pLinked; }

private:
    friend class CLinkBase<T>;
    T* m_pLinked = nullptr;
};

template <class T>
class CLinkBase {
public:
    CLinkBase() = default;
    CLinkBase(const CLinkBase&) = delete;
    CLinkBase& operator=(const CLinkBase&) = delete;
    virtual ~CLinkBase() { DetachAll(); }

    // Appends the view and points its back-pointer at this object (a view
    // shown elsewhere is detached there first).
    virtual void Attach(CLinkView<T>* pView)
    {
        if (pView == nullptr)
            return;
        if (pView->m_pLinked != nullptr)
            pView->m_pLinked->Detach(pView);
        m_views.push_back(pView);
        pView->m_pLinked = static_cast<T*>(this);
    }
    // Removes that view and clears its back-pointer; nullptr: every view.
    virtual void Detach(CLinkView<T>* pView = nullptr)
    {
        if (pView == nullptr) {
            DetachAll();
            return;
        }
        auto it = std::find(m_views.begin(), m_views.end(), pView);
        if (it == m_views.end())
            return;
        m_views.erase(it);
        pView->m_pLinked = nullptr;
    }
    virtual CLinkView<T>* GetView(std::size_t index) const
    {
        return index < m_views.size() ? m_views[index] : nullptr;
    }
    virtual std::size_t GetViewCount() const { return m_views.size(); }
    virtual void Deliver(CLinkView<T>* pView, std::int32_t nCode) { pView->OnChange(nCode); }

    void Notify(std::int32_t nCode)
    {
        if (m_views.empty())
            return;
        if (m_nUpdateDepth == 0) {
            DeliverToAll(nCode);
            m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), nCode), m_pending.end());
            return;
        }
        if (nCode == 0)
            m_pending.clear();
        if (std::find(m_pending.begin(), m_pending.end(), 0) != m_pending.end())
            return;
        if (std::find(m_pending.begin(), m_pending.end(), nCode) == m_pending.end())
            m_pending.push_back(nCode);
    }
    void BeginUpdate() { ++m_nUpdateDepth; }
    void EndUpdate()
    {
        if (m_nUpdateDepth > 0)
            --m_nUpdateDepth;
        if (m_nUpdateDepth != 0)
            return;
        std::vector<std::int32_t> codes;
        codes.swap(m_pending);
        for (std::int32_t nCode : codes)
            DeliverToAll(nCode);
    }
    std::int32_t GetUpdateDepth() const { return m_nUpdateDepth; }

private:
    void DeliverToAll(std::int32_t nCode)
    {
        // A view may detach itself while it handles the change.
        const std::vector<CLinkView<T>*> views = m_views;
        for (CLinkView<T>* pView : views)
            if (std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
                Deliver(pView, nCode);
    }
    void DetachAll()
    {
        for (CLinkView<T>* pView : m_views)
            pView->m_pLinked = nullptr;
        m_views.clear();
    }

    std::vector<CLinkView<T>*> m_views;
    std::vector<std::int32_t> m_pending;
    std::int32_t m_nUpdateDepth = 0;
};

// Opens an update bracket for the lifetime of the guard.
template <class T>
class CUpdateBracket {
public:
    explicit CUpdateBracket(CLinkBase<T>& object) : m_object(object) { m_object.BeginUpdate(); }
    ~CUpdateBracket() { m_object.EndUpdate(); }
    CUpdateBracket(const CUpdateBracket&) = delete;
    CUpdateBracket& operator=(const CUpdateBracket&) = delete;

private:
    CLinkBase<T>& m_object;
};
