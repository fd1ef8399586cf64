#pragma once
// CTornellTempDlg: asks for a new temperature of one port of a prep station
// (template 7006): a degas temperature in a numeric field (200) with its
// label (201, a format filled with the port number) and unit text (202).
#include "analysiscond/AnalysisCondValues.h"
#include "ui/MessageFormDlg.h"

class CTornellTempDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 7006;
    enum : UINT { IDC_VALUE = 200, IDC_LABEL = 201, IDC_UNITS = 202 };

    CTornellTempDlg(CWnd* pOwner, int nPort, const DQxTempTarget& value);
    ~CTornellTempDlg() override;

    BOOL OnInitDialog() override;
    bool AttachFields() override;
    const DQxTempTarget& GetValue() const { return m_Value; }
    int GetPort() const { return m_nPort; }

private:
    int m_nPort;
    DQxTempTarget m_Value;
};
