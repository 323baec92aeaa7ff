#include "basedata/personnel/THrLoadIn.h"
#include "basedata/SharedNames.h"
#include "basedata/imports/SheetColumns.h"
#include "basedata/personnel/THRPersonData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

// The columns written when not blank, with the column each goes to (A and B are always).
const std::pair<SheetColumn, const char*> Optional[] = {
    {D, "native_place"}, {E, "ID_card"}, {F, "finish_school"}, {G, "finish_science"}, {H, "TELEPHONE"}};

} // namespace

THrLoadIn::THrLoadIn(TdmUpdata& dm) : dm_(dm) {}

std::vector<THrImportRow> THrLoadIn::ReadRows(const sheet::Sheet& sheet, int lastRow)
{
    std::vector<THrImportRow> rows;
    for (int r = 2; r <= lastRow; ++r) {
        THrImportRow row;
        row.sheetRow = r;
        for (int c = A; c <= H; ++c)
            row.cells[size_t(c)] = sheet.text(r - 1, c).trimmed();
        rows.push_back(std::move(row));
    }
    return rows;
}

QSet<QString> THrLoadIn::KnownCodes(const std::vector<THrImportRow>& rows)
{
    QSet<QString> wanted;
    for (const THrImportRow& row : rows)
        wanted.insert(row.cells[A]);
    QSet<QString> known;
    if (wanted.isEmpty())
        return known;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE FROM HR_Personal WHERE CODE IS NOT NULL"));
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (wanted.contains(code))
            known.insert(code);
    }
    return known;
}

bool THrLoadIn::Validate(const std::vector<THrImportRow>& rows)
{
    const auto refuse = [this](const QString& text) {
        dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
        return false;
    };
    const QSet<QString> known = KnownCodes(rows);
    QSet<QString> brought;
    for (const THrImportRow& row : rows) {
        const auto& cell = row.cells;
        if (cell[A].isEmpty())
            return refuse(QStringLiteral("员工工号不能为空"));
        if (cell[B].isEmpty())
            return refuse(QStringLiteral("名称不能为空"));
        if (HasQuote(cell[B]))
            return refuse(dm_.GetMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG07")));
        if (HasQuote(cell[C]))
            return refuse(QStringLiteral("性别中含有引号,请去掉后再试"));
        if (HasQuote(cell[D]))
            return refuse(QStringLiteral("籍贯中含有引号,请去掉后再试"));
        if (HasQuote(cell[E]))
            return refuse(QStringLiteral("身份证号中含有引号,请去掉后再试"));
        if (HasQuote(cell[F]) || HasQuote(cell[G]) || HasQuote(cell[H]))
            return refuse(QStringLiteral("学校、科系或办公电话中含有引号,请去掉后再试"));
        if (known.contains(cell[A]))
            continue; // skipped by the import pass
        if (brought.contains(cell[A]))
            return refuse(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02")) + cell[A]);
        brought.insert(cell[A]);
    }
    return true;
}

int THrLoadIn::AddRows(const std::vector<THrImportRow>& rows, THRPersonData& list)
{
    const QSet<QString> known = KnownCodes(rows);
    std::vector<const THrImportRow*> added;
    for (const THrImportRow& row : rows)
        if (!known.contains(row.cells[A]))
            added.push_back(&row);
    if (added.empty())
        return 0;
    // One block of keys for all of them; should it fail, one key at a time.
    int key = ReserveKeyBlock(dm_.Data_01(), QString::fromLatin1(THRPersonData::Table), QStringLiteral("id"),
                              int(added.size()));
    db::DataSet& employees = list.List();
    for (const THrImportRow* row : added) {
        const int r = list.New(key);
        if (r < 0) {
            dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
            return -1;
        }
        if (key > 0)
            ++key;
        const auto& cell = row->cells;
        employees.setValue(r, QStringLiteral("CODE"), cell[A]);
        employees.setValue(r, QStringLiteral("NAME"), cell[B]);
        if (cell[C] == QLatin1String("1") || cell[C] == QLatin1String("0"))
            employees.setValue(r, QStringLiteral("SEX_TYPE"), cell[C]);
        for (const auto& [column, field] : Optional)
            if (!cell[size_t(column)].isEmpty())
                employees.setValue(r, QString::fromLatin1(field), cell[size_t(column)]);
    }
    list.LogWithSave(10005, QStringLiteral("导入人力资源员工信息"));
    return int(added.size());
}

} // namespace tarn::basedata
