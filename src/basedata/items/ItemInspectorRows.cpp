#include "basedata/items/ItemInspectorRows.h"
#include "basedata/items/TItemSideData.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

enum class ItemEditorKind { Text, Pick, Integer, Date, Choices, YesNoShown, CheckLevels };

struct ItemEditorFact {
    const char* field;
    ItemEditorKind kind;
    const char* values = nullptr; // the stored values of a column of choices, '|'-separated
};

// Every column of the item row whose editor is not a plain text.
constexpr ItemEditorFact ItemEditorFacts[] = {
    {"UNIT_OF_ISSUE", ItemEditorKind::Pick},
    {"UNIT_OF_ISSUE_TYPE", ItemEditorKind::Pick},
    {"WEIGHT_UOM_CODE", ItemEditorKind::Pick},
    {"VOLUME_UOM_CODE", ItemEditorKind::Pick},
    {"FI_KMCODE", ItemEditorKind::Pick},
    {"ENG_ITEM_FLAG", ItemEditorKind::YesNoShown},
    {"SHELF_LIFE_CODE", ItemEditorKind::YesNoShown},
    {"CONSUME_ITEM_FLAG", ItemEditorKind::YesNoShown},
    {"SELL_ITEM_FLAG", ItemEditorKind::Choices, "Y|N"},
    {"WareHouse_In_Check", ItemEditorKind::Choices, "Y|N"},
    {"CheckWIP_FIRST", ItemEditorKind::Choices, "Y|N"},
    {"CheckTech_NEED", ItemEditorKind::Choices, "Y|N"},
    {"HaveRefValue", ItemEditorKind::Choices, "Y|N"},
    {"KEYITEM", ItemEditorKind::Choices, "Y|N"},
    {"RemainderCtrl", ItemEditorKind::Choices, "Y|N"},
    {"ITEM_TYPE", ItemEditorKind::Choices, "0|1|2"},
    {"cur_Stage", ItemEditorKind::Choices, "T|N|R"},
    {"ITEM_SOURCE_TYPE", ItemEditorKind::Choices, "PO|WIP|SC"},
    {"ABC_CODE", ItemEditorKind::Choices, "A|B|C"},
    {"ItemWipType", ItemEditorKind::Choices, "D|F"},
    {"CHECK_LEVEL", ItemEditorKind::CheckLevels},
    {"SHELF_LIFE_DAYS", ItemEditorKind::Integer},
    {"PREPROCESSING_LEAD_TIME", ItemEditorKind::Integer},
    {"POSTPROCESSING_LEAD_TIME", ItemEditorKind::Integer},
    {"FULL_LEAD_TIME", ItemEditorKind::Integer},
    {"CUM_TOTAL_LEAD_TIME", ItemEditorKind::Integer},
    {"FIXED_LEAD_TIME", ItemEditorKind::Integer},
    {"VARIABLE_LEAD_TIME", ItemEditorKind::Integer},
    {"SAFETY_TIME", ItemEditorKind::Integer},
    {"Last_Plan_date", ItemEditorKind::Date},
};

const ItemEditorFact* ItemEditorOf(const char* field)
{
    for (const ItemEditorFact& fact : ItemEditorFacts)
        if (qstrcmp(fact.field, field) == 0)
            return &fact;
    return nullptr;
}

QList<QPair<QString, QString>> ItemShownChoices(const char* values, const char* texts)
{
    const QStringList stored = QString::fromLatin1(values).split(QLatin1Char('|'));
    const QStringList shown = texts ? QString::fromUtf8(texts).split(QLatin1Char('|')) : stored;
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < stored.size(); ++i)
        out.append({stored.at(i), i < shown.size() ? shown.at(i) : stored.at(i)});
    return out;
}

ui::InspectorRow ItemRow(const ItemRowCaption& row)
{
    using InspRow = ui::InspectorRow;
    const QString field = QString::fromLatin1(row.field);
    const QString caption = QString::fromUtf8(row.caption);
    const ItemEditorFact* fact = ItemEditorOf(row.field);
    InspRow out = InspRow::text(field, caption);
    switch (fact ? fact->kind : ItemEditorKind::Text) {
    case ItemEditorKind::Text:
        break;
    case ItemEditorKind::Pick:
        out = InspRow::pick(field, caption);
        break;
    case ItemEditorKind::Integer:
        out = InspRow::integer(field, caption);
        break;
    case ItemEditorKind::Date:
        out = InspRow::date(field, caption);
        break;
    case ItemEditorKind::Choices:
        out = InspRow::choice(field, caption, ItemShownChoices(fact->values, row.choiceTexts));
        break;
    case ItemEditorKind::YesNoShown:
        out = InspRow::choice(field, caption, ItemYesNo());
        break;
    case ItemEditorKind::CheckLevels:
        out = InspRow::choice(field, caption, ItemChoices(TItemSideData::CheckLevels()));
        break;
    }
    out.readOnly = row.readOnly;
    return out;
}

} // namespace

QList<ui::InspectorRow> ItemRows(std::initializer_list<ItemRowCaption> rows)
{
    QList<ui::InspectorRow> out;
    for (const ItemRowCaption& row : rows)
        out << ItemRow(row);
    return out;
}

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
    return ItemRows({
        {"SOURCE_CLPZ", "材料品种"},
        {"SOURCE_CLGG", "材料规格"},
        {"SOURCE_CLLendth", "材料长度mm"},
        {"SOURCE_CLWidth", "材料宽度mm"},
        {"SOURCE_CLThick", "材料厚度mm"},
        {"SOURCE_CLProportion", "材料比重"},
        {"SOURCE_CLKaiLiaoBili", "开料比例"},
        {"SOURCE_CLType", "材料类别"},
    });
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
