/*
 * Turns a form's list of columns and captions into inspector rows, giving each column the editor
 * that a fixed table assigns to it. A column is looked up by name; the kind found decides which
 * sort of row is made, and a column without an entry becomes a plain text. The form contributes
 * its caption, its read-only mark and, for a column of choices, its own wording, while the stored
 * values come from this side. Hints are set separately, on inspectors that already have editors
 * for their rows.
 */
#include "basedata/items/ItemInspectorRows.h"
#include "basedata/items/TItemSideData.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

// CheckLevels differs from Choices in where its values come from: they are asked of TItemSideData
// when the row is built, so its table entry carries none.
enum class ItemEditorKind { Text, Pick, Integer, Date, Choices, CheckLevels };

struct ItemEditorFact {
    const char* field;
    ItemEditorKind kind;
    const char* values = nullptr; // the stored values of a column of choices, '|'-separated
    const char* shown = nullptr;  // their texts, where not the values themselves
};

// Every column of the item row whose editor is not a plain text.
constexpr ItemEditorFact ItemEditorFacts[] = {
    {"UNIT_OF_ISSUE", ItemEditorKind::Pick},
    {"UNIT_OF_ISSUE_TYPE", ItemEditorKind::Pick},
    {"WEIGHT_UOM_CODE", ItemEditorKind::Pick},
    {"VOLUME_UOM_CODE", ItemEditorKind::Pick},
    {"FI_KMCODE", ItemEditorKind::Pick},
    {"ENG_ITEM_FLAG", ItemEditorKind::Choices, "Y|N", "Yes|No"},
    {"SHELF_LIFE_CODE", ItemEditorKind::Choices, "Y|N", "Yes|No"},
    {"CONSUME_ITEM_FLAG", ItemEditorKind::Choices, "Y|N", "Yes|No"},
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

// The comparison is exact, including case, so a form has to spell a column as the table does. A
// null result is no error: ItemRow makes a text row of it.
const ItemEditorFact* ItemEditorOf(const char* field)
{
    for (const ItemEditorFact& fact : ItemEditorFacts)
        if (qstrcmp(fact.field, field) == 0)
            return &fact;
    return nullptr;
}

// Pairs each stored value with its text by position: "Y|N" with "Yes|No" gives Y shown as Yes and
// N shown as No. Without texts the values show themselves, and where the texts run out early the
// remaining values do too, so no value drops out of the list.
QList<QPair<QString, QString>> ItemShownChoices(const QString& values, const char* texts)
{
    const QStringList stored = values.split(QLatin1Char('|'));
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
    // The test for null has to come before the kind is read, because plain text columns have no
    // entry in the table.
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
        // The form's own texts win over those of the table. For ItemWipType with "离散加工|流水线加工" the
        // operator sees these two words while D and F remain the values behind them; without them
        // D and F are shown.
        out = InspRow::choice(field, caption,
                              ItemShownChoices(QString::fromLatin1(fact->values), row.choiceTexts ? row.choiceTexts : fact->shown));
        break;
    case ItemEditorKind::CheckLevels:
        // The levels are joined with '|' only because ItemShownChoices splits its input there.
        // Texts given by the form are not used for this kind.
        out = InspRow::choice(field, caption, ItemShownChoices(TItemSideData::CheckLevels().join(QLatin1Char('|')), nullptr));
        break;
    }
    // Set after the switch, since most cases replace the whole row and would lose a mark set
    // earlier.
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

QList<ui::InspectorRow> ItemStockRunRows(const char* shelfLifeCaption)
{
    // Only the caption of ITEM_BaoZhiQi varies between callers. The other captions are fixed here,
    // so a change to one shows on every form that uses this run.
    return ItemRows({
        {"ITEM_ZhouQi", "周期（天）"},
        {"ITEM_BaoZhiQi", shelfLifeCaption},
        {"ITEM_ZhuJiMa", "助记码"},
        {"SOURCE_CLPZ", "材料品种"},
        {"SOURCE_CLGG", "材料规格"},
        {"SOURCE_CLLendth", "材料长度mm"},
        {"SOURCE_CLWidth", "材料宽度mm"},
        {"SOURCE_CLThick", "材料厚度mm"},
        {"SOURCE_CLProportion", "材料比重"},
        {"SOURCE_CLKaiLiaoBili", "开料比例"},
        {"SOURCE_CLType", "材料类别"},
        {"ABC_CODE", "ABC码"},
        {"ITEM_WAREHOUSE_TYPE", "库存类别"},
        {"SHELF_LIFE_CODE", "存储期控制"},
        {"SHELF_LIFE_DAYS", "存储期天数"},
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
    // An inspector that does not show a field gives no editor and is passed over, so one table
    // serves forms with different rows. If several inspectors show the field, each of their
    // editors gets the hint.
    for (const Hint& h : Hints)
        for (ui::RowInspector* inspector : inspectors)
            if (QWidget* editor = inspector->editor(QString::fromLatin1(h.field)))
                editor->setToolTip(dm.GetMsg(QString::fromLatin1(h.section), QString::fromLatin1(h.key)));
}

} // namespace tarn::basedata
