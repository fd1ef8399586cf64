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
// The diagnostics view (editors/DiagView.h) draws each counter in a box of
// the counter's size and offers a menu (3567) whose one command (3568)
// resets it; the view's state of a counter (its placed lamps) rides on the
// counter.
//
// Everything runs on the user-interface thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "platform/Types.h"
#include "storage/CoordSubset.h"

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
        // The updates; nothing here.
        virtual void AddFlags(const std::vector<bool>& flags);
        virtual void SetCounts(const std::vector<std::int32_t>& counts);
        virtual void AddValues(const std::vector<double>& values);
        virtual void SetValue(std::int32_t nValue);
        // Resets the counter (asking first when told to); whether it did.
        virtual bool Reset(bool bAsk, const CStr& strTitle);

        CDiagData* GetOwner() const { return m_pOwner; }

        // What the view keeps of the counter between drawings; the counter
        // owns it and never looks inside.
        class CViewState {
        public:
            virtual ~CViewState();
        };
        CViewState* GetViewState() const { return m_pViewState.get(); }
        void SetViewState(std::unique_ptr<CViewState> pState) { m_pViewState = std::move(pState); }

    protected:
        CDiagData* m_pOwner;

    private:
        std::unique_ptr<CViewState> m_pViewState;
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
    // The counter whose menu the user opened (an index outside leaves the
    // selection as it is).
    void SelectDiag(int nIndex);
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
