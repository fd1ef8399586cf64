#pragma once
// TKeyedList: the owned, ordered list that every collection of the report
// model uses (pages, items, data-set columns, table column infos).
//
// Rules:
//   1. A node holds a key and the item it stands for; the list owns every
//      item and destroys it with its node.
//   2. Insertion appends at the end; a node moves only within its list, in
//      front of or behind another node.
//   3. Lookups go by item, by key (first match from the front) and by
//      0-based position.
//   4. Clearing removes the nodes from the front.
// Nodes keep their place in memory while they are in the list, so iterators
// and item pointers stay valid until their own node is removed.
#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <utility>

template <class T, class K>
class TKeyedList {
public:
    struct Node {
        K key;
        std::unique_ptr<T> item;
    };
    using iterator = typename std::list<Node>::iterator;
    using const_iterator = typename std::list<Node>::const_iterator;

    TKeyedList() = default;
    TKeyedList(const TKeyedList&) = delete;
    TKeyedList& operator=(const TKeyedList&) = delete;
    ~TKeyedList() { Clear(); }

    // Appends an item under a key; the list takes it over.
    Node& Append(K key, std::unique_ptr<T> item)
    {
        m_nodes.push_back(Node{std::move(key), std::move(item)});
        return m_nodes.back();
    }

    std::size_t GetCount() const { return m_nodes.size(); }
    bool IsEmpty() const { return m_nodes.empty(); }

    // The item at a position, or nullptr past the end.
    T* GetAt(std::size_t index) const
    {
        if (index >= m_nodes.size())
            return nullptr;
        return std::next(m_nodes.begin(), static_cast<std::ptrdiff_t>(index))->item.get();
    }
    iterator NodeAt(std::size_t index)
    {
        if (index >= m_nodes.size())
            return m_nodes.end();
        return std::next(m_nodes.begin(), static_cast<std::ptrdiff_t>(index));
    }

    iterator Find(const T* item)
    {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
            if (it->item.get() == item)
                return it;
        return m_nodes.end();
    }
    const_iterator Find(const T* item) const
    {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
            if (it->item.get() == item)
                return it;
        return m_nodes.end();
    }
    iterator FindKey(const K& key)
    {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
            if (it->key == key)
                return it;
        return m_nodes.end();
    }
    bool Contains(const T* item) const { return Find(item) != m_nodes.end(); }
    // The 0-based position of an item, -1 when it is not in the list.
    int IndexOf(const T* item) const
    {
        int index = 0;
        for (const Node& node : m_nodes) {
            if (node.item.get() == item)
                return index;
            ++index;
        }
        return -1;
    }

    // Removes a node and destroys its item.
    void Remove(iterator it) { m_nodes.erase(it); }
    // Removes a node and hands its item to the caller.
    std::unique_ptr<T> Release(iterator it)
    {
        std::unique_ptr<T> item = std::move(it->item);
        m_nodes.erase(it);
        return item;
    }
    void Clear()
    {
        while (!m_nodes.empty())
            m_nodes.pop_front();
    }

    // Moves `node` in front of / behind `target` (both of this list).
    void MoveBefore(iterator node, iterator target)
    {
        if (node != target)
            m_nodes.splice(target, m_nodes, node);
    }
    void MoveAfter(iterator node, iterator target)
    {
        if (node != target)
            m_nodes.splice(std::next(target), m_nodes, node);
    }

    iterator begin() { return m_nodes.begin(); }
    iterator end() { return m_nodes.end(); }
    const_iterator begin() const { return m_nodes.begin(); }
    const_iterator end() const { return m_nodes.end(); }

private:
    std::list<Node> m_nodes;
};
