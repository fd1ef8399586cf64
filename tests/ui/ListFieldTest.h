#pragma once
// Shared set-up of the list-field tests: a modeless form dialog with every
// kind of list control (template 39103) whose fields are registered before
// its window exists, so that items can be queued first; and a listener that
// records the events of a field with their parameters.
#include <memory>
#include <vector>

#include "FieldsTest.h"
#include "core/Event.h"
#include "platform/ui/ResourceData.h"
#include "ui/ZVFormDialog.h"

namespace listtest {

inline constexpr UINT kListDialogId = DialogId(39103);
inline constexpr UINT kComboId = 1201;
inline constexpr UINT kListId = 1202;
inline constexpr UINT kSortedListId = 1203;
inline constexpr UINT kMultiListId = 1204;
inline constexpr UINT kCheckListId = 1205;
inline constexpr UINT kListViewId = 1206;
inline constexpr UINT kEditComboId = 1207;
inline constexpr UINT kSortedComboId = 1208;

class CListDialog : public CZVFormDialog {
public:
    CListDialog() : CZVFormDialog(kListDialogId, nullptr) {}
    // Registers the field (the dialog owns it) and answers it.
    template <class Field>
    Field* Add(Field* pField)
    {
        AddField(pField);
        return pField;
    }
    bool Open(CWnd* pParent) { return CreateWithTemplate(pParent, kListDialogId); }
};

struct SRaised {
    int nType;
    DWORD nId;
    LONG nParam;
};

// Records every event of the listed types that a source raises.
class CRaisedLog {
public:
    void Listen(CEventServer& server, std::initializer_list<int> types)
    {
        auto pEntries = m_pEntries;
        for (const int nType : types)
            server.AddHandlerRecord(
                nType, pEntries.get(),
                [pEntries, nType](zEvent* pEvt) {
                    pEntries->push_back({nType, pEvt->id, pEvt->param1});
                    return 0;
                },
                0, 0);
    }
    const std::vector<SRaised>& Entries() const { return *m_pEntries; }
    void Clear() { m_pEntries->clear(); }

private:
    std::shared_ptr<std::vector<SRaised>> m_pEntries = std::make_shared<std::vector<SRaised>>();
};

inline bool operator==(const SRaised& a, const SRaised& b)
{
    return a.nType == b.nType && a.nId == b.nId && a.nParam == b.nParam;
}

} // namespace listtest
