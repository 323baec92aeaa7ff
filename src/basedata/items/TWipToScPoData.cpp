/*
 * Holds three lists of items, one per supply kind, and moves an item between them by rewriting its
 * ITEM_SOURCE_TYPE in the database. Switch asks the operator, stores the new kind, then reads the
 * source and target lists again and sets their current rows through Locate. Lists are never edited
 * in place: Load replaces the rows, so pointers into them do not survive it. LoadAll has to run
 * before Switch or Find has anything to work on.
 */
#include "basedata/items/TWipToScPoData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"

namespace tarn::basedata {

// The rights loaded for this form's opening are its own; another form opened later loads others.
TWipToScPoData::TWipToScPoData(TdmUpdata& dm) : dm_(dm), canEdit_(dm.GlobalParams().GetCanEdit()) {}

QString TWipToScPoData::SourceType(Kind kind)
{
    switch (kind) {
    case Make:
        return QStringLiteral("WIP");
    case Sub:
        return QStringLiteral("SC");
    case Buy:
        break;
    }
    return QStringLiteral("PO");
}

void TWipToScPoData::Load(Kind kind)
{
    // Only the column is put in upper case, as SourceType already returns capitals.
    QString sql = QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION FROM inv_items WHERE UPPER(ITEM_SOURCE_TYPE) = ?");
    if (kind == Buy || (kind == Sub && scAll_))
        sql += QStringLiteral(" AND WipToScPo = 'Y'");
    sql += QStringLiteral(" ORDER BY CODE");
    List& list = lists_[kind];
    list.rows.clear();
    db::Query q = dm_.Data_01().query(sql, {SourceType(kind)});
    while (q.next())
        list.rows.push_back({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("CODE")).trimmed(),
                             q.text(QStringLiteral("NAME")).trimmed(), q.text(QStringLiteral("SPECIFICATION")).trimmed()});
    list.current = list.rows.isEmpty() ? -1 : 0;
}

void TWipToScPoData::LoadAll()
{
    for (Kind kind : {Make, Sub, Buy})
        Load(kind);
}

void TWipToScPoData::SetScAll(bool ticked)
{
    scAll_ = ticked;
    // Only the subcontract list depends on the flag, so the other two keep their rows and
    // position.
    Load(Sub);
}

void TWipToScPoData::SetCurrent(Kind kind, int row)
{
    List& list = lists_[kind];
    // In a list of five rows, row 7 or -1 becomes row 0; an empty list gets -1.
    list.current = row >= 0 && row < list.rows.size() ? row : (list.rows.isEmpty() ? -1 : 0);
}

// The last branch stands for purchase to subcontract, but equal kinds would land there too; Switch
// turns those away before asking.
QString TWipToScPoData::Question(Kind from, Kind to, const QString& code)
{
    QString tail;
    if (from == Make && to == Sub)
        tail = QStringLiteral(" 的自制件转为外协？（已经建立外协供应商并设置了物料分配比例）");
    else if (from == Make && to == Buy)
        tail = QStringLiteral(" 的自制件转为采购吗？（已经建立供应商并设置了物料分配比例）");
    else if (from == Sub && to == Make)
        tail = QStringLiteral(" 的外协件转为自制吗？");
    else if (from == Sub && to == Buy)
        tail = QStringLiteral(" 的外协件转为采购吗？");
    else if (from == Buy && to == Make)
        tail = QStringLiteral(" 的采购件转为自制吗？（请在BOM中检查并设置工艺路线）");
    else
        tail = QStringLiteral(" 的采购件转为外协吗？（请在BOM中检查该物料的下级物料并设置供应信息）");
    return QStringLiteral("确定要把编码为；") + code + tail;
}

// A positive id decides alone and the code is ignored; otherwise the code must match exactly,
// letter case included. Without a match the current row stays where it was.
bool TWipToScPoData::Locate(Kind kind, int id, const QString& code)
{
    List& list = lists_[kind];
    for (int r = 0; r < list.rows.size(); ++r)
        if ((id > 0 && list.rows[r].id == id) || (id <= 0 && list.rows[r].code == code)) {
            list.current = r;
            return true;
        }
    return false;
}

bool TWipToScPoData::Switch(Kind from, Kind to)
{
    if (from == to)
        return false;
    if (!canEdit_) {
        dm_.Op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")), TdmUpdata::ProgramTitle());
        return false;
    }
    const List& source = lists_[from];
    const Item* item = source.currentItem();
    // Copied, because Load below clears the rows that item points into. Without a current row the
    // id stays 0 and nothing is written, whatever the answer.
    const Item switched = item ? *item : Item{};
    if (!dm_.Op().confirm(Question(from, to, switched.code), TdmUpdata::ProgramTitle()) || switched.id <= 0)
        return false;
    // The row after the switched one (itself when it is the last).
    const int next = source.current + 1 < source.rows.size() ? source.rows[source.current + 1].id : switched.id;
    try {
        // Setting WipToScPo is what lets the item show up in the lists that Load restricts to 'Y'.
        dm_.Data_01().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = ?, WipToScPo = 'Y' WHERE ID = ?"),
                           {SourceType(to), switched.id});
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // The switch is stored; a list that cannot be read again is shown as an error, not thrown
    // out of the form's button.
    try {
        Load(from);
        Load(to);
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return true;
    }
    Locate(to, 0, switched.code);
    // If the switched item was the last row, next is its own id, which the source list no longer
    // holds; Locate then fails and the first row set by Load stays current.
    if (next > 0)
        Locate(from, next, QString());
    return true;
}

bool TWipToScPoData::Find(const QString& code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) {
        dm_.Op().showMessage(QStringLiteral("请输入要转换的物料编码"), TdmUpdata::ProgramTitle());
        return false;
    }
    for (Kind kind : {Make, Sub, Buy}) {
        if (Locate(kind, 0, wanted))
            return true;
        // The purchase list is left out, so a search that finds nothing leaves its current row
        // alone.
        if (kind != Buy)
            SetCurrent(kind, 0);
    }
    return false;
}

} // namespace tarn::basedata
