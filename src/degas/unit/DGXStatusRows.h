#pragma once
// What the status window of a networked degas unit shows and does, apart
// from its drawing: six port rows (state code, state text, message text)
// kept from the unit's operation-status source, the Skip, Cancel and Check
// buttons each state allows, what a button click sends, and where the rows
// and buttons lie for a window size and the heavy dialog font's metrics.
//
// Buttons of port p: Cancel id 100 + p, Skip 200 + p, Check 300 + p.
//
//   state code   Skip  Cancel  Check  Check text
//   0, 1, 2      off   off     off    unchanged
//   12, 13, 14   on    on      on     11267
//   16           off   on      on     11204
//   18           off   on      off    11267
//   19           off   off     on     11268
//   any other    on    on      off    11267
//
// Cancel asks 11086 and Skip 11085 (port number p + 1) and on Yes send
// operation request 14 or 16 for port p; Check sends request 16 in states
// 16 and 19 (ending the check), else 13, without a question.
//
// Plain C++; user-interface thread.
#include <array>
#include <cstdint>
#include <functional>

#include "core/Str.h"
#include "degas/unit/DegasRecordsKex.h"
#include "degas/unit/OperDGX.h"
#include "platform/Types.h"

class CComDGXOpFE;

struct SDGXButtons {
    bool skip = false;
    bool cancel = false;
    bool check = false;
    UINT checkText = 0;   // 0: unchanged
};

struct SDGXRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const SDGXRect&) const = default;
};

// Row and button geometry for a client size (negative sizes count as 0).
struct SDGXStatusLayout {
    int width = 0;
    int height = 0;
    int lineHeight = 0;
    int charWidth = 0;
    int rowHeight = 0;
    int labelColumn = 0;
    int textColumn = 0;
    std::array<int, kDegasPortsKex> rowTop{};
    std::array<SDGXRect, kDegasPortsKex> check{};
    std::array<SDGXRect, kDegasPortsKex> skip{};
    std::array<SDGXRect, kDegasPortsKex> cancel{};

    // 114 character widths by 18 lines + 2 pixels.
    static int MinWidth(int nCharWidth) { return 114 * nCharWidth; }
    static int MinHeight(int nLineHeight) { return 18 * nLineHeight + 2; }
    static SDGXStatusLayout Make(int cx, int cy, int nLineHeight, int nCharWidth);
};

class CDGXStatusRows : public COperDGXSnk {
public:
    enum : UINT {
        IDS_MESSAGE_LABEL = 11272,
        IDS_STATE_LABEL = 11273,
        IDS_END_CHECK = 11204,
        IDS_CHECK = 11267,
        IDS_CHECK_AGAIN = 11268,
        IDS_ASK_CANCEL = 11086,
        IDS_ASK_SKIP = 11085,
    };
    enum : int { kCancelBase = 100, kSkipBase = 200, kCheckBase = 300 };

    struct SRow {
        std::int32_t code = 0;
        CStr message;
        CStr state;
        SDGXButtons buttons;
        CStr checkText;
    };

    // The question asker answers true for Yes (the program's: the error
    // log's Yes/No question).
    using Asker = std::function<bool(const CStr& question)>;

    explicit CDGXStatusRows(CComDGXOpFE* pChannel, Asker asker = Asker());
    ~CDGXStatusRows() override;

    static SDGXButtons ButtonsFor(std::int32_t nCode);

    void OnPortState(int nPort, std::int32_t nCode, const CStr& text) override;
    void OnPortText(int nPort, const CStr& text) override;
    // A click on a button id; what was sent (0 when nothing).
    int OnButton(int nId);

    const SRow& Row(int nPort) const { return m_Rows[static_cast<std::size_t>(nPort)]; }
    // Called after every change of a row (the view invalidates itself).
    void SetChanged(std::function<void(int nPort)> changed) { m_Changed = std::move(changed); }

private:
    bool Ask(UINT nId, int nPort) const;

    CComDGXOpFE* m_pChannel;
    Asker m_Asker;
    std::array<SRow, kDegasPortsKex> m_Rows;
    std::function<void(int)> m_Changed;
};
