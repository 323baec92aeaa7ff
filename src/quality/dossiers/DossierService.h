// Product dossiers of finished units and what follows them: creation from the work order with the
// product's first BOM level, submission to final inspection, passing, archiving and returning
// for correction, and the repair and customer-visit records kept against the units. Every move
// is one transaction that changes a dossier only from the state it starts from, so two
// inspectors cannot both move it; texts and codes are always bound.
#pragma once
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::quality {

class DossierService {
public:
    static constexpr const char* DossierSection = "frmPDTINDOC";
    static constexpr const char* DialogSection = "frmPDTINDOCInput";
    static constexpr const char* CheckSection = "frmPDTFCHK";
    static constexpr const char* RepairSection = "frmPDTPPINFO_Input";
    static constexpr const char* VisitSection = "frmPDTVTINFO_Input";
    // Document-code kind of the default serial.
    static constexpr int SerialKind = 6501;
    // Operation code logged when a dossier is deleted.
    static constexpr int DeleteLogCode = 10005;

    using Statement = QPair<QString, QVariantList>;

    // Outcome of a move; `message` is the key (in the section of the form) of a refusal, and
    // `row` the component that stopped a submission.
    struct Outcome {
        bool done = false;
        QString section;
        QString message;
        int row = 0;
    };

    explicit DossierService(TdmUpdata& dm) : dm_(dm) {}

    // --- Dossier form -----------------------------------------------------------------------
    // The search column of a work-order grid title: the item code or name, else the order code.
    static QString WorkOrderColumnOf(const QString& title);
    // Work orders in '5'..'9' with SNcnt, the number of their dossiers (no ORDER BY).
    static QString WorkOrdersSelect();
    // Work orders in '5'..'9' whose column contains the text literally, with SNcnt, the number
    // of their dossiers.
    Statement WorkOrderSearch(const QString& column, const QString& text);
    // The dossiers of a work order ('?'), the components of a dossier ('?').
    static QString DossiersSelect();
    static QString ComponentsSelect();
    // The first BOM level of an item ('?'): BOM row columns with the component's unit,
    // specification and drawing number.
    static QString BomComponentsSelect();
    // The first-level components of an item ('?') to choose a dossier's component from: the
    // BOM row's ID, the component's code and name, quantity, specification and unit (no ORDER BY).
    static QString BomChoicesSelect();
    // The line values of a component of the item's first BOM level (its BOM row): ItemID,
    // ItemCode, ItemName, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE and StdQty; empty when the row
    // is not one of the item's components.
    QVariantMap BomComponent(int itemId, int bomRowId);
    // The serial proposed for a new dossier: empty unless parameter 651001 is on.
    QString DefaultSerial();
    // How many dossiers hold a serial, compared trimmed (one value bound): the look-up of
    // DefaultSerial, which an index serves.
    static QString HeldSerialCount();
    // A new dossier of the work order with its first-level components, stored in one
    // transaction with an empty state; 0 when the work order is not in '5'..'9'.
    int Create(int wipId);
    // Whether the dossier may be edited: an empty state (an interrupted creation), '1' or '6'.
    bool CanEdit(int id);
    // Within the caller's transaction: true, with the dossier's row held until it ends, while the
    // dossier is still editable (not submitted, moved on or deleted meanwhile).
    bool HoldEditable(int id);
    // Writes the typed columns of a dossier being edited (the others are ignored); refused
    // with MSG04 outside the editable states.
    Outcome SaveHeader(int id, const QVariantMap& values);
    // Writes the serial, quantity and remark of a component of an editable dossier.
    Outcome SaveComponent(int componentId, const QVariantMap& values);
    // "提交": a serial (MSG05), every component with its item and code (MSG08) and above 0 (MSG06, the
    // first such row); the dossier goes to '2' and PDTFCHK is raised.
    Outcome Submit(int id);
    // "删除": components and header of an editable dossier, logged as operation 10005.
    Outcome Delete(int id);

    // --- Inspection and archiving ------------------------------------------------------------
    // Dossiers in the state whose serial contains the text (all when it is blank).
    Statement InspectionList(const QString& state, const QString& text);
    // "提交品检": '2' -> '3' with the inspection information; PDTCCHK raised.
    Outcome Pass(int id, const QString& checkInfo);
    // "返回修改": from `fromState` ('2' or '3') to '6', the entry info_login_history first.
    Outcome Return(int id, const QString& fromState, const QString& checkInfo);
    // "存档": '3' -> '5'.
    Outcome Archive(int id, const QString& checkInfo);
    // The history after one more return: info + "_" + login + "_" + previous, first 255.
    static QString ReturnHistory(const QString& info, const QString& login, const QString& previous);

    // --- Repairs and visits --------------------------------------------------------------------
    // Dossiers in every state whose serial (or body number) contains the text.
    Statement RepairSearch(const QString& column, const QString& text);
    static QString RepairsSelect();
    // A repair record of a dossier with the dossier's copies and the typed values; 0 when the
    // dossier is gone.
    int AddRepair(int mainId, const QVariantMap& values);
    // Customers of earlier visits whose column contains the text.
    Statement CustomerSearch(const QString& column, const QString& text);
    static QString VisitsSelect();
    // A visit: country, province, name and address are required in that order (MSG01..MSG04).
    Outcome AddVisit(const QVariantMap& values, int* id = nullptr);

private:
    db::Connection& conn();
    QString contains(const QString& column);
    Outcome refuse(const char* section, const char* key, int row = 0) const;
    TdmUpdata& dm_;
};

} // namespace tarn::quality
