/*
 * Shows statements in three tabs by their curState and transfers those in state 2 through the
 * callback of its Kind. The constructor builds each tab with the same list builder, and both
 * transfer buttons end by reading the tabs again. Table names, states, columns and the transfer
 * itself come from the Kind, so one class serves several statement tables.
 */
#include "finance/StatementTransferForm.h"
#include "finance/Statements.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/ListForm.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {

StatementTransferForm::StatementTransferForm(TdmUpdata& dm, Kind kind, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), kind_(std::move(kind))
{
    setObjectName(kind_.className);
    setWindowTitle(kind_.title);
    // State 2 is fixed here and in BitBtn2Click, while the states of the other two tabs come from
    // the Kind; the tab and the run over all must keep choosing the same statements.
    new_ = statementList(QStringLiteral("2"), kind_.pagePrefix + QStringLiteral("NewPage"), kind_.lineColumns);
    new_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("结转当前单据"), [this] { BitBtn1Click(); },
                    {.needsEdit = true, .needsRow = true});
    new_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("结转全部"), [this] { BitBtn2Click(); }, {.needsEdit = true});
    new_->addButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"), [this] { close(); });
    addPage(new_, QStringLiteral("待结转应付"));
    done_ = statementList(kind_.doneStates, kind_.pagePrefix + QStringLiteral("DonePage"), kind_.lineColumns);
    done_->addButton(QStringLiteral("BitBtn4"), QStringLiteral("返回"), [this] { close(); });
    addPage(done_, QStringLiteral("已结转应付"));
    off_ = statementList(kind_.offStates, kind_.pagePrefix + QStringLiteral("OffPage"), kind_.offLineColumns);
    off_->addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { close(); });
    addPage(off_, QStringLiteral("已核消"));
    showPage(new_);
    // Recounting waits for the closing, so a series of transfers costs one recount for each listed
    // code.
    setCloseWork([this] {
        for (const QString& code : kind_.recount)
            dm_.RecountWorkNum(code);
    });
}

ui::ListForm* StatementTransferForm::statementList(const QString& states, const QString& name,
                                                   const QList<ui::GridColumn>& lines)
{
    auto* list = new ui::ListForm(context(), this);
    list->setObjectName(name);
    list->filterBar()->hide();
    list->setColumns(kind_.columns);
    // The states go into the SQL as text, so they must be a comma-separated list of numbers such
    // as 3,4; a bound value would count as one single state.
    list->setListQuery(QStringLiteral("SELECT * FROM %1 WHERE curState IN (%2)").arg(kind_.table, states), {}, QStringLiteral("id"));
    list->setDetail(lines, QStringLiteral("SELECT * FROM %1 WHERE MainID = ?").arg(kind_.linesTable), QStringLiteral("id"));
    list->runQuery();
    return list;
}

// A transfer can move a statement from one tab to another, so every list is read again, not only
// the one with the button.
void StatementTransferForm::readAgain()
{
    for (ui::ListForm* l : {new_, done_, off_})
        l->readAgain();
}

bool StatementTransferForm::BitBtn1Click()
{
    const int row = new_->currentRow();
    if (row < 0)
        return false;
    // Stays false when the guarded work ends before the transfer has returned its result.
    bool done = false;
    guarded([&] { done = kind_.transfer(dm_, new_->keyOfRow(row).toInt()); });
    readAgain();
    return done;
}

int StatementTransferForm::BitBtn2Click()
{
    // The ids are read from the table, not from the grid, and collected before the first transfer,
    // so the changes of state cannot disturb the query that chooses them.
    QList<int> ids;
    guarded([&] {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id FROM %1 WHERE curState = 2 ORDER BY id").arg(kind_.table));
        while (q.next())
            ids << q.value(0).toInt();
    });
    int done = 0;
    // A transfer that returns false is not counted and the run goes on: with three ids of which
    // the second is refused, the result is 2.
    guarded([&] { done = TransferEach(ids, [this](int id) { return kind_.transfer(dm_, id); }); });
    readAgain();
    return done;
}

} // namespace tarn::finance
