// The data of the standard routings (TfrmStdTechnics), without a widget: the routings
// (cdsStdM, BAS_STD_Technics_Main) with their search, and the operations of the current routing
// (cdsStdT_D, BAS_STD_Technics_DETAIL) numbered 10, 20, … after the highest number seen, with
// the process chooser and the costs of an edited time. Routings and operations are written at
// once on every post and delete; a routing is deleted with its clean-up in one transaction.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TStdTechnicsData {
public:
    // The message section of the form.
    static constexpr const char* Section = "frmStdTechnics";

    explicit TStdTechnicsData(TdmUpdata& dm);

    // FormCreate: the edit right, every routing by code, the search field "CODE", the process
    // chooser and the operations of the first routing.
    void Open();
    bool CanEdit() const { return canEdit_; }

    db::DataSet& Routings() { return routings_; }     // cdsStdM
    db::DataSet& Operations() { return operations_; } // cdsStdT_D
    db::DataSet& Processes() { return processes_; }   // the process chooser, by code

    // --- Search ----------------------------------------------------------------------------
    const QString& SearchField() const { return searchField_; }
    // Grid1TitleButtonClick: the clicked column becomes the search field and the label's text
    // is returned (MSG05 for NAME, MSG06 for DESCRIPTION, MSG07 and the field "CODE" otherwise).
    QString Grid1TitleButtonClick(const QString& field);
    // "查询" (BitBtn3Click): the routings containing the text in the search field (all of them
    // for a blank text), ordered by it; the text is taken literally. The pending operation
    // and routing are written first: false, and nothing changes, when that is refused.
    bool BitBtn3Click(const QString& text);

    // --- Routings --------------------------------------------------------------------------
    // cdsStdMAfterScroll: the pending operation is written, then the operations of the routing
    // of that row are read (-1: none) and LastSerialNum becomes the last one's number (0 for
    // none). False, and nothing changes, when the pending operation is refused.
    bool ScrollRouting(int row);
    int CurrentRoutingRow() const { return routingRow_; }
    // cdsStdMAfterInsert: a new routing with its key (its row, -1 when refused).
    int InsertRouting();
    // cdsStdMBeforePost / AfterPost: a blank code is refused (MSG02); written at once.
    bool PostRouting(int row);
    void CancelRoutingEdits();
    // "删除" (BitBtn1Click): after MSG01, in one transaction, the current routing's operations,
    // every operation without a process code and every routing left without an operation.
    bool BitBtn1Click();

    // --- Operations --------------------------------------------------------------------------
    int LastSerialNum() const { return lastSerialNum_; }
    // cdsStdT_DAfterInsert: a new operation of the current routing with its key and the number
    // 10 above the highest seen (read from the table when none is known); -1 when refused.
    int InsertOperation();
    // cdsStdT_DBeforePost / AfterPost: a blank code is refused (MSG03); written at once.
    bool PostOperation(int row);
    // Deletes the operation (written at once).
    bool DeleteOperation(int row);
    void CancelOperationEdits();
    // wwDBLookupCombo1Exit: the operation takes the code and the name, description, unit,
    // costs, base, times, simultaneous pieces and secrecy of the process. False when there is
    // no such process (the code is kept, nothing else copied).
    bool wwDBLookupCombo1Exit(int row, const QString& processCode);
    // edtQtyExit: the labour and other cost of the operation's time from
    // TdmUpdata::GetTechnicsTime; each goes to the row only when above 0; the row is posted.
    bool edtQtyExit(int row);
    // Grid2CellChanged: the grid's hint for a column (MSG04 on BASE_NUM, else none).
    QString Grid2CellChanged(const QString& column) const;

    // FormClose: the pending operation and routing are written (a refused one is dropped after
    // its message).
    void CloseForm();

private:
    int RoutingID(int row) const;
    void LoadRoutings(const QString& sql, const QVariantList& values);
    void LoadOperations();
    bool WriteOperations();

    TdmUpdata& dm_;
    db::DataSet routings_;
    db::DataSet operations_;
    db::DataSet processes_;
    QString searchField_ = QStringLiteral("CODE");
    int routingRow_ = -1;
    int lastSerialNum_ = 0;
    bool canEdit_ = false;
};

} // namespace tarn::basedata
