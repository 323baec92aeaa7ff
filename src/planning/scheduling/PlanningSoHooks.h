// Planning's side of what sales asks of it (sales/SoPlanningHooks.h), on the scheduler's data
// module: the client registers it at start in place of the sales default.
#pragma once
#include "sales/SoPlanningHooks.h"

namespace tarn::planning {

class Tdm_APS;

class PlanningSoHooks : public sales::SoPlanningHooks {
public:
    explicit PlanningSoHooks(Tdm_APS& aps) : aps_(aps) {}
    void DeleteOrderLineWip(TdmUpdata& dm, db::Connection& conn, int lineId) override;
    void ClearOrderLineTechLoad(db::Connection& conn, int lineId) override;
    bool LoadStdDayHours() override;
    void LoadTechCapacity() override;
    QDate CalcOrderLineTechLoad(db::Connection& conn, int lineId, int node, bool made, const QDateTime& start,
                                double quantity) override;

private:
    Tdm_APS& aps_;
};

} // namespace tarn::planning
