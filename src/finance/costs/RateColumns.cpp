/*
 * Builds what the two rate forms share: an editable rate and type column for each cost element,
 * the type choices, the buttons and a list searched by code. Field names come from the element's
 * stem, so the query behind a grid has to select the same names.
 */
#include "finance/costs/RateColumns.h"
#include "platform/ui/ListForm.h"
#include <QHBoxLayout>
#include <QToolButton>

namespace tarn::finance {

QList<ui::GridColumn> RateColumns(const QList<CostRates::Element>& elements,
                                  const QList<QPair<QString, QString>>& types)
{
    QList<ui::GridColumn> columns;
    for (const CostRates::Element& e : elements) {
        const QString stem = QLatin1String(e.stem);
        const QString caption = QString::fromUtf8(e.caption);
        // A stem Abc gives the fields Abc_SE and Abc_Type.
        columns << ui::GridColumn::number(stem + QStringLiteral("_SE"), caption + QStringLiteral(" 费率"), true)
                << ui::GridColumn::choice(stem + QStringLiteral("_Type"), caption + QStringLiteral(" 费用类型"), types, true);
    }
    return columns;
}

QList<QPair<QString, QString>> VendorRateTypes()
{
    return {{QStringLiteral("F"), QStringLiteral("固定费用")},
            {QStringLiteral("Q"), QStringLiteral("每千个")},
            {QStringLiteral("M"), QStringLiteral("每千元")}};
}

QList<QPair<QString, QString>> ProcessRateTypes()
{
    return {{QStringLiteral("F"), QStringLiteral("固定费用")},
            {QStringLiteral("Q"), QStringLiteral("每个")},
            {QStringLiteral("T"), QStringLiteral("每小时")}};
}

QToolButton* RateButton(QHBoxLayout* row, const QString& name, const QString& text)
{
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(b);
    return b;
}

// RN is numbered after the filter, so it runs from 1 over the matches and identifies a row within
// one listing, not across searches. ID settles the order of equal codes.
void ListByCode(ui::ListForm& list, const QString& table, const QString& columns, const QString& code)
{
    QString sql = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY CODE, ID) AS RN, %1 FROM %2").arg(columns, table);
    QVariantList values;
    if (!code.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE CODE LIKE ? ESCAPE '\\'");
        values << CostRates::ContainsPattern(code.trimmed());
    }
    // Wrapped because SQL cannot name a window function's alias in the WHERE of its own level.
    list.setListQuery(QStringLiteral("SELECT * FROM (%1) r").arg(sql), values, QStringLiteral("RN"));
    list.runQuery();
}

} // namespace tarn::finance
