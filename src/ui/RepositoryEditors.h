#pragma once
// The editors of the secured mode's sample repository (described by the
// map of storage/RepositoryMap.h): category folders holding subcategory
// folders, each with a label the user sees.
//
//  - CRepositoryAddEditor (template 1120) adds a subcategory, and its
//    category when the category label is new. The folders are named by
//    sequence numbers ("00000001", "00000002" ...); the new folder gets its
//    attribute cache with the first sample sequence number entered, and the
//    addition is written to the audit log.
//  - CLevelNameEditor (templates 1121 and 1122) edits the two captions of
//    the map and the prompts of the sample-name levels and of the user
//    parameters, kept in section "private" of the private settings. Which
//    prompts the dialog offers depends on the controls its template holds.
//  - CCacheRebuildEditor (template 1123) rebuilds the attribute cache of one
//    subcategory folder after the user confirmed it, keeping the folder's
//    sequence number, and writes it to the audit log.
//
// Each editor reads its own copy of the map from "rep_map.zov" in the
// folder "sample" of the repository location and saves it there.
//
// The main frame runs them through the entry points at the end of this
// file: construct, run modally, delete.
#include <memory>

#include "core/FileSpec.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVComboBoxField.h"

class CRepositoryMap;
class CZVCheckField;
class CZVStaticField;
class CZVTextEditField;
struct zEvent;

// The first sample sequence number of a new repository folder: 0 to 999999,
// default 1, shown as a whole number (width 6), no unit.
HALDEN_FORMATTED_VALUE_CLASS(DSequenceNumber, double);

// A combo box bound to an int: the map index of the entry the user chose.
// Every entry carries the index of the map row it shows as its item data, so
// that entries skipped while filling (a subcategory without a label) never
// shift the index the editor works with. -1 while no entry is chosen.
class CRepositoryIndexCombo : public CZVComboBoxField {
public:
    CRepositoryIndexCombo(UINT nID, int* pIndex);

    // Adds an entry for map row nIndex.
    void AddEntry(const CStr& strText, int nIndex);
    // Selects the entry of map row nIndex (no event); false when there is
    // none, and the stored index is then -1.
    bool SelectIndex(int nIndex);
    // Empties the list; the stored index becomes -1.
    void Clear();

    // The choice of the user is stored at once.
    bool OnSelChange() override;
    bool Commit() override;

private:
    void StoreSelection();

    int* m_pIndex;
};

// What the editors of the add and rebuild dialogs share: the map, the two
// combos of categories (1037) and subcategories (1062) with their captions
// (1023, 1050), and the search for the current sample folder.
class CRepositoryLocationDialog : public CMessageFormDlg {
public:
    enum : UINT {
        IDC_CATEGORY_CAPTION = 1023,
        IDC_SUBCATEGORY_CAPTION = 1050,
        IDC_CATEGORY_COMBO = 1037,
        IDC_SUBCATEGORY_COMBO = 1062,
    };

    ~CRepositoryLocationDialog() override;

    BOOL OnInitDialog() override;

    // Selection change of the category combo: the subcategory combo gets the
    // labelled subcategories of the chosen category and is enabled with the
    // first one chosen, or disabled when there is none.
    virtual int OnCategoryChanged(zEvent* pEvt);

    CRepositoryMap& GetMap() { return *m_pMap; }
    int GetCategoryIndex() const { return m_nCategory; }
    int GetSubcategoryIndex() const { return m_nSubcategory; }
    CRepositoryIndexCombo* GetCategoryCombo() const { return m_pCategoryCombo; }
    CRepositoryIndexCombo* GetSubcategoryCombo() const { return m_pSubcategoryCombo; }

protected:
    CRepositoryLocationDialog(CWnd* pParent, UINT nTemplateId, bool bKeepOKDisabled);

    // Shows the captions, fills the categories and chooses the current
    // sample folder's category and subcategory. A current folder outside
    // the repository is reported (string 3740) and the samples location
    // moves to the repository's example folder.
    void LocateCurrentFolder();

    std::unique_ptr<CRepositoryMap> m_pMap;
    int m_nCategory = 0;
    int m_nSubcategory = 0;
    CRepositoryIndexCombo* m_pCategoryCombo = nullptr;      // owned by the view
    CRepositoryIndexCombo* m_pSubcategoryCombo = nullptr;   // owned by the view
    CZVStaticField* m_pCategoryCaption = nullptr;           // owned by the view
    CZVStaticField* m_pSubcategoryCaption = nullptr;        // owned by the view
};

class CRepositoryAddEditor : public CRepositoryLocationDialog {
public:
    static constexpr UINT kTemplateId = 1120;
    enum : UINT {
        IDC_CATEGORY_LABEL = 1137,
        IDC_SUBCATEGORY_LABEL = 1139,
        IDC_SEQUENCE_NUMBER = 1140,
        IDC_SEQUENCE_LABEL = 1141,
    };
    // The longest label of a level.
    static constexpr int kMaxLabelLength = 17;

    explicit CRepositoryAddEditor(CWnd* pParent);
    ~CRepositoryAddEditor() override;

    BOOL OnInitDialog() override;
    // Also puts the chosen category's label into the category label field.
    int OnCategoryChanged(zEvent* pEvt) override;
    // Value committed in either label field: OK follows the labels.
    int OnLabelCommitted(zEvent* pEvt);
    // Commits both labels and enables OK exactly when no field is in error,
    // both labels are given and the map holds no category of that label
    // with a subcategory of that label. Answers whether OK is enabled.
    bool UpdateOKState();
    void ClearFieldError(CZVField* pField) override;
    // Creates the folder and its cache, records the new levels in the map
    // and the audit log (or reports the failure), saves the map. Refuses
    // only while the labels do not allow OK.
    bool QueryOK() override;

    // Chooses the folder of the new subcategory under the root of the
    // samples location (its folder without the last two components). With a
    // category folder given, the subcategory folder is the lowest number
    // "%08lu" from 1 on that neither the category's folder nor its map entry
    // holds; with an empty one, the category folder is chosen that way among
    // the root's entries and the subcategory folder is "00000001". Both texts
    // are set to the names chosen. An empty specification, the texts
    // unchanged, when the root cannot be found or no number is left.
    CFileSpec MakeSequenceFolder(CStr& strCategoryFolder, CStr& strSubcategoryFolder);

    const CStr& GetCategoryLabel() const { return m_strCategoryLabel; }
    const CStr& GetSubcategoryLabel() const { return m_strSubcategoryLabel; }
    DSequenceNumber& GetSequenceNumber() { return m_SequenceNumber; }
    CZVTextEditField* GetCategoryLabelField() const { return m_pCategoryLabel; }
    CZVTextEditField* GetSubcategoryLabelField() const { return m_pSubcategoryLabel; }

private:
    bool LabelsAllowOK();

    DSequenceNumber m_SequenceNumber;
    CStr m_strCategoryLabel;
    CStr m_strSubcategoryLabel;
    CZVTextEditField* m_pCategoryLabel = nullptr;      // owned by the view
    CZVTextEditField* m_pSubcategoryLabel = nullptr;   // owned by the view
};

class CLevelNameEditor : public CMessageFormDlg {
public:
    // The template of the three levels, and the one with a fourth level and
    // the user parameters.
    static constexpr UINT kTemplateId = 1121;
    static constexpr UINT kUserParameterTemplateId = 1122;
    enum : UINT {
        IDC_CATEGORY_CAPTION = 1143,
        IDC_SUBCATEGORY_CAPTION = 1144,
        IDC_PROMPT1 = 1145,
        IDC_PROMPT2 = 1146,
        IDC_PROMPT3 = 1147,
        IDC_PROMPT4 = 1162,
        IDC_OMIT2 = 1151,
        IDC_OMIT3 = 1153,
        IDC_OMIT4 = 1163,
        IDC_USER_PARAMETER1 = 1154,
        IDC_USER_PARAMETER2 = 1155,
        IDC_USER_PARAMETER3 = 1156,
        IDC_OMIT_USER_PARAMETER1 = 1157,
        IDC_OMIT_USER_PARAMETER2 = 1160,
        IDC_OMIT_USER_PARAMETER3 = 1161,
    };
    // The longest value of a settings key, and of a caption.
    static constexpr int kMaxTextLength = 128;

    // Reads the prompts and flags of the levels (and, when the template has
    // control 1154, of the user parameters) from the private settings.
    CLevelNameEditor(CWnd* pParent, UINT nTemplateId);
    ~CLevelNameEditor() override;

    BOOL OnInitDialog() override;
    // Stores the captions in the map and saves it, then writes the keys of
    // the controls the template holds. Answers true.
    bool QueryOK() override;

    bool HasLevel4() const { return m_bHasLevel4; }
    bool HasUserParameters() const { return m_bHasUserParameters != 0; }
    WORD GetOmitFlag(int nLevel) const;           // levels 2 to 4
    WORD GetOmitUserParamFlag(int nParam) const;  // parameters 1 to 3
    const CStr& GetPrompt(int nLevel) const { return m_strPrompts[nLevel - 1]; }
    const CStr& GetUserParameter(int nParam) const { return m_strUserParameters[nParam - 1]; }
    CRepositoryMap& GetMap() { return *m_pMap; }

private:
    void AddTextField(UINT nID, CStr* pText);
    void AddCheckField(UINT nID, WORD* pFlag);
    CStr FieldText(UINT nID, const CStr& strStored);
    WORD FieldFlag(UINT nID, WORD nStored);

    std::unique_ptr<CRepositoryMap> m_pMap;
    WORD m_nOmit2 = 0;
    WORD m_nOmit3 = 0;
    WORD m_nOmit4 = 0;
    WORD m_nOmitUserParam1 = 0;
    WORD m_nOmitUserParam2 = 0;
    WORD m_nOmitUserParam3 = 0;
    WORD m_bHasUserParameters = 0;
    bool m_bHasLevel4 = false;
    bool m_bHasOmit4 = false;
    CStr m_strCategoryCaption;
    CStr m_strSubcategoryCaption;
    CStr m_strPrompts[4];
    CStr m_strUserParameters[3];
};

class CCacheRebuildEditor : public CRepositoryLocationDialog {
public:
    static constexpr UINT kTemplateId = 1123;

    // The user's name and the audit text come from the user verification
    // that allowed the rebuild.
    CCacheRebuildEditor(CWnd* pParent, const CStr& strUserName, const CStr& strAuditText);
    ~CCacheRebuildEditor() override;

    // Asks whether to rebuild the chosen subcategory folder's cache; on Yes
    // rebuilds it (keeping its sequence number) and writes the audit text
    // with string 4920 to the audit log. Answers true.
    bool QueryOK() override;

    const CStr& GetUserName() const { return m_strUserName; }
    const CStr& GetAuditText() const { return m_strAuditText; }

private:
    CStr m_strUserName;
    CStr m_strAuditText;
};

// ---- the user verification of the secured mode -------------------------------------
// Asked before the cache-rebuild editor opens: whether the current user may
// go on, with the user's name and an audit text when allowed, or a refusal
// message (which may be empty) when not.
class IRepositoryUserVerification {
public:
    virtual ~IRepositoryUserVerification();
    virtual bool Verify(CStr& strUserName, CStr& strAuditText, CStr& strRefusal) = 0;
};

// ---- entry points of the main frame's commands --------------------------------------
enum : UINT {
    ID_REPOSITORY_REBUILD_CACHE = 1255,
    ID_REPOSITORY_ADD_LEVEL = 1262,
    ID_REPOSITORY_LEVEL_NAMES = 1263,
    ID_REPOSITORY_USER_PARAMETERS = 1264,
};

// Command 1262: the add editor, run modally and deleted. True when it closed
// with OK.
bool RunRepositoryAddEditor(CWnd* pParent);
// Commands 1263 (template 1121) and 1264 (template 1122).
bool RunLevelNameEditor(CWnd* pParent, UINT nTemplateId);
// Command 1255: asks the verification first; when it refuses, its message
// (when it gave one) followed by string 4921 goes to the audit log and no
// dialog opens. Without a verification no dialog opens.
bool RunCacheRebuildCommand(CWnd* pParent, IRepositoryUserVerification* pVerification);
// Runs the editor of one of the four commands; false for any other command
// and when the editor did not close with OK.
bool RunRepositoryCommand(UINT nCommand, CWnd* pParent, IRepositoryUserVerification* pVerification = nullptr);
