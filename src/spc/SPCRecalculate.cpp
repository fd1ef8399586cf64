/*
 * Recomputes one sample's process-control values through a replaceable results maker. The ids are
 * marked first, then calculated together, and only then are the date and the items replaced.
 */
#include "spc/SPCRecalculate.h"

#include "spc/SPCData.h"
#include "spc/SPCSampleResults.h"
#include "spc/SPCVarList.h"

namespace {
SPCSampleResultsMaker g_pResultsMaker = nullptr;
constexpr int kStatusNotComputed = 8;
}

ISPCSampleResults::~ISPCSampleResults() = default;

void SetSPCSampleResultsMaker(SPCSampleResultsMaker maker) { g_pResultsMaker = maker; }

SPCSampleResultsMaker GetSPCSampleResultsMaker()
{
    return g_pResultsMaker != nullptr ? g_pResultsMaker : &MakeSPCSampleResults;
}

bool RecalculateSPCData(CBaseSPCData& data, const CBaseSPCVarList& list, bool force, bool store)
{
    if (!data.IsDirty(force))
        return false;
    std::unique_ptr<ISPCSampleResults> results = GetSPCSampleResultsMaker()(data.GetManager(), data.GetFileSpec());
    // Leaving here keeps the old date and values, because nothing in the data has been changed
    // yet.
    if (!results || results->GetStatus() == kStatusNotComputed)
        return false;
    for (WORD i = 0; i < list.GetCount(); ++i)
        if (const CBaseSPCVariable* variable = list.GetItem(i); variable && variable->IsValidId(variable->GetId()) && variable->GetId() != 0)
            results->Mark(variable->GetId());
    results->Calculate();
    data.SetDate(results->GetAnalysisEnd());
    data.Clear();
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CBaseSPCVariable* variable = list.GetItem(i);
        if (!variable || variable->GetId() < kSPCFirstId || variable->GetId() > kSPCLastId)
            continue;
        double value = 0.0;
        // An id without a value adds no item, so the data can hold fewer items than the list.
        if (results->GetValue(variable->GetId(), value))
            data.AddItem(*variable, value);
    }
    // Without `store` the data are not marked clean here.
    if (store)
        data.MarkClean();
    return true;
}
