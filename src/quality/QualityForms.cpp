#include "quality/QualityForms.h"
#include "quality/maintenance/ResourceLists.h"
#include "quality/maintenance/TfrmRS_CheckInput.h"
#include "quality/maintenance/TfrmRS_Info.h"
#include "quality/maintenance/TfrmRS_RecordAudit.h"
#include "quality/maintenance/TfrmRS_RecordEntry.h"
#include "quality/maintenance/TfrmRS_rsAudit.h"
#include "shared/FormRegistry.h"
#include "quality/characteristics/TfrmCodeBase_ItemSpecial_new.h"
#include "quality/characteristics/TfrmSysSETCheckValue.h"
#include "quality/receipt/TfrmINVCHKREWK.h"
#include "quality/receipt/TfrmQlt_inWH_Check.h"
#include "quality/records/QualityRecordForms.h"
#include "quality/patrol/TfrmQlt_Tech_check.h"
#include "quality/patrol/TfrmQltWipFst_New.h"
#include "quality/nonconform/TfrmQTECHCTRL.h"
#include "quality/readings/TfrmQlt_Rpt_StatD.h"
#include "quality/readings/Tfrm_TECHFNSHCK.h"
#include "quality/inspectionqry/TfrmQlt_CheckQry.h"
#include "quality/monitors/TfrmQINPOCTRL.h"
#include "quality/reports/QualityReportForms.h"
#include "quality/dossiers/DossierForms.h"
#include "quality/traces/SerialForms.h"
#include "quality/traces/TraceForms.h"

namespace tarn::quality {

void RegisterForms(FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
    RegisterInwhForms(registry);
    RegisterLotForms(registry);
    RegisterCharacteristicForms(registry);
    RegisterItemCharacteristicForms(registry);

    // Equipment maintenance: the register, its characteristics and spare parts, the inspection
    // entry and its monitors.
    registry.Register(QString::fromLatin1(ResourceInfoCode),
                      FormOf(QStringLiteral("TfrmRS_Info"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_Info(dm, parent); }));
    registry.Register(QString::fromLatin1(ResourceSpecialCode),
                      FormOf(QStringLiteral("TfrmRsSpecialInfo"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmRsSpecialInfo(dm, parent); }));
    registry.Register(QString::fromLatin1(ResourceSparePartCode),
                      FormOf(QStringLiteral("TfrmRS_SparePart"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_SparePart(dm, parent); }));
    registry.Register(QString::fromLatin1(InspectionEntryCode),
                      FormOf(QStringLiteral("TfrmRS_CheckInput"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_CheckInput(dm, parent); }));
    registry.Register(QString::fromLatin1(InspectionMonitorCode),
                      FormOf(QStringLiteral("TfrmRS_rsAudit"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_rsAudit(dm, parent); }));
    registry.Register(QString::fromLatin1(InspectionManagerCode),
                      FormOf(QStringLiteral("TfrmRS_rsAudit_MANAGE"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_rsAudit_MANAGE(dm, parent); }));

    // Faults, repair orders and accidents, their monitors and the manager's variants.
    const auto record = [&registry](const char* code, const char* cls, auto make) {
        registry.Register(QString::fromLatin1(code), FormOf(QString::fromLatin1(cls), make));
    };
    record(TroubleEntryCode, "TfrmRS_TroubleNew", [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_TroubleNew(dm, parent); });
    record(MaintainEntryCode, "TfrmRS_Maintain", [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_Maintain(dm, parent); });
    record(MaintainManagerCode, "TfrmRS_Maintain_Manage",
           [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_Maintain_Manage(dm, parent); });
    record(AccidentEntryCode, "TfrmRS_AccidentNew", [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_AccidentNew(dm, parent); });
    record(TroubleMonitorCode, "TfrmRS_TroubleAduit", [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_TroubleAduit(dm, parent); });
    record(TroubleManagerCode, "TfrmRS_TroubleAduit_MANAGE",
           [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_TroubleAduit_MANAGE(dm, parent); });
    record(AccidentMonitorCode, "TfrmRS_AccidentAudit", [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_AccidentAudit(dm, parent); });
    record(AccidentManagerCode, "TfrmRS_AccidentAudit_Manage",
           [](TdmUpdata& dm, QWidget* parent) { return new TfrmRS_AccidentAudit_Manage(dm, parent); });
    // The quality-system records of departments, equipment and items.
    RegisterRecordForms(registry);
    // Patrol checks of running operations and the work-order first-article inspection.
    RegisterPatrolForms(registry);
    RegisterWipFirstArticleForms(registry);
    // Nonconforming operation reports at the quality staff's and the manager's desks.
    RegisterNonconformingForms(registry);
    // Control charts and process capability of the inspected readings.
    RegisterSpcForms(registry);
    // The inspection of completion reports with their readings.
    RegisterTechFinishForms(registry);
    // The incoming-quality monitors, the inspection query and the quality reports.
    RegisterMonitorForms(registry);
    RegisterCheckQueryForms(registry);
    RegisterReportForms(registry);
    // Product dossiers, their inspection and archiving, repairs and customer visits.
    RegisterDossierForms(registry);
    // The lot and serial traces.
    RegisterTraceForms(registry);
    RegisterSerialForms(registry);
}

} // namespace tarn::quality
