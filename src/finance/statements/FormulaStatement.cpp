/*
 * Computes a balance sheet or income statement whose cells are formulas kept in a database table,
 * and writes it to a workbook. Produce runs the whole path, and Evaluate needs the lines loaded
 * before it. Evaluation recurses from a cell through its formula to its terms, and a term may lead
 * on to other cells; finished values are cached and cells under way are tracked to catch circles.
 * A bad term either is reported and counts as 0, or throws Stop, which ends the run without rows.
 */
#include "finance/statements/FormulaStatement.h"
#include "finance/statements/StatementLines.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::finance {

namespace {

const char* const Section = "frmFNRT01OUT";

// The lists run in parallel: position i in letters, formulaFields and valueColumns is one column,
// and fixedFields pairs with fixedColumns. On the balance sheet G is at position 2, so its formula
// is in fzYearStartNum and its value goes to column 6.
struct Layout {
    const char* table;
    const char* letters;
    QStringList formulaFields;
    QStringList fixedFields;  // captions and line numbers
    QList<int> fixedColumns;  // their output columns
    QList<int> valueColumns;  // the output column of each formula letter
    int width;
};

const Layout& LayoutOf(StatementKind kind)
{
    static const Layout balanceSheet{
        "FnRT01OUT", "CDGH",
        {QStringLiteral("zcYearStartNum"), QStringLiteral("zcCurEndNum"), QStringLiteral("fzYearStartNum"),
         QStringLiteral("fzCurEndNum")},
        {QStringLiteral("zcTatal"), QStringLiteral("zcLineNum"), QStringLiteral("fzTatal"), QStringLiteral("fzLineNum")},
        {0, 1, 4, 5}, {2, 3, 6, 7}, 8};
    static const Layout incomeStatement{
        "FnRT02OUT", "CD", {QStringLiteral("MonthNum"), QStringLiteral("YearNum")},
        {QStringLiteral("KmTatal"), QStringLiteral("LineNum")}, {0, 1}, {2, 3}, 4};
    return kind == StatementKind::BalanceSheet ? balanceSheet : incomeStatement;
}

QString CellName(QChar letter, qint64 id)
{
    return letter + QString::number(id);
}

} // namespace

FormulaStatement::FormulaStatement(TdmUpdata& dm, StatementKind kind) : dm_(dm), kind_(kind) {}

QString FormulaStatement::Table() const
{
    return QString::fromLatin1(LayoutOf(kind_).table);
}

QString FormulaStatement::Letters() const
{
    return QString::fromLatin1(LayoutOf(kind_).letters);
}

QStringList FormulaStatement::FormulaFields() const
{
    return LayoutOf(kind_).formulaFields;
}

QString FormulaStatement::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// ID order becomes the row order of the statement. A null fixed field stays null, while a null
// formula becomes an empty string, which evaluates to 0.
void FormulaStatement::LoadLines()
{
    const Layout& layout = LayoutOf(kind_);
    lines_.clear();
    indexOf_.clear();
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(Table()));
    while (q.next()) {
        Line line;
        line.id = q.value(QStringLiteral("ID")).toLongLong();
        for (const QString& field : layout.fixedFields) {
            const QVariant v = q.value(field);
            if (v.isNull())
                line.fixed << QVariant();
            else
                line.fixed << (v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
        for (const QString& field : layout.formulaFields)
            line.formulas << q.value(field).toString();
        // Taken before the push, size() is the index the line is about to get.
        indexOf_.insert(line.id, int(lines_.size()));
        lines_.push_back(std::move(line));
    }
}

double FormulaStatement::RoundMoney(double value)
{
    // Binary noise below a millionth of a cent is dropped first, so that 0.285 is a half.
    const double cents = std::nearbyint(value * 100.0 * 1e6) / 1e6;
    // In the default rounding mode a half goes to the even cent: 0.285 gives 28.5 and then 0.28,
    // 0.375 gives 37.5 and then 0.38. Adding 0.0 turns a negative zero into plain zero.
    return std::nearbyint(cents) / 100.0 + 0.0;
}

// Returns after the message, so the caller goes on with 0 for the term. The cache is emptied for
// each output line, so a faulty cell is reported again when a later line refers to it.
void FormulaStatement::fault(const char* key, const Cell& cell, const QString& term)
{
    dm_.Op().showMessage(msg(key) + QLatin1Char('\n') + CellName(cell.first, cell.second) + QStringLiteral(": ") + term,
                         TdmUpdata::ProgramTitle());
}

qint64 FormulaStatement::lineNumber(const QString& text, const Cell& cell, const QString& term) const
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok)
        throw Stop{msg("MSG16").arg(CellName(cell.first, cell.second), term)};
    return id;
}

// Unless perTerm_ is set, this reads balances_, which Evaluate loads first for the same year and
// month.
double FormulaStatement::balance(const QString& code, const QString& kind, int month)
{
    if (perTerm_)
        return dm_.GetAccountBalance(code, kind, year_, month);
    const std::optional<BalanceColumn> column = ColumnOfKindLetters(kind);
    return column ? balances_.Value(code, *column, month) : 0.0;
}

double FormulaStatement::evalCell(const Cell& cell)
{
    const auto known = memo_.constFind(cell);
    if (known != memo_.constEnd())
        return *known;
    // A cell met again before it has a value depends on itself. The chain starts at its first
    // occurrence, leaving out cells that merely led there: with C9, C5 and C7 under way, a return
    // to C5 is shown as C5, C7, C5.
    if (inProgress_.contains(cell)) {
        QStringList chain;
        for (qsizetype i = inProgress_.indexOf(cell); i < inProgress_.size(); ++i)
            chain << CellName(inProgress_.at(i).first, inProgress_.at(i).second);
        chain << CellName(cell.first, cell.second);
        throw Stop{msg("MSG14").arg(chain.join(QStringLiteral(" → ")))};
    }
    const int letter = Letters().indexOf(cell.first);
    // The id must exist, because value() gives 0 for an unknown one and that would pick the first
    // line. evalTerm checks it for single references; the other callers take ids from lines_.
    const Line& line = lines_.at(size_t(indexOf_.value(cell.second)));
    inProgress_ << cell;
    const double value = evalFormula(line.formulas.value(letter), cell);
    inProgress_.removeLast();
    memo_.insert(cell, value);
    return value;
}

// Works from left to right without grouping. In "C5-C6+C7" the minus closes C5 and is kept in op,
// the plus closes C6, which is subtracted, and C7 is added after the loop. An empty formula gives
// 0.
double FormulaStatement::evalFormula(const QString& formula, const Cell& cell)
{
    const QString f = formula.toUpper().trimmed();
    double total = 0;
    bool first = true;
    QChar op = u'+';
    const auto add = [&](const QString& term) {
        const double value = evalTerm(term.trimmed(), cell);
        if (first)
            total = value;
        else
            total += op == u'-' ? -value : value;
        first = false;
    };
    const qsizetype n = f.size();
    qsizetype start = 0;
    bool afterOperator = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = f.at(i);
        // The first character of a term after an operator belongs to the term.
        if ((c == u'+' || c == u'-') && !(afterOperator && i == start)) {
            // Must run before op changes, since op still holds the sign in front of the term being
            // closed.
            add(f.mid(start, i - start));
            op = c;
            qsizetype next = i + 1;
            while (next < n && f.at(next).isSpace())
                ++next;
            start = next;
            afterOperator = true;
            i = next - 1;
        }
    }
    if (start < n) // an operator at the very end is ignored
        add(f.mid(start));
    return total;
}

double FormulaStatement::evalTerm(const QString& term, const Cell& cell)
{
    if (term.isEmpty()) // before a leading sign: the sign applies to what follows
        return 0;
    const QChar head = term.at(0);
    if (head == u'<') {
        const qsizetype close = term.indexOf(u'>');
        if (close < 0) {
            fault("MSG02", cell, term);
            return 0;
        }
        const QString rest = term.mid(close + 1);
        if (rest.size() < 2) {
            fault("MSG03", cell, term);
            return 0;
        }
        const QString code = term.mid(1, close - 1);
        const QString kind = rest.left(2);
        if (!ColumnOfKindLetters(kind)) {
            fault("MSG17", cell, term);
            return 0;
        }
        // On the balance sheet "@1" after the two letters takes month 1 instead of the report
        // month; otherwise what follows the letters is ignored.
        const bool yearStart = kind_ == StatementKind::BalanceSheet && rest.mid(2) == QLatin1String("@1");
        return balance(code, kind, yearStart ? 1 : month_);
    }
    // This test can come before the SUM one because S is not a cell letter in either layout.
    if (Letters().contains(head)) {
        const qint64 id = lineNumber(term.mid(1), cell, term);
        if (id > top_) {
            fault("MSG04", cell, term);
            return 0;
        }
        if (!indexOf_.contains(id))
            throw Stop{msg("MSG15").arg(CellName(cell.first, cell.second), term)};
        return evalCell({head, id});
    }
    if (term.contains(QLatin1String("SUM("))) {
        const qsizetype colon = term.indexOf(u':');
        const qsizetype close = term.indexOf(u')', colon + 1);
        // In "SUM(C5:C12)" the colon is at 6 and the bracket at 10, so the bounds are one
        // character from 5 and two from 8: 5 and 12. A missing colon or bracket gives -1 and is
        // refused here too.
        if (!term.startsWith(QLatin1String("SUM(")) || term.size() < 5 || colon < 5 || close < colon + 2) {
            // Not the written shape: its bounds can't be read as line numbers.
            throw Stop{msg("MSG16").arg(CellName(cell.first, cell.second), term)};
        }
        const QChar from = term.at(4), to = term.at(colon + 1);
        if (from != to) {
            fault("MSG05", cell, term);
            return 0;
        }
        const qint64 low = lineNumber(term.mid(5, colon - 5), cell, term);
        const qint64 high = lineNumber(term.mid(colon + 2, close - colon - 2), cell, term);
        if (!Letters().contains(from))
            return 0;
        double sum = 0;
        // Ids missing inside the range are passed over, unlike in a single reference, and reversed
        // bounds give 0. The range is not held to top_; one that includes the cell being computed
        // ends in the circle message.
        for (const Line& line : lines_)
            if (line.id >= low && line.id <= high)
                sum += evalCell({from, line.id});
        return sum;
    }
    fault("MSG06", cell, term);
    return 0;
}

std::optional<std::vector<FormulaStatement::Row>> FormulaStatement::Evaluate(int year, int month)
{
    const Layout& layout = LayoutOf(kind_);
    year_ = year;
    month_ = month;
    written_.clear();
    if (!perTerm_)
        balances_.Load(dm_.Data_01(), year, month);
    std::vector<Row> rows;
    try {
        for (const Line& line : lines_) {
            top_ = line.id;
            // Cached values depend on top_: a 0 counted for a line out of reach must not be reused
            // once that line is within reach.
            memo_.clear();
            inProgress_.clear();
            Row row(layout.width);
            for (int i = 0; i < layout.fixedColumns.size(); ++i)
                row[layout.fixedColumns.at(i)] = line.fixed.value(i);
            for (int i = 0; i < layout.valueColumns.size(); ++i) {
                const Cell cell{Letters().at(i), line.id};
                // Only the output is rounded; the cache keeps full values. Two cells of 0.004 each
                // show 0.00, yet a line adding them has 0.008 and shows 0.01.
                const double value = RoundMoney(evalCell(cell));
                row[layout.valueColumns.at(i)] = value;
                written_.insert(cell, value);
            }
            rows.push_back(row);
        }
    } catch (const Stop& stop) {
        dm_.Op().showError(stop.message, TdmUpdata::ProgramTitle());
        return std::nullopt;
    }
    return rows;
}

// Gives the rounded value from the last Evaluate, including cells finished before a Stop, and
// nothing for a cell that was not reached.
std::optional<double> FormulaStatement::ValueOf(QChar letter, qint64 lineId) const
{
    const auto it = written_.constFind({letter, lineId});
    if (it == written_.constEnd())
        return std::nullopt;
    return *it;
}

// Each step runs only while ok holds, so the first failure skips the rest. The writer's error text
// then goes to *error, which must not be null.
bool FormulaStatement::WriteWorkbook(const QString& path, const std::vector<Row>& rows, QString* error) const
{
    const bool sheetKind = kind_ == StatementKind::BalanceSheet;
    const Layout& layout = LayoutOf(kind_);
    const int last = layout.width - 1;
    const auto sheetMsg = [this](const char* key) {
        return dm_.GetMsg(QStringLiteral("xlsheet"), QString::fromLatin1(key));
    };
    const QString today = dm_.TodayDateOnly().toString(QStringLiteral("yyyy-M-d"));
    const QString blanks(4, u' ');
    const QString company = dm_.GlobalParams().GetCompanyName();
    const QString second = sheetKind ? QString(msg("MSG11") + company + blanks + today + blanks + msg("MSG12"))
                                     : QString(msg("MSG13") + company + blanks + today);
    QStringList titles;
    if (sheetKind)
        for (int k = 15; k <= 22; ++k)
            titles << dm_.GetMsg(QStringLiteral("xlsheet"), QStringLiteral("MSG%1").arg(k));
    else
        titles << sheetMsg("MSG25") << sheetMsg("MSG16") << sheetMsg("MSG26") << sheetMsg("MSG27");

    sheet::WorkbookWriter book;
    bool ok = book.open(path) && book.addSheet();
    ok = ok && book.mergeCells(0, 0, 0, last, sheetMsg(sheetKind ? "MSG14" : "MSG24"), true);
    ok = ok && book.mergeCells(1, 0, 1, last, second);
    ok = ok && book.writeTitleRow(2, titles);
    int r = 3;
    for (const Row& row : rows) {
        for (int col = 0; ok && col < row.size(); ++col) {
            const QVariant& v = row.at(col);
            if (layout.valueColumns.contains(col))
                ok = book.writeNumber(r, col, v.toDouble(), QStringLiteral("#,##0.00"));
            else if (!v.isNull() && (col == 1 || col == 5))
                ok = book.writeNumber(r, col, v.toDouble());
            else
                ok = book.writeValue(r, col, v);
        }
        ++r;
    }
    ok = ok && book.mergeCells(r, 0, r, last, sheetMsg(sheetKind ? "MSG23" : "MSG28"));
    ok = ok && book.setColumnWidth(0, 0, 28) && book.setColumnWidth(2, 3, 16);
    if (sheetKind)
        ok = ok && book.setColumnWidth(4, 4, 28) && book.setColumnWidth(6, 7, 16);
    if (!ok || !book.close()) {
        *error = book.errorString();
        return false;
    }
    return true;
}

// An empty result means a stopped evaluation, no path chosen or a failed write. The path is asked
// for only once all lines have been evaluated.
QString FormulaStatement::Produce(const QDate& reportDate)
{
    LoadLines();
    const std::optional<std::vector<Row>> rows = Evaluate(reportDate.year(), reportDate.month());
    if (!rows)
        return {};
    const QString proposed = QStringLiteral("%1%2.xlsx")
                                 .arg(kind_ == StatementKind::BalanceSheet ? QStringLiteral("资产负债表")
                                                                           : QStringLiteral("利润表"),
                                      reportDate.toString(QStringLiteral("yyyy-MM")));
    const std::optional<QString> path = AskWorkbookPath(dm_, QStringLiteral("保存报表"), proposed);
    if (!path)
        return {};
    QString error;
    if (!WriteWorkbook(*path, *rows, &error)) {
        dm_.Op().showError(error, TdmUpdata::ProgramTitle());
        return {};
    }
    OpenWorkbook(dm_, *path);
    return *path;
}

} // namespace tarn::finance
