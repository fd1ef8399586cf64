#pragma once
// The program's seams: the places where a library asks a library built on
// top of it for work (a hook, a creator, a services interface, a sink) and
// answers with a default until that library installs its own. A hook that
// nobody installs does nothing, with no error; so a seam is declared in the
// act of defining it: its storage is a CSeamSlot, which is its setter and
// its registration at once, in the .cpp of the library that asks:
//
//     CSeamSlot<ReportPressuresDialogFunc> g_Dialog("Report pressures dialog", "reports/framework");
//     void SetReportPressuresDialog(ReportPressuresDialogFunc pDialog) { g_Dialog.Set(pDialog); }
//     ... if (const auto pDialog = g_Dialog.Get()) pDialog(request);
//
// A seam that holds one value per key is a CSeamSlotMap, which names every
// key it must hold. A seam whose storage cannot be a slot registers a CSeam
// object (platform/SeamRegistry.h) beside its setter, with the question
// whether it is installed, or, for a record of hooks, the names of the
// members still empty:
//
//     const CSeam kBJHEditorsSeam("BJH editors", "reports/mesopore",
//                                 [] { return Hooks().pOptionEditor != nullptr; });
//
// Each seam has one installer: one call in the library that answers it,
// from that library's Install...() function, which the application's
// start-up list (app/AppStartup.cpp) calls. A test over the assembled
// program asks SeamsLeftWithDefault() and fails naming each seam that still
// answers with its default, with the keys or members it still misses.
//
// Registration happens while the libraries load (static objects), before
// main; the queries run on the user-interface thread. A slot may be set and
// read on any thread. Plain C++.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/SeamRegistry.h"

// A seam's storage, setter and registration in one object. T is one value:
// a function pointer, a std::function or an interface pointer (a record of
// hooks is no slot: its CSeam names each empty member). Until a value is
// set the slot answers with its fallback (the default answer: empty unless
// given); setting an empty value brings the fallback back. A seam that only
// one mode of the program needs (the secured mode) names the test for that
// mode; while it is off the seam counts as installed.
template <typename T>
class CSeamSlot {
public:
    using FNeeded = bool (*)();

    CSeamSlot(const char* name, const char* library, T fallback = T(), FNeeded isNeeded = nullptr)
        : m_Fallback(std::move(fallback))
        , m_Value(m_Fallback)
        , m_IsNeeded(isNeeded)
        , m_Seam(name, library, [this] { return IsSet() || (m_IsNeeded != nullptr && !m_IsNeeded()); })
    {
    }
    CSeamSlot(const CSeamSlot&) = delete;
    CSeamSlot& operator=(const CSeamSlot&) = delete;

    void Set(T value)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bSet = static_cast<bool>(value);
        m_Value = m_bSet ? std::move(value) : m_Fallback;
    }
    // The installed value, or the fallback.
    T Get() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Value;
    }
    bool IsSet() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_bSet;
    }

private:
    mutable std::mutex m_Mutex;
    const T m_Fallback;
    T m_Value;
    bool m_bSet = false;
    FNeeded m_IsNeeded;
    // Last: the seam is registered once its storage is there.
    CSeam m_Seam;
};

// A seam with one value per key (an item kind, a report code). It names the
// keys it must hold, each with a name for the seam test, and is installed
// once every one of them has a value; the test names the keys still
// missing. Get answers an empty T for a key without one; setting an empty
// value removes the key.
template <typename Key, typename T>
class CSeamSlotMap {
public:
    using RequiredKeys = std::vector<std::pair<Key, std::string>>;

    CSeamSlotMap(const char* name, const char* library, RequiredKeys required)
        : m_Required(std::move(required))
        , m_Seam(name, library, CSeam::FMissingParts([this] { return MissingKeys(); }))
    {
    }
    CSeamSlotMap(const CSeamSlotMap&) = delete;
    CSeamSlotMap& operator=(const CSeamSlotMap&) = delete;

    void Set(const Key& key, T value)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (static_cast<bool>(value))
            m_Values[key] = std::move(value);
        else
            m_Values.erase(key);
    }
    T Get(const Key& key) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Values.find(key);
        return it != m_Values.end() ? it->second : T();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Values.clear();
    }
    bool IsEmpty() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Values.empty();
    }
    // The names of the required keys without a value, in the order given.
    std::vector<std::string> MissingKeys() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> missing;
        for (const auto& [key, keyName] : m_Required)
            if (m_Values.count(key) == 0)
                missing.push_back(keyName);
        return missing;
    }

private:
    mutable std::mutex m_Mutex;
    std::map<Key, T> m_Values;
    const RequiredKeys m_Required;
    // Last: the seam is registered once its storage is there.
    CSeam m_Seam;
};
