/*
 * Keeps one process-wide map from editor key to a type-erased table of entry points, guarded by a
 * single mutex. Constructing a table only lists it; its rows become visible to lookups once
 * Install runs. Each entry also records the table that wrote it last, which decides what a table's
 * destructor removes and whether the table counts as installed.
 */
#include "core/EditorRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "core/Seams.h"

namespace {

struct SRegistry {
    std::mutex mutex;
    // Holds the same keys as enteredBy, so every change must touch both maps under the mutex.
    std::map<SEditorKey, std::any> rows;
    // Which table entered each key's row last.
    std::map<SEditorKey, const CEditorRows*> enteredBy;
    std::vector<const CEditorRows*> tables;
};

// Made by the first use, so that it outlives every table object.
SRegistry& Registry()
{
    static SRegistry s_registry;
    return s_registry;
}

// The caller must hold the mutex, which is not recursive. A null pTable marks a row that belongs
// to no table.
void Enter(SRegistry& registry, const SEditorRow& row, const CEditorRows* pTable)
{
    if (row.editors.has_value()) {
        registry.rows[row.key] = row.editors;
        registry.enteredBy[row.key] = pTable;
    } else {
        registry.rows.erase(row.key);
        registry.enteredBy.erase(row.key);
    }
}

// Needs the mutex held. If two tables share a key, installing A and then B makes A read as not
// entered. A table without rows counts as entered.
bool IsEntered(const SRegistry& registry, const CEditorRows& table)
{
    return std::all_of(table.GetRows().begin(), table.GetRows().end(), [&](const SEditorRow& row) {
        const auto it = registry.enteredBy.find(row.key);
        return it != registry.enteredBy.end() && it->second == &table;
    });
}

} // namespace

void SetEditorRow(const SEditorRow& row)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Replacing a table's row this way makes that table count as left out, and the new row
    // outlives it.
    Enter(registry, row, nullptr);
}

void RemoveEditorRow(SEditorKey key) { SetEditorRow({key, std::any()}); }

void ClearEditorRows()
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.rows.clear();
    registry.enteredBy.clear();
}

std::any FindEditorRow(SEditorKey key)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto it = registry.rows.find(key);
    // Returns a copy, so the result stays usable after the lock is released.
    return it != registry.rows.end() ? it->second : std::any();
}

CEditorRows::CEditorRows(const char* library, std::initializer_list<SEditorRow> rows)
    : m_pLibrary(library)
    , m_Rows(rows)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.tables.push_back(this);
}

CEditorRows::~CEditorRows()
{
    // A library unloaded takes its rows with it.
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::erase(registry.tables, this);
    for (auto it = registry.enteredBy.begin(); it != registry.enteredBy.end();)
        if (it->second == this) {
            // Goes first, because it->first is gone once the enteredBy node is erased.
            registry.rows.erase(it->first);
            it = registry.enteredBy.erase(it);
        } else {
            ++it;
        }
}

void CEditorRows::Install() const
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const SEditorRow& row : m_Rows)
        Enter(registry, row, this);
}

void CEditorRows::Remove() const
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const SEditorRow& row : m_Rows)
        Enter(registry, {row.key, std::any()}, this);
}

bool CEditorRows::IsInstalled() const
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return IsEntered(registry, *this);
}

std::vector<std::string> EditorRowsLeftOut()
{
    std::vector<std::string> libraries;
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const CEditorRows* pTable : registry.tables)
        if (!IsEntered(registry, *pTable))
            libraries.emplace_back(pTable->GetLibrary());
    std::sort(libraries.begin(), libraries.end());
    // unique drops only adjacent duplicates, so it relies on the sort.
    libraries.erase(std::unique(libraries.begin(), libraries.end()), libraries.end());
    return libraries;
}

// The registry's seam: installed once every editor library loaded has
// entered its rows.
const CSeam kEditorsSeam("Editors", "core", [] { return EditorRowsLeftOut().empty(); });
