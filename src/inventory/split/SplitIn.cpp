/*
 * Receives the components of a dismantled product into stock. EnsureComponents derives a task's
 * expected quantities from the bill of materials, Make turns what is still open into a receipt
 * held in header_ and lines_, and Post books it in one transaction. Nothing of a new receipt's
 * rows is written before Post; Drop just forgets them. A task is NEW until its components are
 * received within the tolerance or EndTask closes it, and DOWN afterwards. EnsureComponents has to
 * come before Make, which reads the component rows but does not create them.
 */
#include "inventory/split/SplitIn.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::inventory {

namespace {

// A component is complete (and no more may come in) within this of its expected quantity.
constexpr double SplitTolerance = 0.001;
// How often a posting that met a deadlock is run.
constexpr int SplitPostingAttempts = 3;
// The numbering rule of the split receipt.
constexpr int SplitInCodeKind = 7311;

// The result goes into the SQL text as a column name, so it is always one of the literals here and
// never the caller's string. An unknown field falls back to the item code.
QString SplitSearchField(const QString& field)
{
    for (const char* f : {"ITEM_NAME", "SPECIFICATION", "MAP_NO", "ActTaker"})
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f);
    return QStringLiteral("ITEM_CODE");
}

} // namespace

SplitIn::SplitIn(TdmUpdata& dm) : dm_(dm)
{
}

void SplitIn::ShowMsg(const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// Gives 0 when no document is held; Post refuses on that value.
int SplitIn::DocId() const
{
    return HasDocument() ? header_.value(0, QStringLiteral("ID")).toInt() : 0;
}

QVariantList SplitIn::documentKeys()
{
    return HasDocument() ? QVariantList{DocId()} : QVariantList{};
}

db::DataSet SplitIn::documentRows(const QVariantList& keys, const QStringList& fields)
{
    QStringList columns{QStringLiteral("ID")};
    // ID already leads the list, so a requested ID in any letter case is passed over and does not
    // become a second column.
    for (const QString& field : fields)
        if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            columns << field;
    db::DataSet rows;
    rows.setColumns(columns);
    // Only the document in hand can be answered for; other keys give a set with the columns and no
    // rows.
    if (HasDocument() && keys.contains(QVariant(DocId()))) {
        const int r = rows.appendRow();
        // A requested field the header does not have keeps its column but gets no value.
        for (const QString& field : columns)
            if (header_.columnIndex(field) >= 0)
                rows.setValue(r, field, header_.value(0, field));
    }
    return rows;
}

void SplitIn::StartDoc()
{
    code_.reset();
    db::Connection& c = dm_.Data_01();
    // The condition 1 = 0 fetches no rows, just the table's columns, which the later cell writes
    // address by name.
    header_.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
    lines_.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    const int r = header_.appendRow();
    // The ID is drawn now and not at saving, because AddLine writes it into doc_ID of each line.
    header_.setValue(r, QStringLiteral("ID"), dm_.GetNextID(StockDocMain, QStringLiteral("ID")));
}

void SplitIn::LoadStored(int docId)
{
    // A stored document already carries its code, so code_ stays empty here and Post later skips
    // its Stored() call.
    code_.reset();
    db::Connection& c = dm_.Data_01();
    header_.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE ID = ?"), {docId});
    lines_.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ? ORDER BY id"), {docId});
}

// Discards the document in memory without any database statement; a stored one stays as it was.
void SplitIn::Drop()
{
    code_.reset();
    // The names are copied out first, since setColumns is then called on the very sets they come
    // from.
    const QStringList headerColumns = header_.columns(), lineColumns = lines_.columns();
    header_.setColumns(headerColumns);
    lines_.setColumns(lineColumns);
}

QString SplitIn::TaskSelect(bool open, const QString& field, const QString& text, QVariantList& values)
{
    // The statement ends without ORDER BY; rn carries the order instead and Tasks sorts by it. The
    // id breaks ties between tasks of the same item code, which keeps the numbering stable.
    QString sql = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY t.ITEM_CODE, t.id) AS rn, t.* FROM inv_Split_Main t WHERE "
                                 "t.opState = ?");
    // Assigns rather than appends: anything the caller had in values is gone, and the state
    // becomes the value for the first placeholder.
    values = {open ? QStringLiteral("NEW") : QStringLiteral("DOWN")};
    if (!text.trimmed().isEmpty()) {
        // A position above 0 means the text occurs anywhere in the field, not just at its start.
        // Blank text adds no condition and lists all tasks of the state.
        sql += QStringLiteral(" AND ")
               + dm_.Data_01().dialect().textPosition(QStringLiteral("t.") + SplitSearchField(field), QStringLiteral("?"))
               + QStringLiteral(" > 0");
        values << text.trimmed();
    }
    return sql;
}

db::DataSet SplitIn::Tasks(bool open, const QString& field, const QString& text)
{
    QVariantList values;
    const QString sql = TaskSelect(open, field, text, values);
    db::DataSet d;
    d.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY rn"), values);
    return d;
}

db::DataSet SplitIn::Components(int taskId)
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_Split_Detail WHERE main_id = ? ORDER BY INV_ITEM_CODE, id"), {taskId});
    return d;
}

// Returns whether the task has component rows in the end, be they old or made here. The bill of
// materials is read before the transaction, which keeps the row lock short.
bool SplitIn::EnsureComponents(int taskId)
{
    db::Connection& c = dm_.Data_01();
    const QString has = QStringLiteral("SELECT COUNT(*) FROM inv_Split_Detail WHERE main_id = ?");
    if (c.scalar(has, {taskId}).toInt() > 0)
        return true;
    const int product = c.scalar(QStringLiteral("SELECT ITEM_ID FROM inv_Split_Main WHERE id = ?"), {taskId}).toInt();
    const int bom = dm_.GetItemBomID(product);
    // Without a bill of materials there is nothing to derive components from, and the task is left
    // untouched.
    if (bom <= 0)
        return false;
    db::DataSet rows;
    // The cross join meets a single task row, so it merely puts the task's QUANTITY beside each
    // component of the bill.
    rows.load(c,
              QStringLiteral("SELECT b.INV_ITEM_ID, b.INV_ITEM_CODE, d.NAME, d.UNIT_OF_ISSUE, b.COMPONENT_QUANTITY, b.PRODUCT_QTY, "
                             "t.QUANTITY FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items d ON d.ID = b.INV_ITEM_ID "
                             "CROSS JOIN inv_Split_Main t WHERE t.id = ? AND b.PARENT = ? AND b.Ptype = 1 ORDER BY b.ID"),
              {taskId, bom});
    db::Transaction tx(c);
    // The task's row lock: two clients opening the task at once make its components once.
    c.exec(QStringLiteral("UPDATE inv_Split_Main SET opState = opState WHERE id = ?"), {taskId});
    // Counted again under the lock, as another client may have made the rows since the first
    // count.
    if (c.scalar(has, {taskId}).toInt() == 0)
        for (int r = 0; r < rows.rowCount(); ++r) {
            // The bill's quantity may apply to several products. For a task of 10, a component
            // quantity of 4 and a PRODUCT_QTY of 2, 10 * 4 = 40 is divided to 20. A PRODUCT_QTY of
            // 0 or below, or about 1, leaves the 40 as it is.
            double q = CellNum(rows, r, "QUANTITY") * CellNum(rows, r, "COMPONENT_QUANTITY");
            const double per = CellNum(rows, r, "PRODUCT_QTY");
            if (per > 0 && std::abs(per - 1) > SplitTolerance)
                q /= per;
            // Components with nothing to expect get no row.
            if (q <= 0)
                continue;
            c.exec(QStringLiteral("INSERT INTO inv_Split_Detail (id, main_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                  "NEED_QTY, QTY_RECEIVED) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                   {dm_.GetNextID(QStringLiteral("inv_Split_Detail"), QStringLiteral("id")), taskId,
                    rows.value(r, QStringLiteral("INV_ITEM_ID")), rows.value(r, QStringLiteral("INV_ITEM_CODE")),
                    rows.value(r, QStringLiteral("NAME")), rows.value(r, QStringLiteral("UNIT_OF_ISSUE")), q});
        }
    tx.commit();
    // Counted once more because the loop may have inserted nothing, for instance when no component
    // had a quantity above 0; the answer is then false.
    return c.scalar(has, {taskId}).toInt() > 0;
}

// Needs a header in place, as DocId() would otherwise write 0 into doc_ID. Item, quantities and
// location are left to Make.
int SplitIn::AddLine()
{
    db::DataSet& l = lines_;
    const int row = l.appendRow();
    SetCell(l, row, "id", dm_.GetNextID(StockDocDetail, QStringLiteral("id")));
    SetCell(l, row, "doc_ID", DocId());
    SetCell(l, row, "MRP_PLAN_CODE", QStringLiteral("SplitIn"));
    SetCell(l, row, "ItemClass", QStringLiteral("1"));
    SetCell(l, row, "opState", QStringLiteral("Y"));
    // N marks the line as not yet posted. Post picks its lines by this mark and sets it to Y once
    // they are booked.
    SetCell(l, row, "Has_Change_Other", QStringLiteral("N"));
    SetCell(l, row, "Material_Source_type", QStringLiteral("INV"));
    // The time is cut to midnight, so just the day is kept.
    SetCell(l, row, "CREATION_DATE", QDateTime(dm_.Today().date(), QTime(0, 0)));
    SetCell(l, row, "CREATED_BY", dm_.GlobalParams().GetUserID());
    return row;
}

// Looks for a document in a fixed order: a stored unposted receipt of the task, then the one
// already in memory, and only then a new one. This way a task is not given a second open receipt
// while a stored one exists.
SplitIn::Made SplitIn::Make(int taskId)
{
    if (taskId <= 0) {
        dm_.Op().showMessage(QStringLiteral("请选择要入库的产品"));
        return Made::Refused;
    }
    db::Connection& c = dm_.Data_01();
    // MIN gives one row even when nothing matches, with a null in it, hence the null test below.
    const QVariant stored = c.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND "
                                                    "OPERATE_TYPE = 'SPLIT' AND CUR_STATE = 'NEW' AND SOURCE_HEADER_ID = ?"),
                                     {taskId});
    if (!stored.isNull() && stored.toInt() > 0) {
        ShowMsg("MSG02");
        LoadStored(stored.toInt());
        return Made::Reopened;
    }
    // The receipt in memory is handed back as it stands, so quantities and locations already
    // entered are kept.
    if (HasDocument() && TaskId() == taskId)
        return Made::Reopened;
    db::DataSet task;
    // The state is checked again in the database, because the list the user chose from may be
    // older than the closing of the task.
    task.load(c, QStringLiteral("SELECT * FROM inv_Split_Main WHERE id = ? AND opState = 'NEW'"), {taskId});
    if (task.rowCount() == 0) {
        dm_.Op().showMessage(QStringLiteral("请选择要入库的产品"));
        return Made::Refused;
    }
    StartDoc();
    // Must follow StartDoc, which resets code_ and gives the header its ID.
    code_.emplace(dm_, SplitInCodeKind, StockDocMain);
    // Without a document code the half-built header is dropped, so HasDocument() does not report a
    // receipt that cannot be finished.
    if (!code_->ok()) {
        Drop();
        return Made::Refused;
    }
    code_->OwnKey(DocId());
    db::DataSet& h = header_;
    const QDateTime day(dm_.Today().date(), QTime(0, 0));
    SetCell(h, 0, "INV_DOC_CODE", code_->code());
    SetCell(h, 0, "DOC_CREATED_DATE", day);
    SetCell(h, 0, "CREATION_DATE", day);
    SetCell(h, 0, "Transaction_type", QStringLiteral("I"));
    SetCell(h, 0, "OPERATE_TYPE", QStringLiteral("SPLIT"));
    // Links the receipt to its task; the search for a stored receipt at the top of this method
    // goes by this column.
    SetCell(h, 0, "SOURCE_HEADER_ID", taskId);
    SetCell(h, 0, "OPERATE_DOC_NAME", QStringLiteral("产品分解入库单"));
    // The task's COMMENT becomes the source document's code, which Post later writes into the
    // operation log.
    SetCell(h, 0, "OPERATE_DOC_CODE", task.value(0, QStringLiteral("COMMENT")));
    SetCell(h, 0, "Request_Dept", QStringLiteral("INV"));
    SetCell(h, 0, "CUR_STATE", QStringLiteral("NEW"));
    SetCell(h, 0, "vendor_name", task.value(0, QStringLiteral("ActTaker")));
    SetCell(h, 0, "CREATED_BY", dm_.GlobalParams().GetUserID());

    const TGlobalParams& gp = dm_.GlobalParams();
    const db::DataSet parts = Components(taskId);
    for (int r = 0; r < parts.rowCount(); ++r) {
        const int itemId = parts.value(r, QStringLiteral("INV_ITEM_ID")).toInt();
        QString names;
        // With either option on, a component the operator check rejects is left out without a
        // message; the names it returns are not used.
        if ((gp.GetSys711095() || gp.GetSys711085()) && !dm_.CheckItemOperatorByID(itemId, names))
            continue;
        const double need = CellNum(parts, r, "NEED_QTY"), got = CellNum(parts, r, "QTY_RECEIVED");
        // A component received in full gets no line, so a later receipt of the same task lists
        // just what is still open.
        if (need <= got)
            continue;
        if (gp.GetSys711085() && !dm_.IsOperatorItemType(CellText(parts, r, "INV_ITEM_CODE")))
            continue;
        db::DataSet item;
        item.load(c, QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, INV_PRICE FROM inv_items WHERE ID = ?"),
                  {itemId});
        // A missing item costs its own line only; the loop goes on with the other components.
        if (item.rowCount() == 0) {
            dm_.Op().showMessage(QStringLiteral("没有找到此物料的基本信息！"));
            continue;
        }
        const int row = AddLine();
        db::DataSet& l = lines_;
        // Points at the component row whose QTY_RECEIVED Post raises.
        SetCell(l, row, "SOURCE_LINE_ID", parts.value(r, QStringLiteral("id")));
        SetCell(l, row, "ITEM_ID", itemId);
        // Just NAME and CODE are called differently on the line, ITEM_NAME and ITEM_CODE; the
        // other fields are copied under their own names.
        for (const char* f : {"NAME", "CODE", "SPECIFICATION", "MAP_NO", "UNIT_OF_ISSUE"})
            SetCell(l, row, qstrcmp(f, "NAME") == 0 ? "ITEM_NAME" : qstrcmp(f, "CODE") == 0 ? "ITEM_CODE" : f,
                    item.value(0, QString::fromLatin1(f)));
        SetCell(l, row, "SOURCE_LINE_QTY", need);
        // The full need stays in SOURCE_LINE_QTY while these three start at the open rest: with 40
        // needed and 15 received they hold 25. QTY_NEEDED is also the ceiling Post cuts the
        // entered quantity to.
        for (const char* f : {"QTY_NEEDED", "Trans_QUANTITY", "Qty_LotCanUse"})
            SetCell(l, row, f, need - got);
        SetCell(l, row, "Price_of_Unit", item.value(0, QStringLiteral("INV_PRICE")));
        QString location;
        double quantity = 0;
        dm_.SuggestLocations(itemId, CellText(item, 0, "CODE"), location, quantity);
        // Without a suggestion the location cells stay empty and the user can choose one through
        // SetLocation.
        if (!location.isEmpty()) {
            SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", location);
            SetCell(l, row, "UTG_WHL_LOCATION_CODE", location);
            SetCell(l, row, "Trans_Location_QUANTITY", quantity);
        }
        // The line's own id serves as the lot code, so lines do not share a lot.
        SetCell(l, row, "locLotCode", l.value(row, QStringLiteral("id")).toString());
    }
    // Reached when each component was skipped: already full, held back by an operator check or
    // without item data. A task without component rows ends here too.
    if (lines_.rowCount() == 0) {
        Drop();
        dm_.Op().showMessage(QStringLiteral("可能物料正在检测，或物料设置了操作员，不能生成入库数据"));
        return Made::Refused;
    }
    ShowMsg("MSG08");
    return Made::Made;
}

db::DataSet SplitIn::LocationChoices(int row)
{
    return LocationChoicesFor(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(), CellText(lines(), row, "ITEM_CODE"),
                              LocationFallBack::None);
}

// Returns true only when the location was written to the line. An empty or refused location clears
// the cell and gives false.
bool SplitIn::SetLocation(int row, const QString& location)
{
    db::DataSet& l = lines();
    if (location.trimmed().isEmpty()) {
        SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
        return false;
    }
    // Both quantity columns count towards what the location holds, each taken as 0 when null.
    const double held = dm_.Data_01()
                            .scalar(QStringLiteral("SELECT COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) FROM "
                                                   "inv_warehouse_LOCATION WHERE CODE = ?"),
                                    {location})
                            .toDouble();
    // Below 0.00001 the location counts as empty and the lot code becomes 1. An occupied one is
    // accepted only with the option on, and the line then takes its own id as lot code, as in
    // Make.
    if (held < 0.00001) {
        SetCell(l, row, "locLotCode", QStringLiteral("1"));
    } else if (dm_.GlobalParams().GetSys711001()) {
        SetCell(l, row, "Trans_Location_QUANTITY", held);
        SetCell(l, row, "locLotCode", l.value(row, QStringLiteral("id")).toString());
    } else {
        ShowMsg("MSG20");
        SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
        return false;
    }
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", location);
    SetCell(l, row, "UTG_WHL_LOCATION_CODE", location);
    return true;
}

// Refused leaves the receipt in memory for correction, Dropped has discarded it, Failed means the
// booking was rolled back and the receipt kept, and Done means it was committed and then
// discarded.
SplitIn::Posted SplitIn::Post()
{
    if (!HasDocument() || DocId() <= 0) {
        ShowMsg("MSG10");
        return Posted::Refused;
    }
    db::Connection& c = dm_.Data_01();
    // The state in memory may be out of date if another client has posted the same document. A
    // null here means the document has not been stored yet, which is fine for a new receipt.
    const QVariant storedState =
        c.scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {DocId()});
    if (CellText(header(), 0, "CUR_STATE") != QLatin1String("NEW")
        || (!storedState.isNull() && storedState.toString().trimmed() != QLatin1String("NEW"))) {
        Drop();
        ShowMsg("MSG11");
        return Posted::Dropped;
    }
    int headerRow = 0;
    const int valid = dm_.ValidateStockDoc(header(), headerRow, lines());
    // A result of -2 discards the receipt; any other value but 0 refuses the posting and keeps it
    // for correction.
    if (valid == -2) {
        Drop();
        return Posted::Dropped;
    }
    if (valid != 0)
        return Posted::Refused;
    db::DataSet& l = lines();
    bool cut = false;
    // An excess is cut but not posted in the same go. With 25 open and 30 entered the line becomes
    // 25, and the user has to submit again after seeing the corrected figure.
    for (int r = 0; r < l.rowCount(); ++r)
        if (CellNum(l, r, "Trans_QUANTITY") > CellNum(l, r, "QTY_NEEDED")) {
            SetCell(l, r, "Trans_QUANTITY", CellNum(l, r, "QTY_NEEDED"));
            cut = true;
        }
    if (cut) {
        dm_.Op().showMessage(QStringLiteral("入库数量不能多于BOM额定数量！已修改为需要的数量，请再次检查并提交"));
        return Posted::Refused;
    }
    // Asked before the transaction begins, so no row locks are held while the question waits for
    // an answer.
    if (!dm_.Op().confirm(QStringLiteral("入库数量确认正确？，提交后将不能修改！数量正确吗？")))
        return Posted::Refused;
    // The one test for which lines are booked, used in the loops below and handed to PostStockIn,
    // so the component quantities and the stock cover the same lines. A quantity under 0.01 leaves
    // the line unposted.
    auto taken = [&l](int r) {
        return CellText(l, r, "Has_Change_Other") == QLatin1String("N") && CellNum(l, r, "Trans_QUANTITY") >= 0.01;
    };
    const int taskId = TaskId();
    QString failure;
    // Each pass opens a transaction of its own and repeats the whole booking, since a rollback
    // undoes all of the previous pass in the database.
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(c);
        try {
            bool ok = true;
            for (int r = 0; r < l.rowCount() && ok; ++r) {
                if (!taken(r))
                    continue;
                // With 40 needed and 15 received, 25 passes, as 40 is within 40.001. A second
                // posting of 25 would reach 65, match no row, and end the attempt with the item's
                // code in the message.
                const double q = CellNum(l, r, "Trans_QUANTITY");
                // Never beyond what is expected: a second document of the task, or another
                // posting at the same moment, finds the component full.
                if (c.exec(QStringLiteral("UPDATE inv_Split_Detail SET QTY_RECEIVED = COALESCE(QTY_RECEIVED, 0) + ? WHERE id = ? AND "
                                          "COALESCE(QTY_RECEIVED, 0) + ? <= NEED_QTY + ?"),
                           {q, l.value(r, QStringLiteral("SOURCE_LINE_ID")), q, SplitTolerance})
                    == 0) {
                    failure = CellText(l, r, "ITEM_CODE") + QStringLiteral(": 入库数量不能多于BOM额定数量！");
                    ok = false;
                }
                for (const char* f : {"QTY_INV_AFFIRM", "QTY_DEPT_AFFIRM", "QTY_FIN_AFFIRM"})
                    SetCell(l, r, f, q);
            }
            if (ok)
                ok = PostStockIn(dm_, l, failure, taken);
            // The component updates made so far are rolled back along with everything else, so a
            // receipt is booked whole or not at all.
            if (!ok) {
                tx.rollback();
                dm_.Op().showError(failure);
                return Posted::Failed;
            }
            // The marks are set only after PostStockIn, because taken() looks for N: set earlier,
            // they would hide the lines from it.
            for (int r = 0; r < l.rowCount(); ++r)
                if (taken(r)) {
                    const double q = CellNum(l, r, "Trans_QUANTITY");
                    SetCell(l, r, "Line_STATE", QStringLiteral("3"));
                    SetCell(l, r, "QTY_ACCEPT", q);
                    SetCell(l, r, "Qty_LotCanUse", q);
                    SetCell(l, r, "Has_Change_Other", QStringLiteral("Y"));
                }
            SetCell(header(), 0, "CUR_STATE", QStringLiteral("3"));
            // Lines and header are saved inside the same transaction as the stock, so a stored
            // state of 3 cannot exist without its booking.
            ApplyDocLines(dm_, l);
            header().applyUpdates(c, StockDocMain, {QStringLiteral("ID")});
            // Closes the task only when no component is further than 0.001 from its need: 39.9995
            // of 40 counts as complete, 39.9 does not. After a partial receipt the task stays NEW
            // and Make can build another one for the rest.
            c.exec(QStringLiteral("UPDATE inv_Split_Main SET opState = 'DOWN' WHERE id = ? AND opState = 'NEW' AND NOT EXISTS (SELECT 1 "
                                  "FROM inv_Split_Detail d WHERE d.main_id = ? AND ABS(COALESCE(d.QTY_RECEIVED, 0) - d.NEED_QTY) > ?)"),
                   {taskId, taskId, SplitTolerance});
            tx.commit();
            break;
        } catch (const db::DbError& e) {
            tx.rollback();
            // The rollback restores the database but not the cells in memory, so the state and the
            // marks are put back by hand. Otherwise taken() would find no lines on the next pass.
            SetCell(header(), 0, "CUR_STATE", QStringLiteral("NEW"));
            // Lines whose original value was already Y had been booked before and keep their mark.
            for (int r = 0; r < l.rowCount(); ++r)
                if (l.originalValue(r, l.columnIndex(QStringLiteral("Has_Change_Other"))).toString() != QLatin1String("Y"))
                    SetCell(l, r, "Has_Change_Other", QStringLiteral("N"));
            // These are PostgreSQL's codes for a detected deadlock and for a serialization
            // failure; both can succeed when the transaction is run again.
            const bool deadlock = e.nativeCode() == QLatin1String("40P01") || e.nativeCode() == QLatin1String("40001");
            // With three attempts allowed, the first two such errors start a new pass and the
            // third is shown. Any other database error is shown at once.
            if (deadlock && attempt < SplitPostingAttempts)
                continue;
            dm_.Op().showError(e.message());
            return Posted::Failed;
        }
    }
    // Comes after the commit, so the code is reported as stored only when its document is. A
    // reopened stored receipt has no code_ object.
    if (code_)
        code_->Stored();
    dm_.RecountWorkNum(QStringLiteral("INVINSPLT"));
    // The log text reads the header, so it has to be written before Drop.
    dm_.LogOperation(10501, QStringLiteral("产品拆解入库，单号：") + CellText(header(), 0, "OPERATE_DOC_CODE"));
    Drop();
    dm_.Op().showMessage(QStringLiteral("已经处理！"));
    dm_.RecountWorkNum(QStringLiteral("POInInfo"));
    return Posted::Done;
}

// Touches memory only: a receipt already stored as NEW remains and Make will reopen it.
SplitIn::Posted SplitIn::Cancel()
{
    Drop();
    return Posted::Dropped;
}

// Closes a task whatever is still open on it, after the user confirms. Without a valid id the
// question is not even asked.
bool SplitIn::EndTask(int taskId)
{
    if (taskId <= 0 || !dm_.Op().confirm(QStringLiteral("结束后将不能再入库子件，确定要关闭此拆解任务吗？")))
        return false;
    // The condition on NEW makes a second closing change no row, so the method returns false when
    // another client was quicker, and the work count is left alone.
    const bool closed =
        dm_.Data_01().exec(QStringLiteral("UPDATE inv_Split_Main SET opState = 'DOWN' WHERE id = ? AND opState = 'NEW'"), {taskId}) > 0;
    if (closed)
        dm_.RecountWorkNum(QStringLiteral("INVINSPLT"));
    return closed;
}

} // namespace tarn::inventory
