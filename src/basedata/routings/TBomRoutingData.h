// The routing of an engineering BOM node without a widget: its operations (inv_items_Technics,
// Inv_item_id = the node), the components issued at each operation (BOM_BILL_OF_MATERIALS.TechCODE),
// the ties of an operation (inv_items_Technics_TIE_ADD), its inspection characteristics
// (inv_items_special_Tech, kept per item of the node and operation) and the pictures of operations
// and characteristics; standard routings are applied to a node and a node's routing is saved as one.
//
// One object serves one node at a time (SetNode). Operations and characteristics are edited in
// their data sets by row index and written at once on every post; corrections of a post are
// shown and applied, refusals are shown and write nothing.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn { class TdmUpdata; class TPictureHolder; }

namespace tarn::basedata {

class TBomRoutingData {
public:
    static constexpr const char* Section = "frmBomBase";

    explicit TBomRoutingData(TdmUpdata& dm);
    virtual ~TBomRoutingData() = default;

    // --- The node -------------------------------------------------------------------------
    // The node shown (0: none) and its item: pending changes are written first, then the item's
    // unit (FItemUnit) and offcut are read and the routing is loaded (LoadRouting).
    void SetNode(qint64 nodeId, qint64 itemId);
    qint64 NodeID() const { return nodeId_; }
    qint64 ItemID() const { return itemId_; }
    // The unit operation units are matched against: the item's issue unit, "PCS" for a WIP item
    // whose unit converts to pieces within its unit type.
    const QString& ItemUnit() const { return itemUnit_; }
    // The item defines an offcut (RemainderCode not blank).
    bool ItemHasOffcut() const { return hasOffcut_; }
    // An operation unit fits the item unit: the item unit is "PCS" or the operation unit contains it.
    static bool UnitFits(const QString& itemUnit, const QString& operationUnit);
    // The unit operations are matched against for an item of this source type, issue unit and
    // unit type: the issue unit, "PCS" for a WIP item whose unit converts to pieces within its
    // unit type.
    static QString RoutingUnit(TdmUpdata& dm, const QString& sourceType, const QString& unit, const QString& unitType);

    // --- Operations ---------------------------------------------------------------------------
    db::DataSet& ItemTech() { return itemTech_; }
    // The order of a node's operations in every list of them: TechType (a missing one first in
    // both databases), then SN_NUM.
    static QString OperationOrder();
    // Reads the node's operations ordered by TechType, then SN_NUM; FNextSN is the last SN_NUM
    // + 10 when the first is at least 10, else 10.
    virtual void LoadRouting(qint64 nodeId);
    int NextSN() const { return nextSN_; }
    // A new operation at the end (NavigatoraddInsertClick, cdsItemTechAfterInsert): key, node,
    // creation stamp, SN_NUM = FNextSN; -1 without a node or a key.
    virtual int cdsItemTechAfterInsert();
    // Corrections with their messages (cdsItemTechBeforePost), then the row is written
    // (cdsItemTechAfterPost). A new row without a process code is not written (false).
    virtual bool PostOperation(int row);
    // Refused with MSG39 while components are issued at the operation.
    bool DeleteOperation(int row);
    // Writes every pending operation (node change, closing); new rows without a process go.
    bool ApplyPending();
    // The process chosen for the operation (lpcbTechExit): MSGB6 when its unit does not fit (the
    // code is kept, nothing else copied); else its columns and prices are copied and posted.
    virtual bool lpcbTechExit(int row, const QString& processCode);
    // The process editor of the operation entered (the product routing remembers the code).
    virtual void lpcbTechEnter(int /*row*/) {}
    // The standard time typed (edtQtyExit): prices from TdmUpdata::GetTechnicsCost, posted.
    void edtQtyExit(int row);
    // The answer of the time dialog (edtQtyDblClick): 2 or more seconds become QUANTITY and the
    // prices are recomputed; 1 changes nothing.
    void edtQtyDblClick(int row, int seconds);
    // The quote seconds typed (edthourExit): SellPrice is at least needHour x HourPrice; posted.
    void edthourExit(int row);
    // The outsourced flag set (ccbIsScSelectExit): the process's vendor is copied, or MSG58.
    void ccbIsScSelectExit(int row);

    // --- Standard routings ----------------------------------------------------------------------
    static QString StandardRoutingLookupSql();
    // Replaces the node's operations by the steps of the standard routing, in one transaction,
    // after MSG25 when the node has operations; every step's unit is checked first and a
    // mismatch (MSGB7) keeps the node's operations. True when applied.
    bool ApplyStandardRouting(qint64 standardId);
    // "存为标准工艺" (spbtnSaveStdClick): asks for the code and saves the operations as a standard
    // routing with steps 10, 20, … in one transaction. True when saved.
    bool SaveAsStandard();

    // --- Components issued per operation (page "工序领料设置") -----------------------------------
    db::DataSet& TiedComponents() { return tied_; }   // list A: TechCODE = the operation's CODE
    db::DataSet& FreeComponents() { return free_; }   // list B: TechCODE empty or null
    void LoadComponents(int opRow);
    void CloseComponents();
    bool spbtn1Click(int opRow, int freeRow); // the free component is issued at the operation
    bool spbtn2Click(int opRow, int tiedRow); // the tied component is freed
    bool spbtn3Click(int opRow);              // every free component is issued at the operation
    bool spbtn4Click(int opRow);              // every component of the operation is freed

    // --- Ties and characteristics of the current operation ---------------------------------------
    db::DataSet& Ties() { return ties_; }
    db::DataSet& TechSpe() { return techSpe_; }
    // The current operation changed (cdsItemTechAfterScroll): ties, component lists and the
    // characteristics of the node's item at the operation; -1 for none.
    void cdsItemTechAfterScroll(int opRow);
    int NextCkNum() const { return nextCkNum_; }
    // A new characteristic of the operation (cdsTechSpeAfterInsert); -1 without one or a key.
    int cdsTechSpeAfterInsert(int opRow);
    bool PostCharacteristic(int row);    // cdsTechSpeAfterPost
    bool DeleteCharacteristic(int row);  // cdsTechSpeAfterDelete
    // The definition chosen (wddSpecealExit); sample size and base rounded half to even. False
    // when there is no such definition.
    bool wddSpecealExit(int row, const QString& code);
    static QString CheckSpecialLookupSql();

    // --- Pictures ----------------------------------------------------------------------------
    bool LoadTechPicture(int opRow, TPictureHolder& picture);
    bool btnImgInClick(int opRow, TPictureHolder& picture);   // operation picture in
    bool btnImgDelClick(int opRow, TPictureHolder& picture);  // operation picture out
    bool LoadSpecialPicture(int row, TPictureHolder& picture);
    bool ImportSpecialPicture(int row, TPictureHolder& picture); // characteristic picture in
    bool DeleteSpecialPicture(int row, TPictureHolder& picture); // characteristic picture out
    // The picture in the computer's picture viewer (ImageItemDblClick, ImageTechDblClick), with
    // the print right of the form's opening.
    void OpenImageExternally(const TPictureHolder& picture, bool canPrint);

protected:
    // The tables a routing lives in and the messages that differ between the engineering BOM and
    // the product BOM.
    struct Tables {
        QString routing;     // operations
        QString special;     // inspection characteristics
        QString ties;        // ties of an operation
        QString bom;         // BOM rows whose TechCODE issues a component at an operation
        const char* deleteRefused; // message while components are issued at the operation
        bool offcutRule;     // TechRemainder only on items with an offcut
    };
    TBomRoutingData(TdmUpdata& dm, Tables tables);
    virtual void RecomputePrices(int row);
    // Labour and other price of the row's time (TdmUpdata::GetTechnicsCost); with parameter
    // 104170 a price above 0 replaces the row's.
    void PricesFromTime(int row, double& labour, double& making);
    void SetNextSN(int next) { nextSN_ = next; }

    bool ValidOp(int row) const { return row >= 0 && row < itemTech_.rowCount(); }
    double Num(const db::DataSet& rows, int row, const char* column) const;
    QString Text(const db::DataSet& rows, int row, const char* column) const;
    void Correct(int row, const char* column, double value, const QString& message);
    void Stamp(db::DataSet& rows, int row);
    bool Write(db::DataSet& rows, const QString& table, const QString& key);
    QString MsgOr(const char* key, const QString& fallback) const;
    bool ImportPicture(db::DataSet& rows, const QString& table, int row, TPictureHolder& picture);
    bool TieComponents(const QString& sql, const QVariantList& values, int opRow);

    TdmUpdata& dm_;
    Tables t_;
    qint64 nodeId_ = 0;
    qint64 itemId_ = 0;
    QString itemUnit_;
    bool hasOffcut_ = false;
    int nextSN_ = 10;
    int nextCkNum_ = 0;
    db::DataSet itemTech_;
    db::DataSet tied_;
    db::DataSet free_;
    db::DataSet ties_;
    db::DataSet techSpe_;
};

} // namespace tarn::basedata
