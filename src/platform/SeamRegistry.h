#pragma once
// The registry of the program's seams: the places where a library asks a
// library built on top of it for work and answers with a default until that
// library installs its own. Each seam registers a CSeam object beside its
// setter, in the .cpp of the library that asks, with the question whether it
// is installed; a test over the assembled program lists the seams still
// left with their default (SeamsLeftWithDefault) and fails naming them.
// core/Seams.h builds the seams' storage (slots, keyed slots) on it; the
// platform's own seams register here directly, below core.
//
// A seam of several parts (the members of a record of hooks, the keys a
// keyed seam must hold) answers with the names of the parts still missing
// instead, so that the test names each one.
//
// Registration happens while the libraries load (static objects), before
// main; the queries run on the user-interface thread. Plain C++.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CSeam {
public:
    using FInstalled = std::function<bool()>;
    // The names of the parts still missing, in the seam's own order; empty
    // once every part is installed.
    using FMissingParts = std::function<std::vector<std::string>()>;

    // name: the seam's name, unique in the program; library: its folder
    // under src/ ("reports/mesopore"); isInstalled: whether something other
    // than the default answers now.
    CSeam(const char* name, const char* library, FInstalled isInstalled);
    // A seam of parts: installed once none is missing.
    CSeam(const char* name, const char* library, FMissingParts missingParts);
    ~CSeam();
    CSeam(const CSeam&) = delete;
    CSeam& operator=(const CSeam&) = delete;

    const char* GetName() const { return m_pName; }
    const char* GetLibrary() const { return m_pLibrary; }
    bool IsInstalled() const;
    // The parts still missing (none for a seam without parts).
    std::vector<std::string> GetMissingParts() const;

private:
    const char* m_pName;
    const char* m_pLibrary;
    FInstalled m_IsInstalled;
    FMissingParts m_MissingParts;
};

// The names of the parts whose flag is false, in the order given: a record
// seam's answer, one (name, is set) pair per member.
std::vector<std::string> MissingSeamParts(std::initializer_list<std::pair<const char*, bool>> parts);

struct SSeamState {
    std::string name;
    std::string library;
    bool bInstalled = false;
    // The parts still missing, for a seam of parts.
    std::vector<std::string> missing;
};

// Every seam of the libraries loaded now, in name order, with whether it is
// installed.
std::vector<SSeamState> ListSeams();
// The seams that still answer with their default, in name order: each its
// name, followed for a seam of parts by the parts still missing
// ("Degas unit hooks: view, onCreated"); empty when every seam is installed.
std::vector<std::string> SeamsLeftWithDefault();
