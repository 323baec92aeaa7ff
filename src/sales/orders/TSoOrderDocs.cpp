#include "sales/orders/TSoOrderDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "sales/SoPlanningHooks.h"
#include "sales/SoStates.h"
#include "sales/orders/SoOrderQuestions.h"
#include "shared/KeyBlockReservation.h"
#include "shared/Rounding.h"
#include "shared/SoRowDefaults.h"
#include "shared/TGlobalParams.h"

namespace tarn::sales {

namespace {

ui::DocumentTables SoOrderTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("OM_So_Headers");
    t.linesTable = QStringLiteral("OM_So_Lines");
    t.stateColumn = QStringLiteral("CURRENT_STATE");
    t.editableStates = SoEditStates;
    t.submittedState = SoStateAudit;
    return t;
}

} // namespace

TSoOrderDocs::TSoOrderDocs(TdmUpdata& dm, db::Connection& conn, SoOrderQuestions& questions,
                           SoPlanningHooks* planning)
    : ui::TableDocument(conn, SoOrderTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm), questions_(questions), planning_(planning ? *planning : DefaultSoPlanning())
{
    canSeeAll_ = dm.GlobalParams().GetCanAdd();
}

TSoOrderDocs::~TSoOrderDocs() = default;

void TSoOrderDocs::SetAllOrders(bool all) { allOrders_ = all; }
bool TSoOrderDocs::AllOrders() const { return allOrders_ && canSeeAll_; }
QString TSoOrderDocs::ListSelect(QVariantList&) const { return {}; }
void TSoOrderDocs::RunAutoRelease() {}
void TSoOrderDocs::LogEditOpened() {}
bool TSoOrderDocs::CloseOrderByHand(const QVariant&) { return false; }
void TSoOrderDocs::PurgeOnListClose() {}
bool TSoOrderDocs::Footer(TdmUpdata::OrderAmount&) { return false; }
bool TSoOrderDocs::IsBelowMargin(int) const { return false; }
bool TSoOrderDocs::SaveOrder() { return false; }
bool TSoOrderDocs::CancelOrder() { return false; }
bool TSoOrderDocs::SubmitOrder() { return false; }
bool TSoOrderDocs::CustomerChosen(int) { return false; }
void TSoOrderDocs::OrderContactChosen(const QString&) {}
bool TSoOrderDocs::ItemEntered(int) { return false; }
bool TSoOrderDocs::ItemLeft(int, const QString&) { return false; }
bool TSoOrderDocs::CustomerItemChosen(int, int) { return false; }
void TSoOrderDocs::QuantityEntered(int) {}
bool TSoOrderDocs::QuantityLeft(int) { return false; }
void TSoOrderDocs::UnitPriceLeft(int) {}
void TSoOrderDocs::UntaxedPriceLeft(int) {}
void TSoOrderDocs::CurrencyPriceLeft(int) {}
bool TSoOrderDocs::ColumnEditable(const QString&, bool current) const { return current; }
TSoOrderDocs::LineLock TSoOrderDocs::LockOf(int) { return {}; }
bool TSoOrderDocs::TemplateChosen(int) { return false; }
db::DataSet TSoOrderDocs::Contacts() { return {}; }
db::DataSet TSoOrderDocs::ShipTerms() { return {}; }
db::DataSet TSoOrderDocs::CustomerItems() { return {}; }
db::DataSet TSoOrderDocs::LineRemarks() { return {}; }
db::DataSet TSoOrderDocs::Templates() { return {}; }
db::DataSet TSoOrderDocs::CustomerVendors() { return {}; }
db::DataSet TSoOrderDocs::VendorItems(int) { return {}; }
bool TSoOrderDocs::CheckHeader() { return true; }
bool TSoOrderDocs::CheckLines() { return true; }
QString TSoOrderDocs::CheckLinePost(int) { return {}; }
QString TSoOrderDocs::LineDeleteRefusal(int) { return {}; }
double TSoOrderDocs::RoundPrice(double value) const { return RoundPrice(value, dm_.GlobalParams().GetSys209010()); }
double TSoOrderDocs::RoundPrice(double value, int decimals) { return RoundTo(value, decimals); }
QVariantList TSoOrderDocs::documentKeys() { return ui::TableDocument::documentKeys(); }
void TSoOrderDocs::load(const QVariant& key) { ui::TableDocument::load(key); }
void TSoOrderDocs::createNew() { ui::TableDocument::createNew(); }
void TSoOrderDocs::removeLine(int row) { ui::TableDocument::removeLine(row); }
QString TSoOrderDocs::validate() { return {}; }
void TSoOrderDocs::save() { ui::TableDocument::save(); }
void TSoOrderDocs::cancelChanges() { ui::TableDocument::cancelChanges(); }
void TSoOrderDocs::remove() { ui::TableDocument::remove(); }
void TSoOrderDocs::submit() { ui::TableDocument::submit(); }

void TSoOrderDocs::initHeader(int row)
{
    if (!FillSoHeaderDefaults(dm_, header(), row))
        throw db::DbError(QStringLiteral("no order code could be had"));
}

void TSoOrderDocs::initLine(int row)
{
    FillSoLineDefaults(dm_, lines(), row, header().value(0, QStringLiteral("SHIP_METHOD_CODE")).toString());
}

} // namespace tarn::sales
