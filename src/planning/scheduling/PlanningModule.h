// The scheduler's data module of one program start, made by the client program after the
// login, with planning's side of the sales calls registered in place of the sales default
// while it lives.
#pragma once
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class Tdm_APS;
class PlanningSoHooks;

class PlanningModule {
public:
    explicit PlanningModule(TdmUpdata& dm);
    ~PlanningModule();
    PlanningModule(const PlanningModule&) = delete;
    PlanningModule& operator=(const PlanningModule&) = delete;

    Tdm_APS& Aps() { return *aps_; }

private:
    std::unique_ptr<Tdm_APS> aps_;
    std::unique_ptr<PlanningSoHooks> hooks_;
};

} // namespace tarn::planning
