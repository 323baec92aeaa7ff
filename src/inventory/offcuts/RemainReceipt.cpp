/*
 * Prepares, edits and posts the one stock-in document for material left over from a work order.
 * Make turns the open rows of an order into a stored 'NEW' document held in header_ and lines_;
 * SetLocation changes a line in memory, and Post writes the lines together with the stock, the
 * accepted quantities and the new state. Cancel also goes through Post, while EndOrder closes an
 * order's rows without a document. An empty header_ means that no document is held, so paths that
 * end a document call Forget.
 */
#include "inventory/offcuts/RemainReceipt.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

namespace {

// The result is put into SQL as a column name, so only three fixed names can come out: a match
// returns the constant, not the caller's text, and anything else falls back to WIP_CODE. For
// example, "inv_item_name" gives INV_ITEM_NAME.
QString RemainSearchField(const QString& field)
{
    for (const char* f : {"INV_ITEN_CODE", "INV_ITEM_NAME"})
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f);
    return QStringLiteral("WIP_CODE");
}

} // namespace

RemainReceipt::RemainReceipt(TdmUpdata& dm) : dm_(dm)
{
    // This reads from the database, so the connection must be usable when the object is
    // constructed.
    Forget();
}

void RemainReceipt::ShowMsg(const char* section, const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void RemainReceipt::Forget()
{
    db::Connection& c = dm_.Data_01();
    // The false condition fetches no rows but brings the table's columns, which Make needs when it
    // appends rows and sets cells.
    header_.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
    lines_.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
}

int RemainReceipt::DocId() const
{
    return HasDocument() ? header_.value(0, QStringLiteral("ID")).toInt() : 0;
}

// Answers from memory for the one document held. ID comes first and once, then those requested
// fields that the header has; unknown fields are left out. A key other than DocId() gives a set
// with columns but no row.
db::DataSet RemainReceipt::documentRows(const QVariantList& keys, const QStringList& fields)
{
    db::DataSet rows;
    QStringList columns{QStringLiteral("ID")};
    for (const QString& field : fields)
        if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 && header_.columnIndex(field) >= 0)
            columns << field;
    rows.setColumns(columns);
    if (HasDocument() && keys.contains(QVariant(DocId()))) {
        const int r = rows.appendRow();
        for (const QString& field : columns)
            rows.setValue(r, field, header_.value(0, field));
    }
    return rows;
}

// Make keeps the order's id in SOURCE_HEADER_ID, so Post still finds the order's rows after the
// document was loaded again from the database.
int RemainReceipt::WipId() const
{
    return HasDocument() ? header_.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt() : 0;
}

QString RemainReceipt::OrderSelect(const QString& field, const QString& text, QVariantList& values) const
{
    const QString column = RemainSearchField(field);
    // w.ID as second sort key keeps the numbering stable when several orders share a name or code.
    // The filter added below joins the same WHERE, which SQL applies before ROW_NUMBER, so the
    // orders found are numbered 1, 2, 3 without gaps.
    QString sql = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY w.%1, w.ID) AS rn, w.* FROM WIP_Main w WHERE w.ID IN "
                                 "(SELECT WIP_ID FROM WIP_Remaining_Items_ALL WHERE CLOSEFLAG = 'N')")
                      .arg(column);
    values.clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return sql;
    const QString contains = dm_.Data_01().dialect().textPosition(QStringLiteral("w.") + column, QStringLiteral("?"));
    bool number = false;
    const int id = t.toInt(&number);
    // A whole number is tried both ways: "120" finds the order with ID 120 and also codes such as
    // "A1205". Digits too large for an int go to the text branch. The values must be added in the
    // order of the placeholders.
    if (number) {
        sql += QStringLiteral(" AND (w.ID = ? OR %1 > 0)").arg(contains);
        values << id << t;
    } else {
        sql += QStringLiteral(" AND %1 > 0").arg(contains);
        values << t;
    }
    return sql;
}

db::DataSet RemainReceipt::Orders(const QString& field, const QString& text) const
{
    QVariantList values;
    const QString sql = OrderSelect(field, text, values);
    db::DataSet d;
    d.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY rn"), values);
    return d;
}

db::DataSet RemainReceipt::Items(int wipId) const
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM WIP_Remaining_Items_ALL WHERE WIP_ID = ? ORDER BY INV_ITEM_CODE, id"), {wipId});
    return d;
}

int RemainReceipt::OpenDocId() const
{
    // MIN over no matching row gives NULL, and toInt turns that into the 0 that stands for no open
    // document.
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT MIN(ID) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIPRM' AND "
                               "Transaction_type = 'I' AND CUR_STATE = 'NEW'"))
        .toInt();
}

bool RemainReceipt::Load(int docId)
{
    db::Connection& c = dm_.Data_01();
    header_.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE ID = ? AND CUR_STATE = 'NEW'"), {docId});
    lines_.load(c, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ? ORDER BY id"), {docId});
    // The lines are read by doc_ID alone, whatever the header's state. If the header is no longer
    // 'NEW' or is gone, Forget drops them too, so header_ and lines_ stay in agreement.
    if (!HasDocument())
        Forget();
    return HasDocument();
}

// Checks and reads first, then builds header and lines in memory, and stores both only at the end.
// After Held, the loaded document may belong to another order than wipId.
RemainReceipt::Made RemainReceipt::Make(int wipId)
{
    if (wipId <= 0) {
        ShowMsg(Section, "MSG04");
        return Made::Refused;
    }
    // This finds an open document early, before any id or code is taken. Another client can still
    // get in between here and the insert; the unique violation caught below covers that case.
    if (const int open = OpenDocId(); open > 0) {
        ShowMsg(Section, "MSG05");
        Load(open);
        return Made::Held;
    }
    db::Connection& c = dm_.Data_01();
    db::DataSet order;
    order.load(c, QStringLiteral("SELECT ID, WIP_CODE FROM WIP_Main WHERE ID = ?"), {wipId});
    if (order.rowCount() == 0) {
        ShowMsg(Section, "MSG04");
        return Made::Refused;
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    db::DataSet rows;
    // The LEFT JOIN keeps a remaining row whose item has no inv_items record; its MAP_NO and
    // ITEM_BaoZhiQi are then null.
    rows.load(c,
              QStringLiteral("SELECT r.*, i.ITEM_BaoZhiQi, i.MAP_NO FROM WIP_Remaining_Items_ALL r LEFT JOIN inv_items i ON i.ID = "
                             "r.INV_ITEM_ID WHERE r.WIP_ID = ? AND r.CLOSEFLAG = 'N' ORDER BY r.INV_ITEM_CODE, r.id"),
              {wipId});
    Forget();
    const QDateTime day(dm_.Today().date(), QTime(0, 0));
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    // A refusal below stores no document and gives the code back.
    TakenDocCode code(dm_, 62, StockDocMain);
    if (!code.ok())
        return Made::Refused;
    code.OwnKey(docId);
    const int h = header_.appendRow();
    SetCell(header_, h, "ID", docId);
    SetCell(header_, h, "INV_DOC_CODE", code.code());
    SetCell(header_, h, "DOC_CREATED_DATE", day);
    SetCell(header_, h, "CREATION_DATE", day);
    SetCell(header_, h, "Transaction_type", QStringLiteral("I"));
    SetCell(header_, h, "OPERATE_TYPE", QStringLiteral("WIPRM"));
    SetCell(header_, h, "SOURCE_HEADER_ID", wipId);
    SetCell(header_, h, "OPERATE_DOC_NAME", dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG06")));
    SetCell(header_, h, "OPERATE_DOC_CODE", order.value(0, QStringLiteral("WIP_CODE")));
    SetCell(header_, h, "CUR_STATE", QStringLiteral("NEW"));
    SetCell(header_, h, "CREATED_BY", gp.GetUserID());

    QString refused;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QString names;
        // With either setting on, a row whose item this operator may not handle is skipped and
        // stays open, while the others still go into the document. The names are collected and
        // shown once after the loop.
        if ((gp.GetSys711095() || gp.GetSys711085()) && !dm_.CheckItemOperator(CellText(rows, r, "INV_ITEM_CODE"), names)) {
            refused += names + QLatin1Char(',');
            continue;
        }
        // With STD_QTY 10 and ACCEPT_QTY 4, 6 is still due. A row that is open with nothing due
        // gets no line.
        const double due = CellNum(rows, r, "STD_QTY") - CellNum(rows, r, "ACCEPT_QTY");
        if (!(due > 0))
            continue;
        const int row = lines_.appendRow();
        db::DataSet& l = lines_;
        const int lineId = dm_.GetNextID(StockDocDetail, QStringLiteral("id"));
        const int itemId = rows.value(r, QStringLiteral("INV_ITEM_ID")).toInt();
        SetCell(l, row, "id", lineId);
        SetCell(l, row, "doc_ID", docId);
        SetCell(l, row, "SOURCE_LINE_ID", wipId);
        SetCell(l, row, "ITEM_ID", itemId);
        SetCell(l, row, "ITEM_CODE", rows.value(r, QStringLiteral("INV_ITEM_CODE")));
        SetCell(l, row, "ITEM_NAME", rows.value(r, QStringLiteral("INV_ITEM_NAME")));
        SetCell(l, row, "MAP_NO", rows.value(r, QStringLiteral("MAP_NO")));
        SetCell(l, row, "UNIT_OF_ISSUE", rows.value(r, QStringLiteral("UNIT_CODE")));
        SetCell(l, row, "SOURCE_LINE_QTY", rows.value(r, QStringLiteral("STD_QTY")));
        for (const char* f : {"QTY_NEEDED", "Trans_QUANTITY", "Qty_LotCanUse"})
            SetCell(l, row, f, due);
        SetCell(l, row, "Has_Change_Other", QStringLiteral("N"));
        SetCell(l, row, "ItemClass", QStringLiteral("1"));
        SetCell(l, row, "locLotCode", QString::number(lineId));
        QString location;
        double held = 0;
        dm_.SuggestLocations(itemId, CellText(rows, r, "INV_ITEM_CODE"), location, held);
        if (!location.isEmpty()) {
            SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", location);
            SetCell(l, row, "Trans_Location_QUANTITY", held);
        }
        SetCell(l, row, "CREATION_DATE", day);
        SetCell(l, row, "CREATED_BY", gp.GetUserID());
        SetCell(l, row, "opState", QStringLiteral("Y"));
        if (gp.GetSys711065On()) {
            // A value of 30 sets the expiry 30 days after today; a fraction is cut off, so 30.9
            // also adds 30. Zero or less uses the general number of days from the 711065 setting.
            const double keep = CellNum(rows, r, "ITEM_BaoZhiQi");
            SetCell(l, row, "DateCanbeUsedTo", day.addDays(keep > 0 ? qint64(keep) : gp.GetSys711065Value()));
        }
    }
    if (!refused.isEmpty())
        dm_.Op().showMessage(QStringLiteral("含有物料需其他人员处理：") + refused);
    // Reached when all rows are closed, fully accepted or left to other operators. The header
    // exists only in memory so far, so Forget is enough to drop it.
    if (lines_.rowCount() == 0) {
        Forget();
        return Made::Refused;
    }
    try {
        // Header and lines are committed together, so another client cannot load a header that
        // still lacks its lines.
        db::Transaction tx(c);
        header_.applyUpdates(c, StockDocMain, {QStringLiteral("ID")});
        ApplyDocLines(dm_, lines_);
        tx.commit();
    } catch (const db::DbError& e) {
        Forget();
        // Only a unique violation is taken as another document being open. Any other database
        // error goes on to the caller, with the unsaved document already forgotten.
        if (!e.isUniqueViolation())
            throw;
        // Another client prepared its document a moment earlier.
        ShowMsg(Section, "MSG05");
        Load(OpenDocId());
        return Made::Held;
    }
    code.Stored();
    // Read back as stored: the page edits the stored lines from here on.
    Load(docId);
    ShowMsg("frmInv_In_Po", "MSG08");
    return Made::Made;
}

db::DataSet RemainReceipt::LocationChoices(int row)
{
    return LocationChoicesFor(dm_, lines_.value(row, QStringLiteral("ITEM_ID")).toInt(), CellText(lines_, row, "ITEM_CODE"));
}

// Changes the line in memory only; Post writes it. False means that the location cell is now
// empty, either as asked or because the location was refused.
bool RemainReceipt::SetLocation(int row, const QString& location)
{
    db::DataSet& l = lines_;
    if (location.trimmed().isEmpty()) {
        SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
        return false;
    }
    const double held = dm_.Data_01()
                            .scalar(QStringLiteral("SELECT COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) FROM "
                                                   "inv_warehouse_LOCATION WHERE CODE = ?"),
                                    {location.trimmed()})
                            .toDouble();
    // Anything below 0.00001 counts as empty, so a rounding remainder of 0.000001 does not block a
    // location. One holding 3 is refused unless GetSys711001 is on.
    if (held >= 0.00001) {
        if (!dm_.GlobalParams().GetSys711001()) {
            ShowMsg("frmInv_In_Po", "MSG20");
            SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
            return false;
        }
        SetCell(l, row, "Trans_Location_QUANTITY", held);
    }
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", location.trimmed());
    SetCell(l, row, "locLotCode", l.value(row, QStringLiteral("id")).toString());
    return true;
}

RemainReceipt::Posted RemainReceipt::Post()
{
    if (!HasDocument()) {
        ShowMsg(Section, "MSG08");
        return Posted::Refused;
    }
    db::Connection& c = dm_.Data_01();
    // Copied out of header_ first, because the Load and Forget calls below replace its rows.
    const int docId = DocId(), wipId = WipId();
    const QString docCode = CellText(header_, 0, "OPERATE_DOC_CODE");
    int headerRow = 0;
    const int valid = dm_.ValidateStockDoc(header_, headerRow, lines_);
    // The order's rows are not touched here: they stay open with their accepted quantities, so
    // Make can prepare them again.
    if (valid == -2) {
        // Nothing to take in: the document goes.
        db::Transaction tx(c);
        c.exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {docId});
        c.exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID = ? AND CUR_STATE = 'NEW'"), {docId});
        tx.commit();
        Forget();
        return Posted::Dropped;
    }
    // Any other result but 0 leaves the document loaded, so the operator can correct it and post
    // again.
    if (valid != 0)
        return Posted::Refused;
    db::DataSet& l = lines_;
    // One test picks the lines for the accepted quantities, the stock posting and the final
    // marking, so the three steps cover the same lines. A line with quantity 0 is passed over and
    // keeps its 'N'.
    auto taken = [&l](int r) { return CellText(l, r, "Has_Change_Other") == QLatin1String("N") && CellNum(l, r, "Trans_QUANTITY") > 0; };
    db::Transaction tx(c);
    try {
        // Only from 'NEW': a second posting of the same document finds it posted.
        if (c.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                   {docId})
            != 1) {
            // The update matched no 'NEW' header, so Load finds none either and leaves this object
            // without a document.
            tx.rollback();
            Load(docId);
            ShowMsg(Section, "MSG08");
            return Posted::Refused;
        }
        for (int r = 0; r < l.rowCount(); ++r) {
            if (!taken(r))
                continue;
            const double q = CellNum(l, r, "Trans_QUANTITY");
            // q is bound twice because in standard SQL the CASE still sees ACCEPT_QTY as it was
            // before the update. With STD_QTY 10 and 4 accepted, q = 6 reaches 10 and closes the
            // row; q = 5 gives 9 and leaves CLOSEFLAG as it was.
            c.exec(QStringLiteral("UPDATE WIP_Remaining_Items_ALL SET ACCEPT_QTY = COALESCE(ACCEPT_QTY, 0) + ?, CLOSEFLAG = CASE "
                                  "WHEN STD_QTY <= COALESCE(ACCEPT_QTY, 0) + ? THEN 'Y' ELSE CLOSEFLAG END WHERE WIP_ID = ? AND "
                                  "INV_ITEM_ID = ?"),
                   {q, q, wipId, l.value(r, QStringLiteral("ITEM_ID"))});
        }
        QString failure;
        if (!PostStockIn(dm_, l, failure, taken)) {
            // The rollback also undoes the state change and the accepted quantities above, so the
            // stored document is 'NEW' again and Load brings it back.
            tx.rollback();
            Load(docId);
            dm_.Op().showError(failure);
            return Posted::Failed;
        }
        // Marked only after PostStockIn: 'Y' makes taken() false, so marking earlier would leave
        // that call no lines to post.
        for (int r = 0; r < l.rowCount(); ++r)
            if (taken(r))
                SetCell(l, r, "Has_Change_Other", QStringLiteral("Y"));
        ApplyDocLines(dm_, l);
        tx.commit();
    } catch (const db::DbError& e) {
        tx.rollback();
        Load(docId);
        dm_.Op().showError(e.message());
        return Posted::Failed;
    }
    // Logged and recounted only after the commit, so a posting that was rolled back leaves no log
    // entry.
    dm_.LogOperation(10501, dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG06")) + docCode);
    dm_.RecountWorkNum(QStringLiteral("INVINWIPRM"));
    Forget();
    return Posted::Done;
}

// Only zeroes the quantities in memory; the stored document is deleted by Post, in its branch for
// nothing to take in. Without a document the loop does nothing and Post refuses with MSG08.
RemainReceipt::Posted RemainReceipt::Cancel()
{
    for (int r = 0; r < lines_.rowCount(); ++r)
        SetCell(lines_, r, "Trans_QUANTITY", 0);
    return Post();
}

// Closes rows even when something is still due, for example 4 accepted of 10, and leaves
// ACCEPT_QTY as it is. The order then has no open row, so OrderSelect no longer lists it and Make
// finds nothing to prepare. False means that no order was given or the question was declined.
bool RemainReceipt::EndOrder(int wipId)
{
    if (wipId <= 0) {
        ShowMsg(Section, "MSG04");
        return false;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG007"))))
        return false;
    dm_.Data_01().exec(QStringLiteral("UPDATE WIP_Remaining_Items_ALL SET CLOSEFLAG = 'Y' WHERE WIP_ID = ?"), {wipId});
    dm_.RecountWorkNum(QStringLiteral("INVINWIPRM"));
    return true;
}

} // namespace tarn::inventory
