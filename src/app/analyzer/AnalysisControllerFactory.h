#pragma once
// Where an analyzer unit gets its analysis controllers. The unit's
// initialisation makes one controller per kind once its instrument object
// exists: the analysis windows (AnalysisWindows.h), unless a test sets a
// factory of its own (the stand-in below makes controllers that only
// remember their kind).
#include <functional>
#include <memory>

class CDeviceHalden;
class CDiagDataHalvik;
class CInstConfigHalden;
class CInstLog;
class CInstrumentWindowUnit;
class CScrLogMonitor;
class CManualSrc;
class CScrCommTransport;
class CStatusSrc;

// What a unit keeps of an analysis controller: it owns it and deletes it
// with the unit.
class CAnalysisControllerItem {
public:
    virtual ~CAnalysisControllerItem();
    virtual int GetKind() const = 0;
};

// What a controller is made from.
struct SAnalysisControllerArgs {
    std::shared_ptr<CInstConfigHalden> pConfig;
    CManualSrc* pManual = nullptr;
    CStatusSrc* pStatus = nullptr;
    CScrCommTransport* pScript = nullptr;
    std::shared_ptr<CInstLog> pEventLog;
    std::shared_ptr<CInstConfigHalden> pInstrumentConfig;
    int nKind = 0;
    // What the windows and the run need besides.
    std::shared_ptr<CInstrumentWindowUnit> pWindowUnit;
    CDeviceHalden* pDevice = nullptr;
    std::shared_ptr<CDiagDataHalvik> pDiag;
    CScrLogMonitor* pLiveLog = nullptr;
};

using AnalysisControllerFactory =
    std::function<std::unique_ptr<CAnalysisControllerItem>(const SAnalysisControllerArgs& args)>;

// A test's factory; an empty one brings the analysis windows back.
void SetAnalysisControllerFactory(AnalysisControllerFactory factory);
std::unique_ptr<CAnalysisControllerItem> MakeAnalysisController(const SAnalysisControllerArgs& args);

// The stand-in: remembers the kind and nothing else.
class CAnalysisControllerStandIn : public CAnalysisControllerItem {
public:
    explicit CAnalysisControllerStandIn(int nKind) : m_nKind(nKind) {}
    int GetKind() const override { return m_nKind; }

private:
    int m_nKind;
};

