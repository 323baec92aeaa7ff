#include "quality/QualityForms.h"
#include "quality/maintenance/ResourceLists.h"
#include "quality/maintenance/TfrmRS_CheckInput.h"
#include "quality/maintenance/TfrmRS_Info.h"
#include "quality/maintenance/TfrmRS_rsAudit.h"
#include "shared/FormRegistry.h"
#include "quality/characteristics/TfrmCodeBase_ItemSpecial_new.h"
#include "quality/characteristics/TfrmSysSETCheckValue.h"
#include "quality/receipt/TfrmINVCHKREWK.h"
#include "quality/receipt/TfrmQlt_inWH_Check.h"
#include "quality/patrol/TfrmQlt_Tech_check.h"
#include "quality/patrol/TfrmQltWipFst_New.h"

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

    // Patrol checks of running operations and the work-order first-article inspection.
    RegisterPatrolForms(registry);
    RegisterWipFirstArticleForms(registry);
}

} // namespace tarn::quality
