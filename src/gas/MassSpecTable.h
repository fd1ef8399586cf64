#pragma once
// CMassSpecTable: the program-wide library of known mass-spectrometer gases,
// kept as record 1490 in the container file "MS-GAS.DAT" in the program's
// folder (its "status" subfolder in the secured mode). A file without the
// record takes the gases from the text file "MS-GAS.DEF" in the same folder.
//
// Record (version 1): the gas list's record with its own version byte.
//
// "MS-GAS.DEF": 8-bit text, TAB-separated fields, lines of at most 255
// characters. Each gas takes two lines: the name and ten mass-to-charge
// ratios, then the ten abundances in the order of the ratios (peaks not in
// use are 0). A line whose first field begins with "#" is a comment on its
// own. An empty line, or a gas with a missing or unreadable number, ends
// the reading (that gas is dropped).
#include <istream>
#include <memory>
#include <ostream>

#include "core/FileSpec.h"
#include "gas/MassSpecList.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

class CFileManager;

class CMassSpecTable : public CCoordSubset {
public:
    static constexpr WORD kCode = 1490;
    static constexpr const char16_t* kFileName = u"MS-GAS.DAT";
    static constexpr const char16_t* kDefinitionFileName = u"MS-GAS.DEF";
    static constexpr std::size_t kMaxLineChars = 255;

    // The table on its file, opened for reading and writing, and attached
    // (read, or the definitions when the file lacks the record). Without a
    // manager the table has no file and takes the definitions of
    // `fileSpec`'s folder.
    CMassSpecTable(CFileManager* pManager, const CFileSpec& fileSpec);
    ~CMassSpecTable() override;

    // The program-wide table: created on the first call (through the
    // program's file manager) and written back to its file, so that the
    // file holds the definitions from then on.
    static CMassSpecTable& GetTable();
    // Deletes the program-wide table (before the file manager goes).
    static void ReleaseTable();
    // The path of "MS-GAS.DAT".
    static CFileSpec GetTableFileSpec();

    WORD GetCode() const override { return kCode; }
    // Reads "MS-GAS.DEF".
    void SetDefaults() override;
    DWORD GetSize() const override { return 1 + m_List.GetSize(); }
    WORD ReadData(std::istream& is) override { return m_List.Read(is); }
    WORD WriteData(std::ostream& os) override { return m_List.Write(os); }
    void PushSnapshot() override { m_List.PushSnapshot(); }
    void RestoreSnapshot() override { m_List.RestoreSnapshot(); }
    bool HasSnapshots() const override { return m_List.HasSnapshots(); }
    void DropSnapshot() override { m_List.DropSnapshot(); }

    // Reads gas definitions from a text stream into the list (cleared
    // first), storing each complete gas.
    static void ReadDefinitions(std::istream& is, CMassSpecList& list);

    int GetCount() const { return m_List.GetCount(); }
    const SMassSpecGas& GetAt(int index) const { return m_List.GetAt(index); }
    int IndexOf(const SMassSpecGas& gas) const { return m_List.IndexOf(gas); }
    const SMassSpecGas& FindByName(const SMassSpecGas& gas) const { return m_List.FindByName(gas); }
    bool Store(const SMassSpecGas& gas) { return m_List.Store(gas); }
    bool Remove(const SMassSpecGas& gas) { return m_List.Remove(gas); }
    const CMassSpecList& GetList() const { return m_List; }

private:
    CFileSpec m_DefinitionSpec;
    CMassSpecList m_List;
};
