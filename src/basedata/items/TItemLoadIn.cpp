#include "basedata/items/TItemLoadIn.h"
#include "basedata/SharedNames.h"
#include "basedata/imports/SheetColumns.h"
#include "basedata/items/TItemMasterData.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

TItemLoadIn::TItemLoadIn(TdmUpdata& dm, TItemMasterData& master) : dm_(dm), master_(master) {}

bool TItemLoadIn::MayOpen(TdmUpdata& dm, TItemMasterData& master, int category)
{
    const auto refuse = [&dm](const QString& text) {
        dm.Op().showMessage(text, TdmUpdata::ProgramTitle());
        return false;
    };
    if (master.Inserting())
        return refuse(QStringLiteral("导入数据前，请保留新增加的物料！（若只是导入，请不要先点“+”）"));
    if (category <= 0)
        return refuse(master.Msg(QStringLiteral("MSG13")));
    if (master.HasChildren(category) || master.Level(category) < 2)
        return refuse(QStringLiteral("请先建立物料类别（大类、小类），然后再选择一个具体的物料类别，导入该类别的物料"));
    if (!dm.GlobalParams().GetSys103035() && !dm.Op().confirm(master.Msg(QStringLiteral("MSG15")), TdmUpdata::ProgramTitle()))
        return false;
    return true;
}

std::vector<TItemImportRow> TItemLoadIn::ReadRows(const sheet::Sheet& sheet, int lastRow)
{
    std::vector<TItemImportRow> rows;
    for (int r = 2; r <= lastRow; ++r) {
        TItemImportRow row;
        row.sheetRow = r;
        for (int c = A; c <= G; ++c)
            row.cells[size_t(c)] = sheet.text(r - 1, c);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString TItemLoadIn::SourceType(const QString& cell, const QString& formType)
{
    const QString type = cell.trimmed().toUpper();
    if (type == QLatin1String("WIP") || type == QLatin1String("PO") || type == QLatin1String("SC"))
        return type;
    const QString fallback = formType.trimmed();
    return fallback.isEmpty() ? QStringLiteral("PO") : fallback;
}

QString TItemLoadIn::SellFlag(const QString& cell)
{
    const QString flag = cell.trimmed().toUpper();
    const bool yes = flag == QLatin1String("Y") || flag == QLatin1String("YES") || flag == QStringLiteral("是");
    return yes ? QStringLiteral("Y") : QStringLiteral("N");
}

bool TItemLoadIn::Check(const std::vector<TItemImportRow>& rows)
{
    const auto refuse = [this](const QString& text) {
        dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
        return false;
    };
    const auto msg = [this](const char* key) { return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key)); };
    for (const TItemImportRow& row : rows) {
        const auto& cell = row.cells;
        if (cell[C].trimmed().isEmpty())
            return refuse(QStringLiteral("规格型号不能为空!"));
        if (cell[B].trimmed().isEmpty())
            return refuse(QStringLiteral("名称不能为空"));
        if (HasQuote(cell[B]))
            return refuse(msg("MSG07"));
        if (HasQuote(cell[D]))
            return refuse(msg("MSG08"));
        if (HasQuote(cell[C]))
            return refuse(msg("MSG09"));
        if (HasQuote(cell[E]))
            return refuse(msg("MSG10"));
    }
    return true;
}

QString TItemLoadIn::ExistingCode(const QString& column, const QString& value)
{
    // column is one of two fixed names, never outside input
    const QString sql = QStringLiteral("SELECT CODE FROM inv_items WHERE %1 = ? LIMIT 1").arg(column);
    const QVariant code = dm_.Data_01().scalar(sql, {value});
    return code.isNull() ? QString() : code.toString();
}

int TItemLoadIn::Import(const sheet::Sheet& sheet, int lastRow, const QString& formType, const QString& unit)
{
    written_.clear();
    if (lastRow < 2) {
        dm_.Op().showMessage(QStringLiteral("导入的行数不正确，不能导入！"), TdmUpdata::ProgramTitle());
        return -1;
    }
    const std::vector<TItemImportRow> rows = ReadRows(sheet, lastRow);
    if (!Check(rows))
        return -1;
    int made = -1;
    try {
        db::Transaction tx(dm_.Data_01());
        made = AddRows(rows, formType, unit);
        if (made >= 0)
            tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showMessage(e.message(), TdmUpdata::ProgramTitle());
        made = -1;
    }
    if (made < 0) {
        written_.clear();
        master_.SelectCategory(master_.CurrentCategory()); // the rows of the failed run are gone
    }
    return made;
}

int TItemLoadIn::AddRows(const std::vector<TItemImportRow>& rows, const QString& formType, const QString& unit)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    db::DataSet& items = master_.rows();
    // One reservation for the whole sheet; the keys of rows passed over stay unused.
    int nextId = ReserveKeyBlock(dm_.Data_01(), QStringLiteral("inv_items"), QStringLiteral("id"), int(rows.size()));
    const int lastId = nextId > 0 ? nextId + int(rows.size()) - 1 : 0;
    int made = 0;
    for (const TItemImportRow& row : rows) {
        const auto& cell = row.cells;
        const int sheetRow = row.sheetRow - 1;
        const bool hasCode = !cell[A].trimmed().isEmpty();
        if (hasCode && !ExistingCode(QStringLiteral("CODE"), cell[A].trimmed()).isEmpty())
            continue;
        if (gp.GetSys103035()) {
            const QString code = ExistingCode(QStringLiteral("SPECIFICATION"), cell[C].trimmed());
            if (!code.isEmpty()) {
                written_[{sheetRow, hasCode ? G : A}] = code;
                continue;
            }
        }
        const int r = master_.NewItem(nextId > 0 && nextId <= lastId ? nextId++ : 0);
        if (r < 0)
            return -1;
        if (hasCode)
            items.setValue(r, QStringLiteral("CODE"), cell[A]);
        else
            master_.ProposeCode(r, QString());
        items.setValue(r, QStringLiteral("NAME"), cell[B]);
        items.setValue(r, QStringLiteral("SPECIFICATION"), cell[C]);
        items.setValue(r, QStringLiteral("MAP_NO"), cell[D]);
        items.setValue(r, QStringLiteral("DESCRIPTION"), cell[E]);
        items.setValue(r, QStringLiteral("ITEM_SOURCE_TYPE"), SourceType(cell[F], formType));
        items.setValue(r, QStringLiteral("UNIT_OF_ISSUE"), unit);
        items.setValue(r, QStringLiteral("SELL_ITEM_FLAG"), SellFlag(cell[G]));
        const QString code = items.value(r, QStringLiteral("CODE")).toString();
        if (!master_.Post(r))
            return -1;
        written_[{sheetRow, A}] = code;
        ++made;
    }
    return made;
}

} // namespace tarn::basedata
