#include "basedata/items/ItemInspectorRows.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

QList<QPair<QString, QString>> ItemChoices(std::initializer_list<const char*> values)
{
    QList<QPair<QString, QString>> out;
    for (const char* v : values)
        out.append({QLatin1String(v), QLatin1String(v)});
    return out;
}

QList<QPair<QString, QString>> ItemChoices(const QStringList& values)
{
    QList<QPair<QString, QString>> out;
    for (const QString& v : values)
        out.append({v, v});
    return out;
}

QList<QPair<QString, QString>> ItemYesNo()
{
    return {{QStringLiteral("Y"), QStringLiteral("Yes")}, {QStringLiteral("N"), QStringLiteral("No")}};
}

QList<ui::InspectorRow> ItemMaterialRows()
{
    using Row = ui::InspectorRow;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    return {
        Row::text(QStringLiteral("SOURCE_CLPZ"), s("材料品种")),
        Row::text(QStringLiteral("SOURCE_CLGG"), s("材料规格")),
        Row::text(QStringLiteral("SOURCE_CLLendth"), s("材料长度mm")),
        Row::text(QStringLiteral("SOURCE_CLWidth"), s("材料宽度mm")),
        Row::text(QStringLiteral("SOURCE_CLThick"), s("材料厚度mm")),
        Row::text(QStringLiteral("SOURCE_CLProportion"), s("材料比重")),
        Row::text(QStringLiteral("SOURCE_CLKaiLiaoBili"), s("开料比例")),
        Row::text(QStringLiteral("SOURCE_CLType"), s("材料类别")),
    };
}

void SetItemFieldHints(TdmUpdata& dm, const QList<ui::RowInspector*>& inspectors)
{
    struct Hint {
        const char* field;
        const char* section;
        const char* key;
    };
    static constexpr Hint Hints[] = {
        {"WareHouse_In_Check", "frmtv_ItemBase", "MSG11"}, {"cur_Stage", "frmtv_ItemBase", "MSG12"},
        {"CheckWIP_FIRST", "frmtv_ItemBase", "MSG13"},     {"CheckTech_NEED", "frmtv_ItemBase", "MSG13"},
        {"ITEM_TYPE", "frmtv_ItemBase", "MSG14"},          {"ABC_CODE", "frmtv_ItemInv", "MSG01"},
        {"ITEM_SOURCE_TYPE", "frmtv_ItemInv", "MSG02"},
    };
    for (const Hint& h : Hints)
        for (ui::RowInspector* inspector : inspectors)
            if (QWidget* editor = inspector->editor(QString::fromLatin1(h.field)))
                editor->setToolTip(dm.GetMsg(QString::fromLatin1(h.section), QString::fromLatin1(h.key)));
}

} // namespace tarn::basedata
