#pragma once
// The DFT model library: the model files ("*.df2", "*.df3") found in the
// folder "models/" of the program's folder, one entry per readable file
// with the identifier read from it. The program keeps one library, made at
// start-up; command 1270 of the application menu shows it.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "reports/dft/DFTModel.h"

class zMenu;

// One library entry: the identifier read from a model file, the file's path
// and the result of that read.
template <class ID>
class TModelDescription : public ID {
public:
    // The file cannot be opened or its identifier read: kind 0 with the C
    // library's error number, or this code when that is 0.
    static constexpr int kReadFailedCode = 1007;

    explicit TModelDescription(const CStr& path) : m_strPath(path)
    {
        m_status.SetSuccess();
        errno = 0;
        std::ifstream file(std::filesystem::path(path.ToUtf8()), std::ios::binary);
        if (!file.is_open() || ID::Read(file) == 0) {
            const int error = errno;
            m_status.Set(0, error != 0 ? error : kReadFailedCode);
        }
    }

    const CStr& GetPath() const { return m_strPath; }
    ResultCode GetStatus() const { return m_status; }

private:
    CStr m_strPath;
    ResultCode m_status;
};

template <class ID, class Model>
class TModelList {
public:
    using Entry = TModelDescription<ID>;
    // Posted when the folder does not exist.
    static constexpr UINT IDS_NO_MODEL_FOLDER = 9326;

    explicit TModelList(const CStr& folder) : m_strFolder(folder) { m_status.SetSuccess(); }
    virtual ~TModelList() = default;

    // Lists the folder's model files in the file system's order (not its
    // sub-folders). An unreadable file ends the scan with the library status
    // kind 2 and that file's code; the entries before it stay.
    void Scan();
    // Empties the library, scans again and returns the library status.
    ResultCode Rescan()
    {
        m_entries.clear();
        Scan();
        return m_status;
    }

    std::size_t GetCount() const { return m_entries.size(); }
    const Entry* GetAt(std::size_t i) const { return i < m_entries.size() ? m_entries[i].get() : nullptr; }
    const CStr& GetFolder() const { return m_strFolder; }
    WORD GetFolderCount() const { return 1; }
    ResultCode GetStatus() const { return m_status; }

    // Index of the first entry naming the same model, or -1.
    int FindModelIndex(const ID& id) const
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i]->IsSameModel(id))
                return static_cast<int>(i);
        return -1;
    }
    // Reads the model the identifier names. No entry: kind 2 code 2 and no
    // model; otherwise the model's own read status, with no model unless it
    // is a success.
    ResultCode LoadModel(const ID& id, std::unique_ptr<Model>& model) const
    {
        model.reset();
        ResultCode code;
        code.SetSuccess();
        const int index = FindModelIndex(id);
        if (index < 0) {
            code.Set(2, 2);
            return code;
        }
        auto read = std::make_unique<Model>(m_entries[static_cast<std::size_t>(index)]->GetPath());
        code = read->m_status;
        if (code.IsOK())
            model = std::move(read);
        return code;
    }

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
    CStr m_strFolder;
    ResultCode m_status;
};

class CDFTModelList : public TModelList<CDFTModelID, CDFTModel> {
public:
    // The command that shows the library.
    static constexpr unsigned kShowCommand = 1270;

    // Scans the folder "models/" of the given program folder.
    explicit CDFTModelList(const CStr& programFolder);
    const CStr& GetProgramPath() const { return m_strProgramPath; }

    static CStr ModelFolder(const CStr& programFolder);

private:
    CStr m_strProgramPath;
};

// Posts string 9326 for a missing model folder (kept out of the template),
// and logs once where the models are looked for.
void PostMissingModelFolder(const CStr& folder);
// Logs once where the models are looked for, for a folder without any.
void TellNoModels(const CStr& folder);

template <class ID, class Model>
void TModelList<ID, Model>::Scan()
{
    m_status.SetSuccess();
    namespace fs = std::filesystem;
    const fs::path folder(m_strFolder.ToUtf8());
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        PostMissingModelFolder(m_strFolder);
        return;
    }
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string extension = it->path().extension().string();
        for (char& c : extension)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        WORD format = 0;
        if (extension == ".df3")
            format = 2;
        else if (extension == ".df2")
            format = 1;
        else
            continue;
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        auto entry = std::make_unique<Entry>(CStr::FromUtf8(it->path().string()));
        entry->SetFormat(format);
        if (!entry->GetStatus().IsOK()) {
            m_status.Set(2, entry->GetStatus().GetCode());
            return;
        }
        m_entries.push_back(std::move(entry));
    }
    if (m_entries.empty())
        TellNoModels(m_strFolder);
}

// Makes the program's library on the program's folder (once; a second call
// keeps the first library) and registers the handler of command 1270 on the
// menu, which answers 1.
void CreateDFTModelList(const CStr& programFolder, zMenu* pMenu);
// The program's library, or null before CreateDFTModelList.
CDFTModelList* GetDFTModelList();
// Forgets the library and its handler (at the end of the program and
// between tests); the menu must still exist.
void DeleteDFTModelList(zMenu* pMenu);
// The dialog that command 1270 opens; the editors' library sets it. Without
// one the command tells the user that the list cannot be shown.
using DFTModelListDialogFn = void (*)(CDFTModelList& list);
void SetDFTModelListDialog(DFTModelListDialogFn fn);
