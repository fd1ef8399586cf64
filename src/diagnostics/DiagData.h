#pragma once
// CDiagData: the diagnostic counters of one instrument unit (days until
// the roughing pump is due for service, started and completed analyses,
// the manifold outgas rate, running statistics of a measured quantity),
// kept as part 1616 of the unit's state file "<serial>.sst".
//
// The record knows no counter of its own: an instrument-specific subclass
// adds its counters (AddDiag; their index is their address in every
// operation), then Load attaches the record to its file and reads it, and
// the subclass feeds the counters from the instrument's status stream.
// Every update is written back at once. Views register as observers and are
// told 100 ms after the last change (a burst of updates is one notice).
//
// Record (after the record's version byte 1): each counter's own record,
// its version byte 1 then its data, in list order. A stored record that
// cannot be read (another version, a damaged counter) leaves every counter
// at its defaults and is reported once in the error log with the file's
// name.
//
// Counters draw themselves into the diagnostics view (DiagView.h) and offer
// a menu (3567) whose one command (3568) resets them.
//
// Everything runs on the user-interface thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "platform/ui/WinDefs.h"
#include "storage/CoordSubset.h"

class CDC;
class CMenu;
class CWnd;

// Shows a counter's popup menu: the window layer's popup menu unless a test
// installs its own (null restores the popup menu).
using CDiagMenuTracker = void (*)(CMenu* pPopup, int x, int y, CWnd* pOwner);
void SetDiagMenuTracker(CDiagMenuTracker pTracker);

class CDiagData : public CCoordSubset, public CTimeOneShotEvH {
public:
    static constexpr WORD kCode = 1616;
    static constexpr DWORD kNotifyDelay = 100;
    static constexpr UINT kMenu = 3567;
    static constexpr UINT kCmdReset = 3568;
    static constexpr UINT IDS_UNREADABLE = 5534;   // %1% the file

    class CObserver {
    public:
        virtual ~CObserver();
        // A counter changed (told 100 ms after the last change).
        virtual void OnDiagChanged() = 0;
    };

    class CDiag : public CDataContainer {
    public:
        explicit CDiag(CDiagData* pOwner) : m_pOwner(pOwner) {}
        ~CDiag() override;

        // The container protocol: no data of its own here.
        void SetDefaults() override;
        DWORD GetSize() const override;
        WORD ReadData(std::istream& is) override;
        WORD WriteData(std::ostream& os) override;

        // The box in the diagnostics view, in pixels.
        virtual int GetWidth() const = 0;
        virtual int GetHeight() const = 0;
        virtual void Draw(const CRect& rect, CDC* pDC) = 0;
        // The counter's menu (3567) as a popup at the screen point, its
        // command going to the owner window.
        virtual void ShowMenu(int x, int y, CWnd* pOwner);
        // Greys what the counter does not allow in the menu's popup.
        virtual void PrepareMenu(CMenu* pPopup);
        // The updates; nothing here.
        virtual void AddFlags(const std::vector<bool>& flags);
        virtual void SetCounts(const std::vector<std::int32_t>& counts);
        virtual void AddValues(const std::vector<double>& values);
        virtual void SetValue(std::int32_t nValue);
        // Resets the counter (asking first when told to); whether it did.
        virtual bool Reset(bool bAsk, const CStr& strTitle);

        CDiagData* GetOwner() const { return m_pOwner; }

    protected:
        CDiagData* m_pOwner;
    };

    // The part of the file (opened for writing through the manager); not
    // attached until Load.
    CDiagData(CFileManager* pManager, const CFileSpec& file, const CStr& strTitle);
    // A record held in memory only, without a file (saving does nothing).
    CDiagData(CFileManager* pManager, const CStr& strTitle);
    ~CDiagData() override;

    // Attaches to the file and reads the record; a record that is there but
    // cannot be read is reported (once for the record's life).
    void Load();

    // ---- the part --------------------------------------------------------------------
    WORD GetCode() const override { return kCode; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD Read(std::istream& is) override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- counters --------------------------------------------------------------------
    // Takes the counter; its index.
    int AddDiag(std::unique_ptr<CDiag> pDiag);
    int GetDiagCount() const { return static_cast<int>(m_diags.size()); }
    // The counter at the index; null outside.
    CDiag* GetDiag(int nIndex) const;
    int GetDiagWidth(int nIndex) const;
    int GetDiagHeight(int nIndex) const;
    void DrawDiag(int nIndex, const CRect& rect, CDC* pDC);
    // The counter's menu; it becomes the selected counter.
    void ShowDiagMenu(int nIndex, int x, int y, CWnd* pOwner);
    // Resets the selected counter, asking first; saved when it reset.
    void ResetSelectedDiag();
    int GetSelected() const { return m_nSelected; }
    // The updates: the counter's operation (nothing for an index outside),
    // then the notice, the save and the flush in every case.
    void AddDiagFlags(int nIndex, const std::vector<bool>& flags);
    void SetDiagCounts(int nIndex, const std::vector<std::int32_t>& counts);
    void AddDiagValues(int nIndex, const std::vector<double>& values);
    void SetDiagValue(int nIndex, std::int32_t nValue);

    // ---- observers -------------------------------------------------------------------
    // Registers an observer once and tells it at once.
    void AddObserver(CObserver* pObserver);
    void RemoveObserver(CObserver* pObserver);
    int GetObserverCount() const { return static_cast<int>(m_observers.size()); }
    // (Re)starts the 100 ms notice.
    void NotifyLater();
    bool IsNotifyPending() const { return m_timer.IsRunning(); }

    const CStr& GetTitle() const { return m_strTitle; }
    // Whether a stored record could not be read at the last read.
    bool ReadFailed() const { return m_bReadFailed; }

protected:
    void OnTimeOut() override;

private:
    void Save();
    bool Inside(int nIndex) const { return nIndex >= 0 && nIndex < GetDiagCount(); }

    std::vector<std::unique_ptr<CDiag>> m_diags;
    std::vector<CObserver*> m_observers;
    int m_nSelected = -1;
    CStr m_strTitle;
    CTimeOneShot m_timer;
    bool m_bReadFailed = false;
    bool m_bReported = false;
};
