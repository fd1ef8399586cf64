#pragma once
// CGraphAxisOptions: the stored setting of one report-graph axis that the
// user may fix: found from the data (automatic) or a fixed minimum and
// maximum, and the axis scale (a choice of two; what the two values mean
// for drawing is the owning report's). The DFT result graphs and the SPC
// charts keep one per axis inside their settings.
//
// Minimum and maximum carry the formatter of the axis quantity given at
// construction: it supplies their limits, units and number formats.
//
// Record (version 2): the version byte, u16 automatic, the minimum and the
// maximum (a double each, internal units), u16 axis scale. A version 1
// record ends after the maximum; its axis scale is 0.
//
// The sub-editor that shows the options on a form (CGraphAxisSubEditor) is
// built by the report framework's editors, which register their creator:
// this library links no editors.
#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "platform/Types.h"

class CSubEditor;
class CZVBaseView;

// The two axis scales; the radio buttons a + 5 and a + 6 of the sub-editor.
enum ELogLinearAxis : WORD {
    AXIS_SCALE_FIRST = 0,
    AXIS_SCALE_SECOND = 1,
};

class CGraphAxisOptions;

// Builds the sub-editor of the options on a form view from the base control
// id; null when it cannot.
using GraphAxisSubEditorCreator = CSubEditor* (*)(CZVBaseView* pView, CGraphAxisOptions* pOptions, UINT nBaseId,
                                                  bool bWithScale);
// The creator CreateSubEditor uses; null removes it.
void SetGraphAxisSubEditorCreator(GraphAxisSubEditorCreator pCreator);

class CGraphAxisOptions : public CDataContainer {
public:
    static constexpr BYTE kVersion = 2;

    // Minimum and maximum become copies of the given value (value and
    // formatter); automatic and scale come from SetDefaults, a read or a
    // copy.
    explicit CGraphAxisOptions(const TFormattedNumeric<double>& quantity);
    // Copies the settings, not the sub-editor.
    CGraphAxisOptions(const CGraphAxisOptions& other);
    // Copies automatic, minimum, maximum and axis scale.
    CGraphAxisOptions& operator=(const CGraphAxisOptions& other);
    ~CGraphAxisOptions() override;

    // Automatic; minimum and maximum at the formatter's limits; scale 0.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // Creates the sub-editor of these options on the form (controls
    // nBaseId to nBaseId + 6, the scale buttons only with bWithScale),
    // remembers it and returns it; null when no creator is registered.
    CSubEditor* CreateSubEditor(CZVBaseView* pView, UINT nBaseId, bool bWithScale);
    CSubEditor* GetSubEditor() const { return m_pSubEditor; }
    // The form that showed the sub-editor is gone.
    void ForgetSubEditor() { m_pSubEditor = nullptr; }

    bool IsAutomatic() const { return m_nAutomatic != 0; }
    WORD* GetAutomaticAddress() { return &m_nAutomatic; }
    void SetAutomatic(bool bAutomatic) { m_nAutomatic = bAutomatic ? 1 : 0; }
    TFormattedNumeric<double>& GetMinimum() { return m_Minimum; }
    TFormattedNumeric<double>& GetMaximum() { return m_Maximum; }
    const TFormattedNumeric<double>& GetMinimum() const { return m_Minimum; }
    const TFormattedNumeric<double>& GetMaximum() const { return m_Maximum; }
    ELogLinearAxis GetScale() const { return m_eScale; }
    ELogLinearAxis* GetScaleAddress() { return &m_eScale; }
    void SetScale(ELogLinearAxis eScale) { m_eScale = eScale; }

private:
    WORD m_nAutomatic = 1;
    TFormattedNumeric<double> m_Minimum;
    TFormattedNumeric<double> m_Maximum;
    ELogLinearAxis m_eScale = AXIS_SCALE_FIRST;
    CSubEditor* m_pSubEditor = nullptr;
};
