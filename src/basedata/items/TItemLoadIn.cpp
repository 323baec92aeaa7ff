/*
 * Imports items from a spreadsheet into one category in two stages. Prepare reads and checks the
 * rows, then gathers all that the write needs into a plan: defaults, stamps, code rule and message
 * texts. Write turns the plan into inserts within one transaction, deciding row by row whether to
 * skip the row, match it to a known item or make a new one. Import runs both stages and keeps the
 * cells to write back to the sheet. MayOpen is the gate before all this, and a refusal or database
 * error leaves no item behind.
 */
#include "basedata/items/TItemLoadIn.h"
#include "basedata/SharedNames.h"
#include "basedata/imports/BulkInsert.h"
#include "basedata/imports/SheetColumns.h"
#include "basedata/items/TItemMasterData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "shared/FieldSizes.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace tarn::basedata {

TItemLoadIn::TItemLoadIn(TdmUpdata& dm, TItemMasterData& master) : dm_(dm), master_(master) {}

// The tests run from cheap to interactive: an unsaved new item, no category, an unsuitable
// category, and last the question, which is skipped when 103035 is on. Items go only into a
// category that has no children and whose level is at least 2.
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
    // Row numbers count from 1 as the user sees them, and row 1 is passed over as the heading;
    // lastRow is included. The sheet itself counts from 0, hence r - 1. With lastRow 3 the sheet's
    // rows 1 and 2 are read.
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
    // A recognised cell wins, then the form's type, then PO: " wip " gives WIP, while an unknown
    // text with a blank form type gives PO.
    const QString type = cell.trimmed().toUpper();
    if (type == QLatin1String("WIP") || type == QLatin1String("PO") || type == QLatin1String("SC"))
        return type;
    const QString fallback = formType.trimmed();
    return fallback.isEmpty() ? QStringLiteral("PO") : fallback;
}

QString TItemLoadIn::SellFlag(const QString& cell)
{
    // Anything but the three accepted words counts as no, a blank cell included.
    const QString flag = cell.trimmed().toUpper();
    const bool yes = flag == QLatin1String("Y") || flag == QLatin1String("YES") || flag == QStringLiteral("是");
    return yes ? QStringLiteral("Y") : QStringLiteral("N");
}

namespace {

// The item columns that take a row's own texts, with the sheet column each comes from and
// the name the layout gives it.
struct ItemTextColumn {
    SheetColumn sheet;
    const char* column;
    const char* caption;
};
const ItemTextColumn ItemTextColumns[] = {{A, "CODE", "物料编码"},
                                          {B, "NAME", "物料名称"},
                                          {C, "SPECIFICATION", "规格型号"},
                                          {D, "MAP_NO", "图号/配方号"},
                                          {E, "DESCRIPTION", "物料描述"}};

} // namespace

// Stops at the first fault and shows one message, so the user corrects the sheet step by step. It
// runs over all rows before Write starts, which is why a bad last row leaves nothing half
// imported.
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
        // As the master's save: a text longer than its column is refused, naming row and column.
        QList<QPair<QString, QVariant>> texts;
        // A blank code cell is left out because such a row gets a proposed code or none at all.
        for (const ItemTextColumn& c : ItemTextColumns)
            if (c.sheet != A || !cell[A].trimmed().isEmpty())
                texts.append({QString::fromLatin1(c.column), cell[size_t(c.sheet)]});
        if (const auto tooLong = dm_.Data_01().columnFacts().firstTooLong(QStringLiteral("inv_items"), texts)) {
            // The search relies on the texts having been built from this same table: the column
            // reported is one of its entries, so the result can be used without a test for the
            // end.
            const auto at = std::find_if(std::begin(ItemTextColumns), std::end(ItemTextColumns), [&](const ItemTextColumn& c) {
                return tooLong->column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0;
            });
            const QString letter(QChar(u'A' + at->sheet));
            return refuse(msg("MSG12").arg(row.sheetRow).arg(letter)
                          + TooLongText(dm_, *tooLong, [&](const QString&) { return QString::fromUtf8(at->caption); }));
        }
    }
    return true;
}

// Returns nothing after a refusal, whose message has then been shown. The smallest accepted
// lastRow is 2, the heading and one item.
std::optional<TItemImportPlan> TItemLoadIn::Prepare(const sheet::Sheet& sheet, int lastRow, const QString& formType,
                                                    const QString& unit)
{
    if (lastRow < 2) {
        dm_.Op().showMessage(QStringLiteral("导入的行数不正确，不能导入！"), TdmUpdata::ProgramTitle());
        return std::nullopt;
    }
    TItemImportPlan plan;
    plan.rows = ReadRows(sheet, lastRow);
    if (!Check(plan.rows))
        return std::nullopt;
    if (!master_.TakesNewItems()) {
        dm_.Op().showMessage(master_.Msg(QStringLiteral("MSG27")), TdmUpdata::ProgramTitle());
        return std::nullopt;
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    plan.formType = formType;
    plan.unit = unit;
    plan.defaults = master_.NewItemDefaults();
    // One set of stamps is taken here and shared by all rows, so the items of an import carry the
    // same user, time and login.
    plan.stamps = {{QStringLiteral("LAST_UPDATED_BY"), gp.GetUserID()},
                   {QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow()},
                   {QStringLiteral("LAST_LOGIN_ID"), gp.GetLoginLogID()}};
    plan.prefix = master_.CodePrefix();
    plan.rule = master_.CodeRule();
    plan.bySpecification = gp.GetSys103035();
    // Write has no access to the message table through its arguments, so the texts of its two own
    // errors travel in the plan.
    plan.codeTaken = master_.Msg(QStringLiteral("MSG01"));
    plan.noKeys = dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
    return plan;
}

namespace {

// The codes (and with 103035 the model texts) stored and made so far in an item import.
struct ItemCodesInUse {
    QSet<QString> codes;           // as stored: a code given in A is skipped when it is here
    QSet<QString> lowered;         // the unique index compares codes in lower case
    QHash<QString, QString> bySpec; // model text -> the first item's code
    QString prefix;
    QString largest; // the largest running-number part after the prefix
    const TItemCodeRule* rule = nullptr;

    // Called for stored codes first and then for codes made during the import, so both kinds count
    // alike. The first item with a given model text keeps its place; later ones do not replace it.
    void add(const QString& code, const QString& spec, bool withSpec)
    {
        if (!code.isEmpty()) {
            codes.insert(code);
            lowered.insert(code.toLower());
            if (!prefix.isEmpty() && code.startsWith(prefix)) {
                const QString number = rule->NumberPart(code, prefix);
                // Compares as text, like the MAX in NextCode. That works because the numbers are
                // padded to one width: 0010 is above 0009, though 10 would be below 9. A part such
                // as A001 also ranks above the digits, and NextAfter then returns the bare prefix.
                if (number > largest)
                    largest = number;
            }
        }
        // An item without a code is no match for its model text, as the lookup by text finds none.
        if (withSpec && !code.isEmpty() && !bySpec.contains(spec))
            bySpec.insert(spec, code);
    }
};

// The item columns an import writes, and where a row's own values go among them.
struct ItemImportColumns {
    QStringList names;
    QVariantList base; // the defaults and stamps; the row's own values are set over them
    int id, code, name, spec, mapNo, description, source, unit, sell;

    explicit ItemImportColumns(const TItemImportPlan& plan)
    {
        // Finds the column's slot or appends one, keeping names and base the same length. The
        // match is case-sensitive, so defaults must spell a column as it is spelled here to share
        // its slot.
        const auto at = [this](const QString& column) {
            const qsizetype i = names.indexOf(column, 0);
            if (i >= 0)
                return int(i);
            names << column;
            base << QVariant();
            return int(names.size() - 1);
        };
        id = at(QStringLiteral("ID"));
        // Stamps come after the defaults and replace a default for the same column. The columns
        // below then reuse an existing slot, so none is named twice in the insert.
        for (const auto& list : {plan.defaults, plan.stamps})
            for (const auto& [column, value] : list)
                base[at(column)] = value;
        code = at(QStringLiteral("CODE"));
        name = at(QStringLiteral("NAME"));
        spec = at(QStringLiteral("SPECIFICATION"));
        mapNo = at(QStringLiteral("MAP_NO"));
        description = at(QStringLiteral("DESCRIPTION"));
        source = at(QStringLiteral("ITEM_SOURCE_TYPE"));
        unit = at(QStringLiteral("UNIT_OF_ISSUE"));
        sell = at(QStringLiteral("SELL_ITEM_FLAG"));
    }
};

} // namespace

// Works from the connection, the plan and the progress context alone, without showing messages.
// Failures leave as DbError before the commit, so the import is stored whole or not at all.
TItemImportResult TItemLoadIn::Write(db::Connection& conn, const TItemImportPlan& plan, ui::RunContext* ctx)
{
    TItemImportResult result;
    const qint64 total = qint64(plan.rows.size());
    RunStep(ctx, 0, total);
    db::Transaction tx(conn);

    ItemCodesInUse inUse;
    inUse.rule = &plan.rule;
    const bool proposes = plan.prefix && !plan.prefix->isEmpty();
    if (proposes)
        inUse.prefix = *plan.prefix;
    {
        // Existing codes are loaded once, so the loop below needs no query per row; model texts
        // are fetched only when they are used for matching.
        db::Query q = conn.query(plan.bySpecification ? QStringLiteral("SELECT CODE, SPECIFICATION FROM inv_items")
                                                      : QStringLiteral("SELECT CODE FROM inv_items"));
        while (q.next())
            inUse.add(q.value(0).toString(), plan.bySpecification ? q.value(1).toString() : QString(), plan.bySpecification);
    }
    RunStep(ctx, 0, total);

    // The rows in memory, in the order of the sheet, as the master's save would write them.
    const ItemImportColumns columns(plan);
    std::vector<QVariantList> made;
    for (const TItemImportRow& row : plan.rows) {
        const auto& cell = row.cells;
        const int sheetRow = row.sheetRow - 1;
        const bool hasCode = !cell[A].trimmed().isEmpty();
        // An item with exactly this code exists, or an earlier row made it: the row is dropped and
        // nothing is written back for it.
        if (hasCode && inUse.codes.contains(cell[A].trimmed()))
            continue;
        if (plan.bySpecification) {
            const auto known = inUse.bySpec.constFind(cell[C].trimmed());
            // The model text is known, so no item is made and the known item's code is reported
            // instead: in column A if that was blank, otherwise in G, leaving the typed code
            // alone.
            if (known != inUse.bySpec.constEnd()) {
                result.written[{sheetRow, hasCode ? G : A}] = *known;
                continue;
            }
        }
        // A typed code goes first, then the next number, else none. With prefix AB, width 4 and
        // largest 0007 the row gets AB0008, and add makes 0008 the largest for the next row.
        const QString code = hasCode ? cell[A] : proposes ? plan.rule.NextAfter(inUse.prefix, inUse.largest.trimmed()) : QString();
        // Catches what the exact test let through: ab01 when AB01 is stored, or the bare prefix a
        // second time once the numbers are used up. It ends the whole import, before the unique
        // index would.
        if (!code.isEmpty() && inUse.lowered.contains(code.toLower()))
            throw db::DbError(plan.codeTaken + QStringLiteral(" (") + code + QLatin1Char(')'));
        inUse.add(code, cell[C], plan.bySpecification);
        QVariantList values = columns.base;
        // A missing code is stored as null rather than as an empty text, so several items without
        // a code do not collide in the unique index.
        values[columns.code] = code.isEmpty() ? QVariant() : QVariant(code);
        values[columns.name] = cell[B];
        values[columns.spec] = cell[C];
        values[columns.mapNo] = cell[D];
        values[columns.description] = cell[E];
        values[columns.source] = SourceType(cell[F], plan.formType);
        values[columns.unit] = plan.unit;
        values[columns.sell] = SellFlag(cell[G]);
        made.push_back(std::move(values));
        result.written[{sheetRow, A}] = code;
    }
    RunStep(ctx, 0, qint64(made.size()));

    QElapsedTimer lock;
    lock.start(); // the first write takes SQLite's lock
    if (!made.empty()) {
        // One block of keys for all new rows, reserved only now that their number is known.
        // Skipped and matched rows use up no key.
        const int first = ReserveKeyBlock(conn, QStringLiteral("inv_items"), QStringLiteral("id"), int(made.size()));
        if (first <= 0)
            throw db::DbError(plan.noKeys);
        BulkInsert insert(conn, QStringLiteral("inv_items"), columns.names);
        insert.onWritten([ctx, &made](qint64 written) { RunStep(ctx, written, qint64(made.size())); });
        int id = first;
        for (QVariantList& values : made) {
            // Keys run on from the first in sheet order: a block starting at 501 for three rows
            // gives 501, 502 and 503.
            values[columns.id] = id++;
            insert.add(values);
        }
        // Sends the rows still held back by the bulk insert; they have to be out before the
        // commit.
        insert.flush();
    }
    tx.commit();
    result.lockMs = lock.elapsed();
    result.made = int(made.size());
    return result;
}

// Returns the number of items made, or -1 after a refusal or failure. 0 is a success in which
// every row was skipped or matched.
int TItemLoadIn::Import(const sheet::Sheet& sheet, int lastRow, const QString& formType, const QString& unit)
{
    // Cleared first, so a refused or failed import does not leave the cells and lock time of an
    // earlier one.
    written_.clear();
    lockMs_ = 0;
    const std::optional<TItemImportPlan> plan = Prepare(sheet, lastRow, formType, unit);
    if (!plan)
        return -1;
    QString error;
    try {
        TItemImportResult result = Write(dm_.Data_01(), *plan);
        written_ = std::move(result.written);
        lockMs_ = result.lockMs;
        return result.made;
    } catch (const db::DbError& e) {
        error = e.message();
    }
    // Shown once the transaction has gone: the database is free while the message is up.
    dm_.Op().showMessage(error, TdmUpdata::ProgramTitle());
    return -1;
}

} // namespace tarn::basedata
