#pragma once
// The program's seams: the places where a library asks a library built on
// top of it for work (a hook, a creator, a services interface, a sink) and
// answers with a default until that library installs its own. A hook that
// nobody installs does nothing, with no error; so each seam declares itself
// here, where it is defined, with a registration object in its .cpp beside
// the setter:
//
//     const CSeam kBJHEditorsSeam("BJH report editors", "reports/mesopore",
//                                 [] { return Hooks().pOptionEditor != nullptr; });
//
// The application's start-up list (app/AppStartup.cpp) installs every seam;
// a test over the assembled program asks SeamsLeftWithDefault() and fails
// naming each seam that still answers with its default.
//
// Registration happens while the libraries load (static objects), before
// main; the queries run on the user-interface thread. Plain C++.
#include <string>
#include <vector>

class CSeam {
public:
    using FInstalled = bool (*)();

    // name: the seam's name, unique in the program; library: its folder
    // under src/ ("reports/mesopore"); isInstalled: whether something other
    // than the default answers now.
    CSeam(const char* name, const char* library, FInstalled isInstalled);
    ~CSeam();
    CSeam(const CSeam&) = delete;
    CSeam& operator=(const CSeam&) = delete;

    const char* GetName() const { return m_pName; }
    const char* GetLibrary() const { return m_pLibrary; }
    bool IsInstalled() const { return m_IsInstalled != nullptr && m_IsInstalled(); }

private:
    const char* m_pName;
    const char* m_pLibrary;
    FInstalled m_IsInstalled;
};

struct SSeamState {
    std::string name;
    std::string library;
    bool bInstalled = false;
};

// Every seam of the libraries loaded now, in name order, with whether it is
// installed.
std::vector<SSeamState> ListSeams();
// The names of the seams that still answer with their default, in name
// order; empty when every seam is installed.
std::vector<std::string> SeamsLeftWithDefault();
