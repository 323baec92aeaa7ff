/*
 * Shows money documents on two pages, those in state 2 awaiting transfer and those in state 3
 * already transferred. Ticks on the first page are written to the table, read back by ticked(),
 * and passed one id at a time to the transfer or send-back function of Kind. The lists are then
 * read again, so that they follow the new states. Kind also supplies the table, captions, columns
 * and messages, which lets one class serve several windows.
 */
#include "finance/MoneyTransferForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/ListForm.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QLineEdit>

namespace tarn::finance {

namespace {

QDateEdit* TransferDate(const QString& name, const QDate& day)
{
    auto* d = new QDateEdit(day);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

// edits_ takes its table from kind_, as the parameter has been moved from by then; this relies on
// kind_ being declared before edits_.
MoneyTransferForm::MoneyTransferForm(TdmUpdata& dm, Kind kind, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), kind_(std::move(kind)), edits_(kind_.table, QStringLiteral("id"))
{
    setObjectName(kind_.className);
    setWindowTitle(kind_.title);
    open_ = new ui::ListForm(context());
    open_->setObjectName(kind_.pagePrefix + QStringLiteral("OpenPage"));
    open_->filterBar()->hide();
    open_->setColumns(kind_.openColumns);
    open_->setEdits(&edits_);
    open_->setListQuery(QStringLiteral("SELECT * FROM %1 WHERE curState = 2").arg(kind_.table), {}, QStringLiteral("id"));
    open_->setTickColumn(QStringLiteral("oPstate"));
    // Ticks must be stored at once because ticked() reads them from the database, not from the
    // grid.
    open_->setEditable(QStringLiteral("oPstate"), ui::ListWrite::AtOnce);
    if (kind_.descriptionEditable)
        open_->setEditable(QStringLiteral("Description"), ui::ListWrite::AtOnce);
    open_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("结转到总帐并核减应付单据"), [this] { BitBtn1Click(); },
                     {.needsEdit = true});
    open_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回修改"), [this] { BitBtn2Click(); }, {.needsEdit = true});
    open_->addButton(QStringLiteral("BitBtn3"), kind_.closeCaption, [this] { close(); });
    open_->runQuery();
    addPage(open_, kind_.openTab);

    done_ = new ui::ListForm(context());
    done_->setObjectName(kind_.pagePrefix + QStringLiteral("DonePage"));
    done_->filterBar()->hide();
    done_->setColumns(kind_.doneColumns);
    const QDate today = dm_.Today().date();
    // The proposed period runs from 30 days back to toDays ahead; with toDays at 1 it ends
    // tomorrow.
    from_ = TransferDate(QStringLiteral("DateTimePicker1"), today.addDays(-30));
    to_ = TransferDate(QStringLiteral("DateTimePicker2"), today.addDays(kind_.toDays));
    party_ = new QLineEdit;
    party_->setObjectName(QStringLiteral("edtVencode"));
    party_->setMaxLength(30);
    done_->addInput(QStringLiteral("开始："), from_);
    done_->addInput(QStringLiteral("截止："), to_);
    done_->addInput(kind_.partyCaption, party_);
    done_->addButton(QStringLiteral("BitBtn4"), QStringLiteral("查询"), [this] { BitBtn4Click(); });
    done_->addButton(QStringLiteral("BitBtn5"), kind_.closeCaption, [this] { close(); });
    // The first list ignores the period: the dates and the party take effect only when the query
    // button is pressed.
    done_->setListQuery(QStringLiteral("SELECT * FROM %1 WHERE curState = 3").arg(kind_.table), {}, QStringLiteral("id"));
    done_->runQuery();
    addPage(done_, kind_.doneTab);
    showPage(open_);
    // Recounts the work list on closing, since transfers and send-backs change how many documents
    // wait in state 2.
    setCloseWork([this] { dm_.RecountWorkNum(kind_.menuCode); });
}

MoneyTransferForm::~MoneyTransferForm()
{
    // Deleted here because open_ holds a pointer to edits_. Left to the base widget, the pages
    // would go only after the members, edits_ included, were destroyed.
    delete done_;
    delete open_;
}

QList<int> MoneyTransferForm::ticked() const
{
    // Collected in full before any work starts, so the state changes made by the callers do not
    // disturb a running query.
    QList<int> ids;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT id FROM %1 WHERE curState = 2 AND oPstate = 'Y' ORDER BY id").arg(kind_.table));
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

int MoneyTransferForm::BitBtn1Click()
{
    int done = 0;
    guarded([&] {
        // An exception leaves the loop: later ids are not tried, while `done` keeps the count
        // reached. A false result only goes uncounted.
        for (int id : ticked())
            if (kind_.transfer(dm_, id))
                ++done;
    });
    open_->readAgain();
    done_->readAgain();
    return done;
}

int MoneyTransferForm::BitBtn2Click()
{
    int done = 0;
    guarded([&] {
        for (int id : ticked()) {
            if (kind_.sendBack(dm_, id))
                ++done;
            else
                dm_.ShowMsg(kind_.refusedSection, kind_.refusedKey);
        }
    });
    open_->readAgain();
    return done;
}

void MoneyTransferForm::BitBtn4Click()
{
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE curState = 3 AND CREATION_DATE > ? AND CREATION_DATE < ?").arg(kind_.table);
    // The pickers give days only, so the bounds are widened to the start of the first day and the
    // end of the last.
    QVariantList values{TdmUpdata::StartOfDay(QDateTime(from_->date(), QTime(0, 0))),
                        TdmUpdata::EndOfDay(QDateTime(to_->date(), QTime(0, 0)))};
    const QString code = party_->text().trimmed();
    if (!code.isEmpty()) {
        // A position above 0 means the text occurs anywhere in the party column. This marker
        // follows the two dates, so its value is appended after theirs; an empty field adds
        // neither.
        sql += QStringLiteral(" AND ") + dm_.Data_01().dialect().textPosition(kind_.partyColumn, QStringLiteral("?"))
               + QStringLiteral(" > 0");
        values << code;
    }
    done_->setListQuery(sql, values, QStringLiteral("id"));
    done_->runQuery();
}

} // namespace tarn::finance
