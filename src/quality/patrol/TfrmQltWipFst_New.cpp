/*
 * Runs the screen where rows of Qlt_Check_First in state '2' and type 'WIP' get a result, readings
 * and a submission. TWipFirstArticles supplies those rows as documents, and the form edits the
 * header and lines that it holds. Each time a document is shown the form reloads characteristics_,
 * which feeds both the code choices of the lines and the copying of nominal values once a code is
 * picked. Submission runs in a fixed order: end the typing, check the result, save, settle the
 * time, confirm an empty line list, then call FirstArticleService.
 */
#include "quality/patrol/TfrmQltWipFst_New.h"
#include "platform/ui/KitForm.h"
#include "quality/patrol/TfrmQlt_Tech_check.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QToolButton>

namespace tarn::quality {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

ui::DocumentTables WipFirstArticleTables()
{
    ui::DocumentTables t = CheckRecordTables();
    // The same state the list filter asks for, so a row that leaves '2' drops out of the list and
    // out of the editable states together. Change both lines as one.
    t.editableStates = {QStringLiteral("2")};
    t.listWhere = QStringLiteral("CUR_STATE = '2' AND CHECK_TYPE = 'WIP'");
    return t;
}

} // namespace

// The key generator and dm_ both refer to dm without owning it, so dm must outlive this object.
// The generator is asked per table and draws the next value for that table's ID column.
TWipFirstArticles::TWipFirstArticles(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), WipFirstArticleTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm)
{
}

// Starts again from the base filter on each call, so a new code replaces the former one instead of
// being added to it. For " A100 " the filter ends in "AND INV_ITEM_CODE = ?" with the single value
// "A100"; a blank code leaves no bound value.
void TWipFirstArticles::setItemCode(const QString& code)
{
    ui::DocumentTables t = WipFirstArticleTables();
    if (!code.trimmed().isEmpty()) {
        t.listWhere += QStringLiteral(" AND INV_ITEM_CODE = ?");
        t.listValues = {code.trimmed()};
    }
    setListWhere(t.listWhere, t.listValues);
}

// Selects f.id first and then the fields in the order asked for. With fields WIP_CODE and
// SPECIFICATION and two keys the text becomes "SELECT f.id, f.WIP_CODE, i.SPECIFICATION ... WHERE
// f.id IN (?, ?)". There is no ORDER BY, so callers must match rows by id and not by position.
// Field names go into the text as they are and must be column names; the keys are bound.
db::DataSet TWipFirstArticles::documentRows(const QVariantList& keys, const QStringList& fields)
{
    // The fields are the form's own columns; only the specification comes from the item.
    QStringList columns{QStringLiteral("f.id")};
    for (const QString& f : fields)
        columns << (f.compare(QLatin1String("SPECIFICATION"), Qt::CaseInsensitive) == 0 ? QStringLiteral("i.SPECIFICATION")
                                                                                      : QStringLiteral("f.") + f);
    QStringList marks;
    for (qsizetype i = 0; i < keys.size(); ++i)
        marks << QStringLiteral("?");
    db::DataSet rows;
    // An empty key list would give "IN ()", which many SQL dialects reject, so an empty set is
    // returned without a query.
    if (keys.isEmpty())
        return rows;
    // The LEFT JOIN keeps a request whose INV_ITEM_ID matches no item; its specification is then
    // null.
    rows.load(conn(),
              QStringLiteral("SELECT %1 FROM Qlt_Check_First f LEFT JOIN inv_items i ON i.ID = f.INV_ITEM_ID WHERE f.id IN (%2)")
                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              keys);
    return rows;
}

// The base prepares the line first, so the values set here are the ones that stay. The five
// readings start at 0.0 rather than null.
void TWipFirstArticles::initLine(int row)
{
    ui::TableDocument::initLine(row);
    lines().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    lines().setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
    for (const char* f : {"ACT_VALUE", "VALUE2", "VALUE3", "VALUE4", "VALUE5"})
        lines().setValue(row, QString::fromLatin1(f), 0.0);
}

// Base classes are built before members, so DocumentForm receives a reference to data_ that it may
// keep but not use yet. Documents are first shown by showFirst at the end of the body, when data_
// exists.
TfrmQltWipFst_New::TfrmQltWipFst_New(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("frmQltWipFst_New"));
    setWindowTitle(QStringLiteral("任务令首件检验"));
    resize(1100, 720);
    QStringList inspectors;
    guarded([&] { dm.ListOperatorsByType(inspectors, QStringLiteral("3")); });
    setDocumentColumns({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
                        GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                        GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"))});
    documentsGrid()->setObjectName(QStringLiteral("dbgrdRequests"));
    setHeaderRows({InspectorRow::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码"), true),
                   InspectorRow::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称"), true),
                   InspectorRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
                   SentTimeRow(),
                   InspectorRow::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结果"),
                                        {{QStringLiteral("OK"), QStringLiteral("OK")}, {QStringLiteral("NG"), QStringLiteral("NG")}}),
                   InspectorRow::pick(QStringLiteral("CHECK_MAN"), QStringLiteral("检验员")),
                   InspectorRow::editableDateTime(QStringLiteral("TIME_CHECK_END"), QStringLiteral("检验时间")),
                   InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    inspector()->setPickList(QStringLiteral("CHECK_MAN"), inspectors);
    setStateTexts({{QStringLiteral("2"), QStringLiteral("已提交")}, {QStringLiteral("3"), QStringLiteral("合格")},
                   {QStringLiteral("4"), QStringLiteral("不合格")}});
    // No document is shown yet, so this call gives the lines their columns with an empty list of
    // choices; documentShown fills it later.
    fillCharacteristics();

    edtItemCode = new QLineEdit(this);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    edtItemCode->setMaxLength(30);
    edtItemCode->setPlaceholderText(QStringLiteral("项目编码"));
    addToolWidget(edtItemCode);
    btnQuery = new QToolButton(this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setText(QStringLiteral("查询"));
    connect(btnQuery, &QToolButton::clicked, this, [this] { btnQueryClick(); });
    connect(edtItemCode, &QLineEdit::returnPressed, this, [this] { btnQueryClick(); });
    addToolWidget(btnQuery);

    // Hiding the buttons goes with actionAllowed, which refuses the same three actions by whatever
    // way they are asked for. Submission has its own action below.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit})
        if (QToolButton* b = button(base))
            b->hide();
    ui::DocumentActionRule send;
    send.text = QStringLiteral("提交");
    send.mode = ui::ActionMode::Shown;
    send.states = {QStringLiteral("2")};
    send.run = [this] { btnSendClick(); };
    // The id handed out here is the only handle on the added action: button() needs it, and
    // sendAction() gives it to callers.
    send_ = addAction(send);
    button(send_)->setObjectName(QStringLiteral("btnSend"));
    connect(linesModel(), &QAbstractItemModel::dataChanged, this, &TfrmQltWipFst_New::characteristicChosen);
    connect(this, &ui::DocumentForm::documentShown, this, [this] { fillCharacteristics(); });
    // Must stay after the connections, or the first document would be shown without its
    // characteristics being loaded.
    showFirst();
}

bool TfrmQltWipFst_New::actionAllowed(ui::DocumentAction action) const
{
    if (action == ui::DocumentAction::New || action == ui::DocumentAction::Delete || action == ui::DocumentAction::Submit)
        return false;
    return DocumentForm::actionAllowed(action);
}

// Rebuilds the whole column set, because the choices are part of the code column and differ from
// one document to the next.
void TfrmQltWipFst_New::fillCharacteristics()
{
    // Cleared before the read, so a read that fails leaves no choices instead of those of the
    // document shown before.
    characteristics_.clear();
    if (hasDocument() && data_.key().isValid())
        guarded([&] { characteristics_ = FirstArticleService(dm_).ItemCharacteristics(data_.key().toInt()); });
    QList<QPair<QString, QString>> choices;
    for (const QVariantMap& c : std::as_const(characteristics_)) {
        // Codes are trimmed here and on both sides of the comparison in characteristicChosen, so
        // padding cannot break the match. "L01  " with the name "Length" is offered as "L01
        // Length".
        const QString code = c.value(QStringLiteral("special_code")).toString().trimmed();
        choices.append({code, code + QLatin1Char(' ') + c.value(QStringLiteral("special_name")).toString().trimmed()});
    }
    const bool edit = rights().canEdit;
    QList<GridColumn> columns{GridColumn::choice(QStringLiteral("Check_special_code"), QStringLiteral("检测项"), choices, edit),
                              GridColumn::text(QStringLiteral("Check_special_NAME"), QStringLiteral("检测项名称")),
                              GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                              GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("下偏差")),
                              GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("上偏差")),
                              GridColumn::text(QStringLiteral("PdtNo"), QStringLiteral("产品序号"), edit)};
    const QStringList& readings = FirstArticleService::ReadingFields();
    // The title counts from 1 and the list from 0: k = 5 shows readings.at(4). ReadingFields must
    // therefore hold at least five names.
    for (int k = 1; k <= 5; ++k)
        columns << GridColumn::number(readings.at(k - 1), QStringLiteral("实测%1").arg(k), edit);
    columns << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), edit);
    setLineColumns(columns);
    linesGrid()->setObjectName(QStringLiteral("dbgrdReadings"));
}

// Copies the nominal values of the picked characteristic into each changed line. A line whose code
// matches nothing keeps the values it has.
void TfrmQltWipFst_New::characteristicChosen(const QModelIndex& from, const QModelIndex& to)
{
    // The writes and the refresh below can raise dataChanged again; the flag keeps this handler
    // from entering itself.
    if (filling_)
        return;
    const int column = linesModel()->columnOf(QStringLiteral("Check_special_code"));
    // Only a change that spans the code column counts. With that column at 0, a reading typed in
    // column 6 arrives as 6 to 6 and is ignored.
    if (column < from.column() || column > to.column())
        return;
    filling_ = true;
    // Source name in the characteristic, then target column in the line. MAX_VALUE, MIN_VALUE and
    // ck_Num have no grid column, so this copy is where the form sets them.
    static const QList<QPair<const char*, const char*>> Copied{
        {"special_name", "Check_special_NAME"}, {"std_value", "STD_VALUE"}, {"left_value", "LEFT_VALUE"},
        {"right_value", "RIGHT_VALUE"}, {"max_value", "MAX_VALUE"}, {"min_value", "MIN_VALUE"}, {"ck_num", "ck_Num"}};
    for (int row = from.row(); row <= to.row(); ++row) {
        const QString code = data_.lines().value(row, QStringLiteral("Check_special_code")).toString().trimmed();
        for (const QVariantMap& c : std::as_const(characteristics_))
            if (c.value(QStringLiteral("special_code")).toString().trimmed() == code)
                for (const auto& [src, dst] : Copied)
                    data_.lines().setValue(row, QString::fromLatin1(dst), c.value(QString::fromLatin1(src)));
        // The values went straight into the data set, so the model has to be told to show the row
        // again.
        linesModel()->refreshRow(row);
    }
    filling_ = false;
}

// An open edit must be left first; if leaveDocument returns false, the filter and the shown
// document stay as they were.
void TfrmQltWipFst_New::btnQueryClick()
{
    if (isEditing() && !leaveDocument())
        return;
    data_.setItemCode(edtItemCode->text());
    showFirst();
}

bool TfrmQltWipFst_New::btnSendClick()
{
    const QString section = QString::fromLatin1(FirstArticleService::WipSection);
    // A value typed and refused (said) stops the submission.
    if (!ui::EndHeldTyping(inspector(), &op()))
        return false;
    if (!hasDocument() || !data_.key().isValid()) {
        dm_.ShowMsg(section, QStringLiteral("MSG01"));
        return false;
    }
    // Read before the save, so a missing result stops the submission with nothing written by it.
    const QString result = data_.header().value(0, QStringLiteral("CHECK_RESULT")).toString().trimmed();
    if (result.isEmpty()) {
        dm_.ShowMsg(section, QStringLiteral("MSG02"));
        return false;
    }
    // The service call below carries no readings, so they must be stored by this save first.
    if (isEditing() && !saveDocument())
        return false;
    // The time typed, else now; a text an older version kept that names no time is said, never
    // replaced by now.
    const db::StoredDay typed = db::ReadStoredDay(data_.header().value(0, QStringLiteral("TIME_CHECK_END")));
    if (typed.isUnread()) {
        ui::ValueMessenger::of(context()).refuse(ui::ValueRefusal::NotADate, QStringLiteral("检验时间"));
        return false;
    }
    // A blank time falls back to dm_.Today(). The fallback goes to the service only and is not put
    // into the header.
    const QDateTime checked = typed.day.isValid() ? typed.day : dm_.Today();
    if (data_.lines().rowCount() == 0
        && !op().confirm(dm_.GetMsg(QString::fromLatin1(FirstArticleService::WipNewSection), QStringLiteral("MSG01"))))
        return false;
    // Starts as a failure value, so only an answer from the service can turn it into Done.
    FirstArticleService::Result done = FirstArticleService::Result::NoRecord;
    if (!guarded([&] {
            done = FirstArticleService(dm_).SubmitWorkOrderCheck(data_.key().toInt(), result,
                                                                 data_.header().value(0, QStringLiteral("CHECK_MAN")).toString(), checked,
                                                                 data_.header().value(0, QStringLiteral("COMMENT")).toString());
        }))
        return false;
    if (done != FirstArticleService::Result::Done)
        dm_.ShowMsg(section, QStringLiteral("MSG03"));
    // Runs for a refusal too, so the inspector does not go on with the request as it stood before
    // the attempt.
    showFirst();
    return done == FirstArticleService::Result::Done;
}

void RegisterWipFirstArticleForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmQltWipFst_New::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQltWipFst_New::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQltWipFst_New(dm, parent); }));
}

} // namespace tarn::quality
