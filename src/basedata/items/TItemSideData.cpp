/*
 * Keeps what belongs to one item beside its master row: inspection characteristics, warehouse
 * operators, picture, colour and export tax rates. SetItem chooses the item and the two Load
 * methods then fill one row set each; the Insert and Choose methods change rows in memory, and
 * shared Post, Delete and PostPending helpers write them. Picture and colour go to the database at
 * once, without a row set. The two export rate methods stand apart, taking the data module and the
 * item as arguments and not using the chosen item.
 */
#include "basedata/items/TItemSideData.h"
#include "basedata/MasterRows.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

const QString InspectionTable = QStringLiteral("inv_items_special_inv");
const QString ItemOperatorTable = QStringLiteral("inv_items_Op");
const QString ImageTable = QStringLiteral("inv_items_Image");

// The captions under which the operator knows the columns of both grids.
const QList<QPair<QString, QString>> SideCaptions = {
    {QStringLiteral("special_CODE"), QStringLiteral("特征值编码")},
    {QStringLiteral("special_NAME"), QStringLiteral("特征值名称")},
    {QStringLiteral("UNIT_NAME"), QStringLiteral("单位")},
    {QStringLiteral("CHECK_LEVEL"), QStringLiteral("检验级别")},
    {QStringLiteral("cur_Stage"), QStringLiteral("检验状态")},
    {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")},
    {QStringLiteral("OpCODE"), QStringLiteral("编码")},
    {QStringLiteral("OpNAME"), QStringLiteral("登陆名称")},
};

// Foreign-currency price lists are those with a currency.
const QString ForeignLists =
    QStringLiteral("SELECT id FROM CONSUMER_PRICE_MAIN WHERE COALESCE(TRIM(Currency), '') <> ''");

} // namespace

const QStringList& TItemSideData::CheckLevels()
{
    // Built once on the first call and then shared, which is why a reference can be returned.
    static const QStringList levels = {QStringLiteral("I"),  QStringLiteral("II"),  QStringLiteral("III"),
                                       QStringLiteral("IV"), QStringLiteral("V"),   QStringLiteral("VI"),
                                       QStringLiteral("VII")};
    return levels;
}

TItemSideData::TItemSideData(TdmUpdata& dm) : dm_(dm) {}

void TItemSideData::SetItem(qint64 itemId)
{
    // Pending rows are settled before the item changes. The results are not needed: a failed write
    // has been reported and its changes dropped by PostPending. The row sets keep the old item's
    // rows until LoadInspection and LoadOperators are called.
    PostPending(inspection_, InspectionTable);
    PostPending(operators_, ItemOperatorTable);
    // 0 stands for no item; the methods that insert rows or handle picture and colour test for it.
    itemId_ = itemId > 0 ? itemId : 0;
}

// --- Inspection characteristics ----------------------------------------------------------

void TItemSideData::LoadInspection()
{
    inspection_.load(dm_.Data_01(),
                     QStringLiteral("SELECT * FROM inv_items_special_inv WHERE Inv_item_id = ? ORDER BY ck_Num, ID"),
                     {itemId_});
    // The highest number is remembered for the next insert. Rows numbered 1, 2 and 5 give 5, so
    // the next row gets 6 and gaps are not filled. An empty number reads as 0.
    lastCkNum_ = 0;
    for (int row = 0; row < inspection_.rowCount(); ++row)
        lastCkNum_ = qMax(lastCkNum_, inspection_.value(row, QStringLiteral("ck_Num")).toInt());
}

int TItemSideData::InsertInspection()
{
    if (itemId_ <= 0)
        return -1;
    // The key comes first, so a failed reservation leaves neither an empty row nor a used number.
    const int key = dm_.GetNextID(InspectionTable, QStringLiteral("id"));
    if (key <= 0)
        return -1;
    const int row = inspection_.appendRow();
    inspection_.setValue(row, IdColumn, key);
    inspection_.setValue(row, QStringLiteral("Inv_item_id"), itemId_);
    inspection_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    inspection_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    // Counted in memory, so several rows inserted before a save still get different numbers.
    inspection_.setValue(row, QStringLiteral("ck_Num"), ++lastCkNum_);
    return row;
}

bool TItemSideData::ChooseCheckSpecial(int row, const QString& code)
{
    if (row < 0 || row >= inspection_.rowCount())
        return false;
    db::Connection& conn = dm_.Data_01();
    // The characteristic is copied into the row, not linked, so the row keeps these values when
    // the master entry changes later. An unknown code returns false with the row untouched.
    db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE "
                                            "FROM BAS_Check_special WHERE CODE = ?"),
                             {code.trimmed()});
    if (!q.next())
        return false;
    inspection_.setValue(row, QStringLiteral("special_CODE"), q.text(QStringLiteral("CODE")));
    inspection_.setValue(row, QStringLiteral("SAMPLE_TYPE"), q.value(QStringLiteral("TYPE")));
    inspection_.setValue(row, QStringLiteral("special_NAME"), q.text(QStringLiteral("NAME")));
    for (const char* column : {"UNIT_NAME", "STD_VALUE", "LEFT_VALUE", "RIGHT_VALUE"})
        inspection_.setValue(row, QLatin1String(column), q.value(QLatin1String(column)));
    // The check level comes from the item and not from the characteristic. The item is taken from
    // the row itself, which stays right even if another item has been chosen since. An item that
    // is not found leaves the level null.
    const QVariant level =
        conn.scalar(QStringLiteral("SELECT CHECK_LEVEL FROM inv_items WHERE ID = ?"), {inspection_.value(row, QStringLiteral("Inv_item_id"))});
    inspection_.setValue(row, QStringLiteral("CHECK_LEVEL"), level.isValid() ? level : QVariant());
    return true;
}

bool TItemSideData::PostInspection(int row)
{
    // A row without changes gets no new audit values, and Post then has nothing to write for it.
    if (IsPending(inspection_, row))
        StampRow(dm_, inspection_, row);
    return Post(inspection_, InspectionTable, row);
}

bool TItemSideData::DeleteInspection(int row)
{
    return Delete(inspection_, InspectionTable, row);
}

bool TItemSideData::PostPendingInspection()
{
    return PostPending(inspection_, InspectionTable);
}

QString TItemSideData::CheckSpecialLookupSql()
{
    // The CODE of the chosen line is what ChooseCheckSpecial expects.
    return QStringLiteral("SELECT CODE, NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE FROM BAS_Check_special");
}

// --- Warehouse operators -------------------------------------------------------------------

void TItemSideData::LoadOperators()
{
    operators_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_items_Op WHERE item_ID = ? ORDER BY ID"),
                    {itemId_});
}

int TItemSideData::InsertOperator()
{
    if (itemId_ <= 0)
        return -1;
    const int key = dm_.GetNextID(ItemOperatorTable, QStringLiteral("id"));
    if (key <= 0)
        return -1;
    const int row = operators_.appendRow();
    operators_.setValue(row, IdColumn, key);
    operators_.setValue(row, QStringLiteral("item_ID"), itemId_);
    operators_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    operators_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    return row;
}

QString TItemSideData::OperatorLookupSql()
{
    // ChooseOperator appends a further AND condition to this text, so it has to end in its WHERE
    // clause; an ORDER BY here would break that query.
    return QStringLiteral("SELECT ID, CODE, NAME FROM Detail WHERE BUSINESS_TYPE = '6'");
}

bool TItemSideData::ChooseOperator(int row, qint64 detailId)
{
    if (row < 0 || row >= operators_.rowCount())
        return false;
    // Looking the id up through the same statement as the list means that only an entry the list
    // offers can be chosen.
    db::Query q = dm_.Data_01().query(OperatorLookupSql() + QStringLiteral(" AND ID = ?"), {detailId});
    if (!q.next())
        return false;
    operators_.setValue(row, QStringLiteral("Op_id"), q.value(QStringLiteral("ID")));
    operators_.setValue(row, QStringLiteral("OpCODE"), q.text(QStringLiteral("CODE")));
    operators_.setValue(row, QStringLiteral("OpNAME"), q.text(QStringLiteral("NAME")));
    // The change is stamped here because PostOperator, unlike PostInspection, writes the row
    // without stamping it.
    operators_.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    operators_.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    operators_.setValue(row, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
    return true;
}

bool TItemSideData::PostOperator(int row)
{
    return Post(operators_, ItemOperatorTable, row);
}

bool TItemSideData::DeleteOperator(int row)
{
    return Delete(operators_, ItemOperatorTable, row);
}

// --- Saving rows --------------------------------------------------------------------------

bool TItemSideData::Post(db::DataSet& rows, const QString& table, int row)
{
    // The row only decides whether there is anything to do. The size check and the write take the
    // whole set, so other pending rows are saved along with it.
    if (!IsPending(rows, row))
        return true;
    if (!CheckFieldSizes(dm_, table, rows, CaptionsOf(SideCaptions)))
        return false;
    QString error;
    if (ApplyAtOnce(dm_, rows, table, {IdColumn}, {}, {}, &error) == SaveResult::Saved)
        return true;
    // The changes stay pending after a failure, so the operator can correct the row and post
    // again. Delete and PostPending drop them instead.
    ShowWriteFailed(dm_, table, error);
    return false;
}

bool TItemSideData::Delete(db::DataSet& rows, const QString& table, int row)
{
    if (row < 0 || row >= rows.rowCount())
        return false;
    // Other pending changes are written with the deletion, or not at all.
    rows.deleteRow(row);
    QString error;
    if (ApplyAtOnce(dm_, rows, table, {IdColumn}, {}, {}, &error) == SaveResult::Saved)
        return true;
    ShowWriteFailed(dm_, table, error);
    // Brings the deleted row back, as the database still has it. Other unsaved edits in the set
    // are lost with it.
    rows.cancelUpdates();
    return false;
}

bool TItemSideData::PostPending(db::DataSet& rows, const QString& table)
{
    if (!rows.hasChanges())
        return true;
    // One pending row is enough to start the write, since Post applies the whole set.
    const bool saved = Post(rows, table, PendingRow(rows));
    if (!saved)
        rows.cancelUpdates(); // told why; the rows of the item left are read again when it comes back
    return saved;
}

// --- Picture and colour --------------------------------------------------------------------

bool TItemSideData::ImportPicture(TPictureHolder& picture)
{
    if (itemId_ <= 0)
        return false;
    const std::optional<QString> file =
        dm_.Op().askFile(QStringLiteral("导入图象"), QStringLiteral(".jpg文件 (*.jpg)"), false);
    // A cancelled dialog and an empty name both end without a message, as nothing was chosen.
    if (!file || file->isEmpty())
        return false;
    return dm_.SaveImageBlob(ImageTable, QStringLiteral("ItemImage"), *file, int(itemId_), picture);
}

bool TItemSideData::LoadPicture(TPictureHolder& picture)
{
    if (itemId_ <= 0) {
        // Without an item the holder is emptied, or the picture of the previous item would stay in
        // view.
        picture.Clear();
        return false;
    }
    return dm_.LoadImageBlob(ImageTable, QStringLiteral("ItemImage"), picture, int(itemId_));
}

void TItemSideData::DeletePicture(TPictureHolder& picture)
{
    if (itemId_ > 0)
        dm_.DeleteImage(ImageTable, int(itemId_), picture);
}

int TItemSideData::ItemColor()
{
    if (itemId_ <= 0)
        return 0;
    // No item, an item that is not found and an empty column all give 0, so the caller cannot tell
    // them from a stored 0.
    return dm_.Data_01().scalar(QStringLiteral("SELECT itemColor FROM inv_items WHERE ID = ?"), {itemId_}).toInt();
}

bool TItemSideData::SetItemColor(int color)
{
    if (itemId_ <= 0)
        return false;
    // Written straight to inv_items, so a row set that has already loaded this item keeps the old
    // colour until it is read again.
    return dm_.Data_01().exec(QStringLiteral("UPDATE inv_items SET itemColor = ? WHERE ID = ?"), {color, itemId_}) > 0;
}

// --- Export tax rates ------------------------------------------------------------------------

int TItemSideData::ExportRatesEdited(TdmUpdata& dm, qint64 itemId, double rate, double refundRate)
{
    // Takes the rates as edited and passes them on to the item's lines in foreign-currency lists,
    // leaving lists without a currency alone. A currency of blanks counts as none. The result is
    // the number of lines changed.
    return dm.Data_01().exec(QStringLiteral("UPDATE CONSUMER_PRICE_DETAIL SET Export_TaxRate = ?, "
                                            "Export_TaxRate_Handback = ? WHERE INV_ITEM_ID = ? AND MAIN_ID IN (")
                                 + ForeignLists + QLatin1Char(')'),
                             {rate, refundRate, itemId});
}

int TItemSideData::UpdateExportRatesAllLists(TdmUpdata& dm, qint64 itemId)
{
    db::Connection& conn = dm.Data_01();
    // Unlike ExportRatesEdited, this reads the rates stored with the item, so an edit has to be
    // saved first, and it reaches the price lists of every currency. An empty rate is written as
    // 0.
    db::Query q = conn.query(
        QStringLiteral("SELECT COALESCE(Export_TaxRate, 0) AS r, COALESCE(Export_TaxRate_Handback, 0) AS h "
                       "FROM inv_items WHERE ID = ?"),
        {itemId});
    if (!q.next())
        return -1;
    return conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_DETAIL SET Export_TaxRate = ?, Export_TaxRate_Handback = ? "
                                    "WHERE INV_ITEM_ID = ?"),
                     {q.value(QStringLiteral("r")).toDouble(), q.value(QStringLiteral("h")).toDouble(), itemId});
}

} // namespace tarn::basedata
