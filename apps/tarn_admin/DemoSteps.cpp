#include "DemoSteps.h"
#include "DemoBomCosts.h"
#include "DemoBomRoutings.h"
#include "DemoBoms.h"
#include "DemoCalendars.h"
#include "DemoCompany.h"
#include "DemoCrp.h"
#include "DemoItemInquiry.h"
#include "DemoInspections.h"
#include "DemoCustomers.h"
#include "DemoElevators.h"
#include "DemoEquipment.h"
#include "DemoDispatch.h"
#include "DemoBarcodes.h"
#include "DemoCompletion.h"
#include "DemoPieceRate.h"
#include "DemoPlannedCosts.h"
#include "DemoFlowLine.h"
#include "DemoFlows.h"
#include "DemoFollowUp.h"
#include "DemoFeiStock.h"
#include "DemoIndirect.h"
#include "DemoItemSides.h"
#include "DemoItemSubstitutes.h"
#include "DemoItems.h"
#include "DemoKpis.h"
#include "DemoOrders.h"
#include "DemoOrderSubstitution.h"
#include "DemoOrderImport.h"
#include "DemoOrderComments.h"
#include "DemoOrderRelease.h"
#include "DemoOrderStops.h"
#include "DemoPlanning.h"
#include "DemoPlanQueries.h"
#include "DemoWorkOrders.h"
#include "DemoOtherStock.h"
#include "DemoStockCounts.h"
#include "DemoTraces.h"
#include "DemoQualityReports.h"
#include "DemoStockPeriod.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoProcesses.h"
#include "DemoPdtVersions.h"
#include "DemoProductBoms.h"
#include "DemoProductGeneration.h"
#include "DemoSetup.h"
#include "DemoStdRoutings.h"
#include "DemoTemplates.h"
#include "DemoOrderHistory.h"
#include "DemoDeliveries.h"
#include "DemoDeliveryFollowUp.h"
#include "DemoShipmentWeeks.h"
#include "DemoOrderProgress.h"
#include "DemoPromiseDates.h"
#include "DemoPurchaseOrders.h"
#include "DemoPurchaseOrderFlow.h"
#include "DemoPoReceiving.h"
#include "DemoPurchaseHistory.h"
#include "DemoScReceipt.h"
#include "DemoScIssue.h"
#include "DemoWipIssue.h"
#include "DemoWipComponents.h"
#include "DemoWipReceipt.h"
#include "DemoScReturn.h"
#include "DemoPoReturns.h"
#include "DemoReturns.h"
#include "DemoOrderFlow.h"
#include "DemoReturnDisposal.h"
#include "DemoReturnStockIn.h"
#include "DemoMrp.h"
#include "DemoMrpPlans.h"
#include "DemoMrpRun.h"
#include "DemoPurchasePlan.h"
#include "DemoSubcontractOrders.h"
#include "DemoSubcontractPlan.h"
#include "DemoSubcontractSplit.h"
#include "DemoOffcuts.h"
#include "DemoFinance.h"
#include "DemoFinish.h"
#include "DemoExtraMaterial.h"
#include "DemoCosts.h"
#include "DemoCostEstimates.h"
#include "DemoVouchers.h"
#include "DemoVoucherExchange.h"
#include "DemoMonthEnd.h"
#include "DemoUnits.h"
#include "DemoVendors.h"
#include "DemoApsRun.h"
#include "DemoVendorPrices.h"
#include "DemoWarehouses.h"
#include "DemoCustoms.h"
#include "DemoDeclarations.h"
#include "DemoMaintenance.h"
#include "DemoMaintenanceRecords.h"
#include "DemoQualityRecords.h"
#include "DemoPatrolChecks.h"
#include "DemoDossiers.h"
#include "DemoSoldUnitTrace.h"
#include "DemoPayables.h"
#include "DemoStatements.h"
#include "DemoReceivables.h"
#include "DemoOperationReadings.h"
#include "DemoShopFloor.h"
#include "DemoWorkshopReturn.h"
#include "DemoReceivableOrders.h"
#include "platform/db/Connection.h"

namespace tarn {

// The demo company, step by step in the order of what each step builds on.
void AddDemoCompany(db::Connection& conn)
{
    CreateDemoCompany(conn);
    AddDemoActivity(conn);
    AddDemoUnitsAndCodes(conn);
    AddDemoWarehouses(conn);
    AddDemoItems(conn); // after the units and the warehouses' categories and items
    AddDemoPrices(conn);
    AddDemoPersonnel(conn);
    AddDemoFlows(conn);
    AddDemoCustomers(conn); // after the prices' customers and vendors and the flows
    AddDemoVendors(conn); // after the prices' vendors and the flows; before the vendors' price lists
    AddDemoProcesses(conn); // after the flows' processes and the vendors
    AddDemoItemSides(conn); // after the items of the item master and the warehouses
    AddDemoItemSubstitutes(conn); // after the items of the item master
    AddDemoBoms(conn); // after the items and the flows
    AddDemoBomRoutings(conn); // after the processes, the characteristics and the engineering BOMs
    AddDemoBomCosts(conn); // after the engineering BOMs and the vendors
    AddDemoProductGeneration(conn); // after the engineering BOMs and their routings
    AddDemoProductBoms(conn); // after the items and the generated product BOMs
    AddDemoPdtVersions(conn); // after the product BOMs: enabled, one older version stopped
    AddDemoStdRoutings(conn); // after the processes and the demo routings' own standard routings
    AddDemoEquipment(conn); // after the processes, the personnel's HR departments and the work orders
    AddDemoFlowLine(conn); // after the equipment
    AddDemoCalendars(conn); // after the personnel and the equipment
    AddDemoElevators(conn); // after the items
    AddDemoSetup(conn); // after the units and code lists: the places
    AddDemoTemplates(conn); // after the items
    AddDemoOrders(conn); // after the customers, their price lists and the items
    AddDemoOrderSubstitution(conn); // after the orders, the product BOMs and the interchange groups
    AddDemoOrderImport(conn); // after the orders: an order sheet of C001 and C002 imported
    AddDemoOrderFlow(conn); // after the items and their prices
    AddDemoOrderComments(conn); // after the customers and the product BOMs
    AddDemoOrderRelease(conn); // after the customers and the saleable items
    AddDemoOrderStops(conn); // after the customers and the items
    AddDemoOrderHistory(conn); // after the items' prices and the customers
    AddDemoDeliveries(conn); // after the released orders of the release and the history
    AddDemoDeliveryFollowUp(conn); // after the deliveries: notes, confirmation, barcodes
    AddDemoShipmentWeeks(conn); // after the order history: its deliveries over the weeks, closed orders
    AddDemoOrderProgress(conn); // after the product BOMs, the customers and the vendors
    AddDemoPromiseDates(conn); // after the equipment, the calendars, the routings and the orders
    AddDemoReturns(conn); // after the deliveries and the order history: returns in entry, audit, approval
    AddDemoReturnDisposal(conn); // after the returns: the approved one kept for it disposed of
    AddDemoReturnStockIn(conn); // after the disposition: its goods stocked, its receipt confirmed by sales
    AddDemoVendorPrices(conn); // after the vendors (and the vendor master's step) and the items
    AddDemoPlanning(conn); // after the orders, the forecasts and the flows' person requests
    AddDemoMrp(conn); // after the plan: its master schedule released and extracted into a run with its buckets and confirmed supply
    AddDemoMrpRun(conn); // after the extracted run: netted level by level
    AddDemoMrpPlans(conn); // after the netted run: its executable plans
    AddDemoPurchasePlan(conn); // after the MRP steps: the latest run's purchase requirements
    AddDemoCrp(conn); // after the MRP steps and the equipment: requirements, constraints, one sent out
    AddDemoApsRun(conn); // after the capacity planning's requirements and the flow line: a finished scheduling run
    AddDemoPurchaseOrders(conn); // after the run (and the purchase plan's split): orders made and prepared
    AddDemoPurchaseOrderFlow(conn); // after the prepared orders: audit, approval, hold, confirmation
    AddDemoSubcontractPlan(conn); // after the run and the vendors: subcontract requirements, quotas and prices
    AddDemoSubcontractOrders(conn); // after the subcontract prices: orders along the flow, one confirmed
    AddDemoItemInquiry(conn); // after the purchase and subcontract orders: stock, supply and demand of one steel
    AddDemoFollowUp(conn); // after the orders, returns, vendors and equipment: open lines chased through their supply
    AddDemoPoReceiving(conn); // after the vendors' price lists and the flows: orders of three vendors released for receipt
    AddDemoPoReturns(conn); // after the receiving orders: V001's round bar collected, returned in four states
    AddDemoPurchaseHistory(conn); // after the receiving step (V003 inspected): a year of orders, most received
    AddDemoScIssue(conn); // after the confirmed subcontract order: its material in lots, half issued with its voucher
    AddDemoScReceipt(conn); // after the subcontract orders and the work orders: material issued, goods received, one short part borrowed
    AddDemoScReturn(conn); // after the subcontract orders and the purchase history: stopped orders, receipts to review
    AddDemoPlanQueries(conn); // after the orders and the routings: work orders in production with tickets and component changes
    AddDemoWorkOrders(conn); // after the run and the product BOMs: plan orders prepared, approved and firmed, a repair order
    AddDemoOtherStock(conn); // after the stock steps: found goods taken in, part given to be split, one location moved
    AddDemoSubcontractSplit(conn); // after every subcontract order: the plan's "生成建议SC", whose suggestions 委外需求分配 shows
    AddDemoDispatch(conn); // after the firmed work orders and the equipment: tickets and first articles
    AddDemoWipComponents(conn); // before the work-order issue: substitutes of the last firmed orders' lines, one replaced, one added
    AddDemoWipIssue(conn); // after the work orders and the stock steps: material issued to firmed orders with the voucher, by operation too
    AddDemoInspections(conn); // after the receipts into inspection: characteristics, inspectors, inspections and lots
    AddDemoWipReceipt(conn); // after the work-order issue and the inspections: products received, one order complete with its by-product, one into inspection
    AddDemoCustoms(conn); // after the vendors, customers and items: customs partners, code lists, an export motor and its orders
    AddDemoDeclarations(conn); // after the customs step: declarations of both directions in every state, the finished ones in the register
    AddDemoFinance(conn); // after every step that writes vouchers: the chart grown under its top, posted vouchers
    AddDemoIndirect(conn); // after the flows' indirect items and holdings: requests and change requests in every state
    AddDemoFeiStock(conn); // after the indirect requests: indirect items in lots, a request issued, a return received
    AddDemoExtraMaterial(conn); // after the firmed work orders: extra material in every state, a rework order, a pause
    AddDemoMaintenance(conn); // after the departments: the equipment register and a year of its inspections
    AddDemoMaintenanceRecords(conn); // after the register: a year of faults, repair orders and accidents
    AddDemoCosts(conn); // after every step that writes orders and stock: rates, the month's overheads allocated and rolled up
    AddDemoMonthEnd(conn); // after every step that writes vouchers, before the hand-made ones: 14 months, rules, one update
    AddDemoVouchers(conn); // after the finance step's chart: hand-made vouchers in every state of entry and audit
    AddDemoQualityRecords(conn); // after the departments, the equipment and the items: the records of the quality system
    AddDemoCompletion(conn); // after the tickets and the work-order issue: records submitted, inspected, a draft
    AddDemoPatrolChecks(conn); // after the dispatch and the inspections' inspectors: patrol checks, first articles waiting
    AddDemoOperationReadings(conn); // after the patrol's characteristics: readings, inspections waiting, nonconforming reports
    AddDemoVoucherExchange(conn); // after the vendors, departments and chart: outside codes, vouchers to export, the companion
    AddDemoPayables(conn); // after the vendors, items, customers and the chart's roles: receipts to statements, payments
    AddDemoReceivables(conn); // after the customers, prices and the chart's roles: deliveries to statements, receipts
    AddDemoBarcodes(conn); // after the completion step: pieces scanned into its draft, a product dossier with a component
    AddDemoStatements(conn); // after the finance chart: balance-sheet and income-statement lines with their formulas
    AddDemoStockCounts(conn); // after the other stock step: a count sheet, an item count corrected with its voucher, split components
    AddDemoShopFloor(conn); // after the completion step: a month of closed tickets and records of several workers
    AddDemoWorkshopReturn(conn); // after the work orders, the stock steps and the chart's roles: returns of closed orders
    AddDemoCostEstimates(conn); // after the month-end costs and every receipt and issue: estimates from the deepest level up
    AddDemoDossiers(conn); // after the work orders and the barcode step: dossiers in every state, repairs and visits
    AddDemoPieceRate(conn); // after the completion step: a repair order and a month of priced completion records
    AddDemoOffcuts(conn); // after the completion and receipt steps: offcuts named by items, completed orders' offcut weights and by-products
    AddDemoTraces(conn); // after the work orders and the orders: a purchased lot traced into a delivered product, aged surplus
    AddDemoReceivableOrders(conn); // after the receivables: the sales orders their deliveries name
    AddDemoQualityReports(conn); // after the orders, work orders and tickets: three months of inspections and inspected reports
    AddDemoSoldUnitTrace(conn); // after the trace step: its delivery scanned and its purchased lots inspected
    AddDemoPlannedCosts(conn); // after the product BOMs, routings and estimates: routing prices, last year's receipts, standard costs
    AddDemoStockPeriod(conn); // after the stock steps: a month of documents of every source, customer-supplied stock, short items
    AddDemoKpis(conn); // after every step of business: fourteen months of its history, every KPI computed
    AddDemoSoldProductBoms(conn); // after every step of business: the product BOM the early orders' reducer implies
    FinishDemoCompany(conn); // after every step: ticket lines named, no row stamped after the demo is made
}

} // namespace tarn
