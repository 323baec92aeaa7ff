/*
 * Puts two extras around the lines of the stock-in document form: a label that follows the current
 * line, and a rule for searching lines across documents. The constructor builds the label first,
 * then hands the search rule to the base, and last ties one refresh method to both the grid's row
 * changes and the showing of a document. A search runs one query and gives back a document key
 * with a line id.
 */
#include "ExampleDocumentLines.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QLabel>

namespace tarn::example {

namespace {

// The first line (documents by key, lines by id) whose column holds the text.
constexpr char FirstInDocLine[] =
    "SELECT d.doc_ID, d.id FROM inv_material_transactions_Detail d WHERE UPPER(d.%1) LIKE ? ESCAPE '!' "
    "ORDER BY d.doc_ID, d.id LIMIT 1";

} // namespace

TfrmExampleInDocLines::TfrmExampleInDocLines(TdmUpdata& dm, QWidget* parent) : TfrmExampleInDoc(dm, parent), dm_(dm)
{
    lineNote_ = new QLabel(this);
    lineNote_->setObjectName(QStringLiteral("lblLineNote"));
    lineNote_->setMinimumWidth(120);
    lineNote_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setLinesPanel(lineNote_);

    ui::LineSearchRule search;
    search.field = QStringLiteral("ITEM_CODE");
    search.label = QStringLiteral("物料编码");
    // Titles other than the two named here fall back to the item code, so a click on the quantity
    // title still searches ITEM_CODE.
    search.columnChosen = [](const QString& field) -> QPair<QString, QString> {
        if (field == QLatin1String("ITEM_NAME"))
            return {field, QStringLiteral("物料名称")};
        if (field == QLatin1String("WAREHOUSE_AREA_LOCATION_CODE"))
            return {field, QStringLiteral("库位")};
        return {QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")};
    };
    search.find = [this](const QString& text, const QString& field) -> QPair<QVariant, QVariant> {
        // A column name cannot be bound, so it passes CheckIdentifier before it goes into the SQL
        // text; the search text itself is bound. Both sides are upper-cased, so case does not
        // matter.
        db::Query q(dm_.Data_01(), QString::fromLatin1(FirstInDocLine).arg(db::CheckIdentifier(field)),
                    {ui::LikeContains(text.toUpper())});
        // A pair of null values stands for no hit.
        if (!q.next())
            return {};
        return {q.value(0), q.value(1)};
    };
    search.emptyMessage = QStringLiteral("请输入要查找的内容");
    search.lineKeyField = QStringLiteral("id");
    setLineSearch(search);

    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLineNote(); });
    // A change of document need not move the current row, so the row signal alone could leave the
    // old note standing.
    connect(this, &ui::DocumentForm::documentShown, this, [this] { showLineNote(); });
    // The base constructor has already shown a document before these connections existed, so the
    // first note is set by hand.
    showLineNote();
}

void TfrmExampleInDocLines::showLineNote()
{
    const int row = linesGrid()->currentSourceRow();
    const db::DataSet& lines = data().lines();
    // Both ends of the range are checked because the row comes from the grid and the lines from
    // the data. The two-text form of arg fills both places in one pass, so a "%2" inside an item
    // code stays as it is.
    lineNote_->setText(row < 0 || row >= lines.rowCount()
                           ? QString()
                           : QStringLiteral("当前行：%1\n数量：%2")
                                 .arg(lines.value(row, QStringLiteral("ITEM_CODE")).toString(),
                                      lines.value(row, QStringLiteral("Trans_QUANTITY")).toString()));
}

} // namespace tarn::example
