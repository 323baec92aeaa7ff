// Production's data modules of one program start, made by the client program after the
// scheduler's: the back-flush of subcontract receipts (TdmWip_CalSubItem), registered with
// purchasing while it lives.
#pragma once
#include <memory>

namespace tarn {
class TdmUpdata;
class TdmWip_CalSubItem;
}

namespace tarn::production {

class ProductionModule {
public:
    explicit ProductionModule(TdmUpdata& dm);
    ~ProductionModule();
    ProductionModule(const ProductionModule&) = delete;
    ProductionModule& operator=(const ProductionModule&) = delete;

    TdmWip_CalSubItem& CalSubItem() { return *calSubItem_; }

private:
    std::unique_ptr<TdmWip_CalSubItem> calSubItem_;
};

} // namespace tarn::production
