#pragma once
// The record-data registry of a script: the named sets of channels its
// recording steps record. Steps naming one set share it (reference
// counted); a set's number in the compiled script is its rank among the
// names, in ordinal UTF-16 order (capitals first), so the queue is sorted
// again after every creation.
#include <deque>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CScrRecordDataRegistry;

class CScrRecordSet {
public:
    static constexpr WORD kUnset = 0xFFFF;

    CScrRecordSet(const CScrRecordSet&) = delete;
    CScrRecordSet& operator=(const CScrRecordSet&) = delete;

    int GetKind() const { return m_nKind; }
    const CStr& GetName() const { return m_Name; }
    short GetRefCount() const { return m_nRefs; }
    void AddRef() { ++m_nRefs; }
    // At 0 the registry removes and deletes the set: do not use it after.
    void Release();

    // n entries, each not yet set.
    void SetChannelCount(WORD n) { m_Channels.assign(n, kUnset); }
    void SetChannel(WORD nPosition, WORD nChannel)
    {
        if (nPosition < m_Channels.size())
            m_Channels[nPosition] = nChannel;
    }
    WORD GetRecordedChannelCount() const { return static_cast<WORD>(m_Channels.size()); }
    // kUnset past the end.
    WORD GetRecordedChannelId(WORD nPosition) const
    {
        return nPosition < m_Channels.size() ? m_Channels[nPosition] : kUnset;
    }

private:
    friend class CScrRecordDataRegistry;
    CScrRecordSet(int nKind, const CStr& name, CScrRecordDataRegistry* pRegistry)
        : m_nKind(nKind), m_Name(name), m_pRegistry(pRegistry)
    {
    }

    int m_nKind;
    CStr m_Name;
    std::vector<WORD> m_Channels;
    short m_nRefs = 1;
    CScrRecordDataRegistry* m_pRegistry;
};

class CScrRecordDataRegistry {
public:
    explicit CScrRecordDataRegistry(int nKind) : m_nKind(nKind) {}
    // Deletes any set still held (a script releases every set first).
    ~CScrRecordDataRegistry();
    CScrRecordDataRegistry(const CScrRecordDataRegistry&) = delete;
    CScrRecordDataRegistry& operator=(const CScrRecordDataRegistry&) = delete;

    int GetKind() const { return m_nKind; }
    // The first set of exactly that name, or none.
    CScrRecordSet* FindRecordData(const CStr& name) const;
    // A new set (reference count 1), the queue sorted again.
    CScrRecordSet* Create(const CStr& name);
    // The position of the first set of that name; 0 when absent.
    WORD IndexOf(const CStr& name) const;
    WORD GetCount() const { return static_cast<WORD>(m_Sets.size()); }
    CScrRecordSet* GetAt(WORD nIndex) const { return nIndex < m_Sets.size() ? m_Sets[nIndex] : nullptr; }

private:
    friend class CScrRecordSet;
    void Remove(CScrRecordSet* pSet);

    int m_nKind;
    std::deque<CScrRecordSet*> m_Sets;
};
