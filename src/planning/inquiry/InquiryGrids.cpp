/*
 * Builds read-only grids over a data set, with the columns and state captions they need.
 * NewReadGrid gives the model the address of the caller's data set, so that set has to stay alive
 * while the grid shows it. After reading the set again the caller uses reload, which goes through
 * the model to the view.
 */
#include "planning/inquiry/InquiryGrids.h"

namespace tarn::planning {

// Can be const because a const ReadGrid fixes the pointer, not the model behind it.
void ReadGrid::reload() const
{
    model->reload();
}

ReadGrid NewReadGrid(ui::KitForm& form, QWidget* parent, const QString& name, db::DataSet& rows,
                     QList<ui::GridColumn> columns)
{
    ReadGrid g;
    g.model = new ui::DataSetModel(parent);
    g.model->setReadOnly(true);
    g.model->setDataSet(&rows);
    g.model->setColumns(std::move(columns));
    g.grid = new ui::GridView(parent);
    g.grid->setObjectName(name);
    g.grid->setReadOnly(true);
    g.grid->setSourceModel(g.model);
    // Comes after the object name and the columns are set, so the form receives a finished grid.
    form.keepLayout(*g.grid);
    return g;
}

// Field names go through Latin-1, captions through UTF-8, so Chinese text belongs in the caption.
ui::GridColumn Text(const char* field, const char* caption)
{
    return ui::GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
}

ui::GridColumn Number(const char* field, const char* caption)
{
    return ui::GridColumn::number(QString::fromLatin1(field), QString::fromUtf8(caption));
}

ui::GridColumn Date(const char* field, const char* caption)
{
    return ui::GridColumn::dateTime(QString::fromLatin1(field), QString::fromUtf8(caption));
}

// Not interchangeable with WipStateTexts: '5' and '6' read differently there.
QList<QPair<QString, QString>> PoStateTexts()
{
    return {{QStringLiteral("NEW"), QStringLiteral("维护")},      {QStringLiteral("2"), QStringLiteral("审核")},
            {QStringLiteral("3"), QStringLiteral("审批")},        {QStringLiteral("4"), QStringLiteral("确认")},
            {QStringLiteral("5"), QStringLiteral("通知送货")},    {QStringLiteral("6"), QStringLiteral("采购入库")},
            {QStringLiteral("7"), QStringLiteral("检验")}};
}

QList<QPair<QString, QString>> WipStateTexts()
{
    return {{QStringLiteral("NEW"), QStringLiteral("维护")},   {QStringLiteral("2"), QStringLiteral("审核")},
            {QStringLiteral("3"), QStringLiteral("审批")},     {QStringLiteral("4"), QStringLiteral("确认")},
            {QStringLiteral("5"), QStringLiteral("领料")},     {QStringLiteral("6"), QStringLiteral("加工入库")},
            {QStringLiteral("7"), QStringLiteral("检验")}};
}

} // namespace tarn::planning
