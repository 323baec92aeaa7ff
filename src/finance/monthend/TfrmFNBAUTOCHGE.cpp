/*
 * Builds the two windows in which month-end definitions are kept, one for transfer rules and one
 * for fixed monthly vouchers. Both derive from TMonthEndDefForm, which owns the document object
 * and the account look-up on the lines; the derived constructors set their own columns first and
 * then call SetUp, which works on those columns and shows the first definition. An account picked
 * in a look-up goes through guarded into the document, and the view is refreshed after that.
 * Closing saves what is being edited, and the fixed-voucher window then drops definitions without
 * lines.
 */
#include "finance/monthend/TfrmFNBAUTOCHGE.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

// Stored value first, shown text second. Both windows use this list for opstate, so the field
// holds Y or N whatever the captions say.
const QList<QPair<QString, QString>>& YesNo()
{
    static const QList<QPair<QString, QString>> c{{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}};
    return c;
}

} // namespace

// The base receives a reference to data_ before data_ itself is constructed, because members
// follow the base class. Work that reads the document therefore waits for SetUp, which the derived
// constructors call at their end.
TMonthEndDefForm::TMonthEndDefForm(TdmUpdata& dm, TMonthEndDocs::Kind kind, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm, kind)
{
}

// Call this last in a derived constructor. The limits and the look-up need the columns to be there
// already, since km_code is found by name in the lines model, and showFirst at the end fills views
// that must be complete by then.
void TMonthEndDefForm::SetUp(const QString& closeText)
{
    db::ColumnFacts& facts = dm_.Data_01().columnFacts();
    inspector()->limitTo(facts, data_.tables().headerTable);
    linesModel()->limitTo(facts, data_.tables().linesTable);
    lineAccounts_ = new ui::LookupDelegate(TMonthEndDocs::PostingAccounts(dm_), ui::LookupDelegate::Store::Code, linesGrid());
    lineAccounts_->setObjectName(QStringLiteral("DBLCKmList"));
    lineAccounts_->setColumns({{QStringLiteral("CODE"), QStringLiteral("科目编码")}, {QStringLiteral("NAME"), QStringLiteral("科目名称")}});
    lineAccounts_->setOperator(&dm_.Op());
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("km_code")), lineAccounts_);
    // The index comes from the grid, where sorting can put rows in another order than the model's,
    // so it is mapped with sourceRow before the document sees it.
    connect(lineAccounts_, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        LineAccountChosen(linesGrid()->sourceRow(index.row()), row.key);
    });
    // Definitions are kept, not passed on.
    button(ui::DocumentAction::Submit)->hide();
    ui::DocumentActionRule close;
    close.text = closeText;
    close.rights = ui::NoRight;
    close.mode = ui::ActionMode::Shown;
    close.run = [this] { SaveAndClose(); };
    addAction(close);
    // Closing the window by other means is set to save as well, to match the button above.
    setCloseAction(CloseAction::Save);
    showFirst();
}

// taken starts false and is set inside guarded, so an error caught there and a plain refusal by
// TakeLineAccount end the same way: false, with no refresh. After a success the refresh is needed
// because the document changed the row without going through the grid.
bool TMonthEndDefForm::LineAccountChosen(int row, const QVariant& accountId)
{
    bool taken = false;
    if (!guarded([&] { taken = data_.TakeLineAccount(row, accountId); }) || !taken)
        return false;
    linesModel()->refreshRow(row);
    return true;
}

// With nothing being edited the save is skipped and the window just closes.
bool TMonthEndDefForm::SaveAndClose()
{
    if (isEditing() && !saveDocument())
        return false;
    close();
    return true;
}

TfrmFNBAUTOCHGE::TfrmFNBAUTOCHGE(TdmUpdata& dm, QWidget* parent) : TMonthEndDefForm(dm, TMonthEndDocs::Kind::Rules, parent)
{
    setObjectName(QStringLiteral("frmFNBAUTOCHGE"));
    setWindowTitle(QStringLiteral("自动转账设置"));
    setDocumentColumns({ui::GridColumn::number(QStringLiteral("ID"), QStringLiteral("ID"), false, true),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("结转说明")),
                        ui::GridColumn::text(QStringLiteral("Inkm_code"), QStringLiteral("结转到科目")),
                        ui::GridColumn::text(QStringLiteral("Inkm_name"), QStringLiteral("结转到科目名称")),
                        ui::GridColumn::flag(QStringLiteral("opstate"), QStringLiteral("自动结转")),
                        ui::GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后结转日期"))});
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("结转说明")),
                   ui::InspectorRow::text(QStringLiteral("Inkm_code"), QStringLiteral("结转到科目")),
                   ui::InspectorRow::text(QStringLiteral("Inkm_name"), QStringLiteral("结转到科目名称"), true),
                   ui::InspectorRow::choice(QStringLiteral("opstate"), QStringLiteral("自动结转"), YesNo()),
                   ui::InspectorRow::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后结转日期"))});
    setLineColumns({ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("编码"), true),
                    ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("名称")),
                    ui::GridColumn::choice(QStringLiteral("KmQmYeType"), QStringLiteral("余额方向"),
                                           {{QStringLiteral("J"), QStringLiteral("借")}, {QStringLiteral("D"), QStringLiteral("贷")}}, true),
                    ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    lkpTarget = inspector()->setLookup(QStringLiteral("Inkm_code"), TMonthEndDocs::PostingAccounts(dm),
                                       {{QStringLiteral("CODE"), QStringLiteral("科目编码")}, {QStringLiteral("NAME"), QStringLiteral("科目名称")}});
    if (lkpTarget)
        lkpTarget->setOperator(&dm.Op());
    // The signal carries the field name, so the handler picks out Inkm_code; a row that is not
    // valid has no usable key and is passed over.
    connect(inspector(), &ui::RowInspector::lookupChosen, this, [this](const QString& field, const ui::LookupRow& row) {
        if (field == QLatin1String("Inkm_code") && row.isValid())
            TargetChosen(row.key);
    });
    SetUp(QStringLiteral("保存并关闭"));
}

// The header's counterpart of LineAccountChosen: once the document has taken the account, the
// inspector is refreshed so that the code and the read-only name show what was stored.
bool TfrmFNBAUTOCHGE::TargetChosen(const QVariant& accountId)
{
    bool taken = false;
    if (!guarded([&] { taken = data_.TakeTarget(accountId); }) || !taken)
        return false;
    inspector()->refresh();
    return true;
}

TfrmFNBASSET::TfrmFNBASSET(TdmUpdata& dm, QWidget* parent) : TMonthEndDefForm(dm, TMonthEndDocs::Kind::Fixed, parent)
{
    setObjectName(QStringLiteral("frmFNBASSET"));
    setWindowTitle(QStringLiteral("资产设置"));
    setDocumentColumns({ui::GridColumn::text(QStringLiteral("typeName"), QStringLiteral("说明")),
                        ui::GridColumn::date(QStringLiteral("stopDate"), QStringLiteral("到期日期")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("凭证简要说明")),
                        ui::GridColumn::flag(QStringLiteral("opstate"), QStringLiteral("自动生成")),
                        ui::GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后生成日期"))});
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("typeName"), QStringLiteral("说明")),
                   ui::InspectorRow::date(QStringLiteral("stopDate"), QStringLiteral("到期日期")),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("凭证简要说明")),
                   ui::InspectorRow::choice(QStringLiteral("opstate"), QStringLiteral("自动生成"), YesNo()),
                   ui::InspectorRow::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后生成日期"))});
    setLineColumns({ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("科目编码"), true),
                    ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("科目名称")),
                    ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("简要说明"), true),
                    ui::GridColumn::number(QStringLiteral("JF_MONEY"), QStringLiteral("借方金额"), true),
                    ui::GridColumn::number(QStringLiteral("DF_MONEY"), QStringLiteral("贷方金额"), true)});
    auto* notes = new QWidget(this);
    // The message text holds its line breaks as the two characters backslash and n. They become
    // real line breaks here, or the label would print them as they stand.
    auto* text = new QLabel(dm.GetMsg(QStringLiteral("frmFNBASSET"), QStringLiteral("MSG_Usage")).replace(QStringLiteral("\\n"), QStringLiteral("\n")), notes);
    text->setObjectName(QStringLiteral("lblUsage"));
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(notes);
    layout->addWidget(text);
    layout->addStretch(1);
    addPage(QStringLiteral("使用说明"), notes);
    // Page 0 was there before the notes page was added; it gets a caption that fits this window.
    pages()->setTabText(0, QStringLiteral("科目及金额设置"));
    SetUp(QStringLiteral("保存并退出"));
}

// A definition has to be saved before it can take lines, so one begun and then abandoned can
// remain empty in the table; this is where such rows go. The deletion is wrapped in guarded, so
// that a database error in it is handled there and does not break off the close.
void TfrmFNBASSET::whenClosing()
{
    TMonthEndDefForm::whenClosing();
    guarded([this] { data_.DropEmpty(); });
}

} // namespace tarn::finance
