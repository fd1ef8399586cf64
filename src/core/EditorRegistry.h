#pragma once
// The editors of the records and report kinds, in one registry: one row per
// record class (keyed by its data id) or report kind (keyed by its code),
// in the shape of the report kinds' creator rows. A row holds the class's
// own table of editor entry points (its SEditorHooks, with the signatures
// the class calls); the class asks the registry for its row each time it
// opens an editor, and answers with its default (no editor) while the row
// is missing, as in tools and tests without windows.
//
// An editor library gives its rows as one static table (CEditorRows),
// declared as the library loads and entered into the registry by the
// library's installer at start-up; a new kind's editor is one more row in
// its library's table. The registry is one seam (core/Seams.h): it counts
// as installed once every table of the loaded libraries is entered, and
// EditorRowsLeftOut names the libraries whose table is not.
//
//     const CEditorRows kRows("reports/surface/editors", {
//         RecordEditorRow(CGasAdsSample::kDataId, CGasAdsSample::SEditorHooks{&Edit, &SimpleEdit}),
//         ReportEditorRow(kReportCodeBET, SBETEditorHooks{&EditBET, &EditBETInteractive}),
//     });
//     void InstallSurfaceEditors() { kRows.Install(); }
//
// A row is entered, replaced and looked up on any thread. Plain C++.
#include <any>
#include <compare>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

enum class EEditorOf { kRecord, kReportKind };

struct SEditorKey {
    EEditorOf of = EEditorOf::kRecord;
    long nId = 0;
    auto operator<=>(const SEditorKey&) const = default;
};

inline SEditorKey RecordEditors(long nDataId) { return {EEditorOf::kRecord, nDataId}; }
inline SEditorKey ReportKindEditors(long nCode) { return {EEditorOf::kReportKind, nCode}; }

struct SEditorRow {
    SEditorKey key;
    // The class's table of entry points (a struct of function pointers).
    std::any editors;
};

template <typename THooks>
SEditorRow RecordEditorRow(long nDataId, THooks hooks)
{
    return {RecordEditors(nDataId), std::any(std::move(hooks))};
}
template <typename THooks>
SEditorRow ReportKindEditorRow(long nCode, THooks hooks)
{
    return {ReportKindEditors(nCode), std::any(std::move(hooks))};
}

// Enters the row, replacing the key's row; a row without editors removes
// the key's row.
void SetEditorRow(const SEditorRow& row);
void RemoveEditorRow(SEditorKey key);
// Removes every row (tests that start over).
void ClearEditorRows();
// The key's row's table, or nothing.
std::any FindEditorRow(SEditorKey key);

// The key's table of entry points, or a default-made one (every entry null)
// while the key has no row or its row holds another table.
template <typename THooks>
THooks GetEditors(SEditorKey key)
{
    const std::any editors = FindEditorRow(key);
    if (const THooks* pHooks = std::any_cast<THooks>(&editors))
        return *pHooks;
    return THooks();
}

// One editor library's rows: registered while the library loads, entered by
// its installer.
class CEditorRows {
public:
    // library: the editor library's folder under src/.
    CEditorRows(const char* library, std::initializer_list<SEditorRow> rows);
    ~CEditorRows();
    CEditorRows(const CEditorRows&) = delete;
    CEditorRows& operator=(const CEditorRows&) = delete;

    const char* GetLibrary() const { return m_pLibrary; }
    const std::vector<SEditorRow>& GetRows() const { return m_Rows; }
    // Enters every row (the start-up's step).
    void Install() const;
    // Removes every key of the rows (tests that start over).
    void Remove() const;
    // Whether the registry holds each row's key with this table's editors.
    bool IsInstalled() const;

private:
    const char* m_pLibrary;
    std::vector<SEditorRow> m_Rows;
};

// The libraries whose rows are loaded but not (all) entered, in order, each
// once.
std::vector<std::string> EditorRowsLeftOut();
