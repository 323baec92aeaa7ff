/*
 * Keeps the list of constraint codes in one dataset whose edits stay pending until they are saved,
 * asked about or dropped. Every save goes through Write, which stamps the changed rows, checks
 * field sizes and saves the whole dataset, so adding or deleting one constraint also writes the
 * other pending edits. Open must run first, since it reads the rights and fills the list.
 */
#include "basedata/routings/TTechTieAddData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "shared/FieldSizes.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

const QString TieTable = QStringLiteral("TECH_TIE_ADD");
const QString ListSql = QStringLiteral("SELECT * FROM TECH_TIE_ADD");

const auto TieCaption = CaptionsOf({{QStringLiteral("CODE"), QStringLiteral("约束编码")},
                                    {QStringLiteral("NAME"), QStringLiteral("约束名称")},
                                    {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")}});

} // namespace

TTechTieAddData::TTechTieAddData(TdmUpdata& dm) : dm_(dm) {}

// A text of blanks only counts as missing too. The fallback is read as UTF-8 because the built-in
// texts are Chinese.
QString TTechTieAddData::MsgOr(const char* key, const char* fallback) const
{
    const QString text = dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
    return text.trimmed().isEmpty() ? QString::fromUtf8(fallback) : text;
}

void TTechTieAddData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    canAdd_ = dm_.GlobalParams().GetCanAdd();
    searchField_ = QStringLiteral("code");
    allowAppend_ = false;
    LoadTies(ListSql + QStringLiteral(" ORDER BY code"), {});
}

void TTechTieAddData::LoadTies(const QString& sql, const QVariantList& values)
{
    ties_.load(dm_.Data_01(), sql, values);
}

// The stored name comes from the table, not from the caller, so the search condition is only built
// with one of these three columns.
QString TTechTieAddData::wwDBGrid1TitleButtonClick(const QString& field)
{
    static const struct {
        const char* field;
        const char* key;
        const char* fallback;
    } labels[] = {{"code", "MSG01", "约束编码："}, {"name", "MSG02", "约束名称："}, {"DESCRIPTION", "MSG03", "约束说明："}};
    for (const auto& l : labels)
        if (field.compare(QLatin1String(l.field), Qt::CaseInsensitive) == 0) {
            searchField_ = QString::fromLatin1(l.field);
            return MsgOr(l.key, l.fallback);
        }
    return {};
}

// True means the list may now be replaced. Without the edit right the edits are dropped unasked,
// and a no drops them as well; only a failed write gives false.
bool TTechTieAddData::SavePendingAsked()
{
    if (!ties_.hasChanges())
        return true;
    if (!canEdit_ || !dm_.Op().confirm(MsgOr("MSG06", "是否保存修改内容？"), TdmUpdata::ProgramTitle())) {
        ties_.cancelUpdates();
        return true;
    }
    return Write();
}

bool TTechTieAddData::btnSerchClick(const QString& text)
{
    if (!SavePendingAsked())
        return false;
    ui::BoundConditions where;
    where.contains({searchField_}, text);
    LoadTies(ListSql + where.where() + QStringLiteral(" ORDER BY code"), where.values());
    return true;
}

// The flag is off except around the single append in BitBtn1Click, so a grid that tries to add a
// row by itself gets -1.
int TTechTieAddData::AppendRow()
{
    if (!allowAppend_)
        return -1;
    return ties_.appendRow();
}

bool TTechTieAddData::CodeExists(const QString& code) const
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM TECH_TIE_ADD WHERE CODE = ?"), {code}).toInt() > 0;
}

// Everything that can refuse the new constraint without touching the list is settled first: right,
// code, name, duplicate and key. The name may be empty, but cancelling its box ends the adding.
int TTechTieAddData::BitBtn1Click()
{
    if (!CanAdd())
        return -1;
    Operator& op = dm_.Op();
    const std::optional<QString> code =
        op.askText(QStringLiteral("请输入约束编码"), {}, false, FieldSize(dm_, TieTable, QStringLiteral("CODE")));
    if (!code || code->trimmed().isEmpty())
        return -1;
    const std::optional<QString> name =
        op.askText(QStringLiteral("请输入约束名称"), {}, false, FieldSize(dm_, TieTable, QStringLiteral("NAME")));
    if (!name)
        return -1;
    const auto duplicate = [&] { op.showMessage(MsgOr("MSG04", "此约束条件已经存在，不能增加！"), TdmUpdata::ProgramTitle()); };
    if (CodeExists(*code)) {
        duplicate();
        return -1;
    }
    const int id = dm_.GetNextID(TieTable, QStringLiteral("ID"));
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    allowAppend_ = true;
    const int row = AppendRow();
    allowAppend_ = false;
    ties_.setValue(row, QStringLiteral("ID"), id);
    ties_.setValue(row, QStringLiteral("CODE"), *code);
    ties_.setValue(row, QStringLiteral("NAME"), *name);
    ties_.setValue(row, QStringLiteral("QUANTITY"), 1);
    dm_.SetCreationFields(ties_, row);
    // The check covers the whole list, so an oversized pending edit in another row also stops the
    // adding. Only the new row is taken out again; the other edits stay pending.
    if (!CheckFieldSizes(dm_, TieTable, ties_, TieCaption)) {
        ties_.deleteRow(row);
        return -1;
    }
    if (Write())
        return row;
    ties_.deleteRow(row);
    if (CodeExists(*code)) // added by someone else meanwhile
        duplicate();
    return -1;
}

// New rows are skipped, because BitBtn1Click has already given them their creation stamps.
void TTechTieAddData::cdsTechAddAfterEdit(int row)
{
    if (row < 0 || row >= ties_.rowCount() || ties_.rowState(row) == db::DataSet::RowState::Inserted)
        return;
    ties_.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    ties_.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
}

// Stamps are set here, just before the save, so no changed row is written without them. The
// optional callback lets a caller add statements of its own to the same save.
bool TTechTieAddData::Write(const std::function<void()>& also)
{
    if (!canEdit_)
        return false;
    for (int row = 0; row < ties_.rowCount(); ++row)
        if (ties_.rowState(row) == db::DataSet::RowState::Modified)
            cdsTechAddAfterEdit(row);
    if (!CheckFieldSizes(dm_, TieTable, ties_, TieCaption))
        return false;
    return SaveAtOnce(dm_, ties_, TieTable, {QStringLiteral("ID")}, {}, also);
}

bool TTechTieAddData::BitBtn2Click(int row)
{
    if (!canEdit_ || row < 0 || row >= ties_.rowCount())
        return false;
    if (!dm_.Op().confirm(MsgOr("MSG04", "删除约束将同时删除产品BOM工艺路线中的约束，确定删除吗？"), TdmUpdata::ProgramTitle()))
        return false;
    // The key is read before the row is removed, as the row number no longer leads to it
    // afterwards. The callback needs it to delete the uses in the product and item operations.
    const QVariant id = ties_.value(row, QStringLiteral("ID"));
    ties_.deleteRow(row);
    db::Connection& conn = dm_.Data_01();
    const bool written = Write([&] {
        conn.exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics_TIE_ADD WHERE TIE_ID = ?"), {id});
        conn.exec(QStringLiteral("DELETE FROM inv_items_Technics_TIE_ADD WHERE TIE_ID = ?"), {id});
    });
    if (!written)
        ties_.cancelUpdates(); // the row comes back, the unwritten edits go back to the saved values
    return written;
}

// With nothing pending this succeeds even without the edit right; with edits and no right Write
// refuses and they stay pending.
bool TTechTieAddData::BitBtn3Click()
{
    return !ties_.hasChanges() || Write();
}

// Without edits, or without the right to save them, SavePendingAsked lets the window close
// unasked. Otherwise, unlike in the search, a no to saving does not drop the edits yet: a second
// question must be agreed to, and refusing it returns false with the edits kept.
bool TTechTieAddData::FormClose()
{
    if (!ties_.hasChanges() || !canEdit_)
        return SavePendingAsked();
    Operator& op = dm_.Op();
    if (op.confirm(MsgOr("MSG06", "是否保存修改内容？"), TdmUpdata::ProgramTitle()))
        return Write();
    // Not saved: the close drops the edits, said first; no keeps the window open with them.
    QString drops = dm_.GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_EscapeDrops"));
    if (drops.trimmed().isEmpty())
        drops = QStringLiteral("窗口中输入的内容尚未保存，关闭将放弃它。放弃并关闭吗？");
    if (!op.confirm(drops, TdmUpdata::ProgramTitle()))
        return false;
    ties_.cancelUpdates();
    return true;
}

} // namespace tarn::basedata
