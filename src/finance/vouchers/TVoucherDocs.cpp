#include "finance/vouchers/TVoucherDocs.h"
#include "finance/vouchers/VoucherEntry.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {
namespace {

ui::DocumentTables VoucherTables(const QStringList& states, bool entry)
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("FS_finance_pz_Main");
    t.linesTable = QStringLiteral("FS_finance_pz_Detail");
    t.linesHeaderKey = QStringLiteral("Main_id");
    t.stateColumn = QStringLiteral("pz_state");
    // Audit lists move vouchers by their own actions only.
    t.editableStates = entry ? QStringList{QStringLiteral("NEW"), QStringLiteral("REEDIT")} : QStringList{};
    t.submittedState = entry ? QStringLiteral("APPROVE") : QString();
    QStringList marks;
    for (const QString& s : states) {
        marks << QStringLiteral("?");
        t.listValues << s;
    }
    t.listWhere = QStringLiteral("pz_state IN (%1)").arg(marks.join(QLatin1Char(',')));
    return t;
}

QString VoucherSection()
{
    return QString::fromLatin1(VoucherEntry::Section);
}

} // namespace

TVoucherDocs::TVoucherDocs(TdmUpdata& dm, const QStringList& states, bool entry)
    : ui::TableDocument(dm.Data_01(), VoucherTables(states, entry),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm), entry_(entry)
{
}

void TVoucherDocs::initHeader(int row)
{
    const TGlobalParams& p = dm_.GlobalParams();
    header().setValue(row, QStringLiteral("pz_code"), dm_.NextDocCode(81));
    header().setValue(row, QStringLiteral("pz_date"), QDateTime(dm_.TodayDateOnly(), QTime(0, 0)));
    header().setValue(row, QStringLiteral("affix_num"), QStringLiteral("0"));
    header().setValue(row, QStringLiteral("pz_state"), QStringLiteral("NEW"));
    header().setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
    header().setValue(row, QStringLiteral("CREATED_BY"), p.GetUserID());
    header().setValue(row, QStringLiteral("input_man"), p.GetUserName());
}

void TVoucherDocs::initLine(int row)
{
    lines().setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
    lines().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    if (header().rowCount() > 0) {
        lines().setValue(row, QStringLiteral("pz_code"), header().value(0, QStringLiteral("pz_code")));
        lines().setValue(row, QStringLiteral("pz_date"), header().value(0, QStringLiteral("pz_date")));
        lines().setValue(row, QStringLiteral("DESCRIPTION"), header().value(0, QStringLiteral("COMMENT")));
    }
    lines().setValue(row, QStringLiteral("JF_MONEY"), 0.0);
    lines().setValue(row, QStringLiteral("DF_MONEY"), 0.0);
}

void TVoucherDocs::save()
{
    const bool isNew = !key().isValid() || key().isNull();
    if (header().rowCount() > 0) {
        header().setValue(0, QStringLiteral("LAST_UPDATE_DATE"), dm_.Today());
        header().setValue(0, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
        header().setValue(0, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
    }
    ui::TableDocument::save();
    const int id = key().toInt();
    if (isNew && id > 0)
        created_ << id;
    dm_.LogOperation(isNew ? 10003 : 10004,
                     dm_.GetMsg(VoucherSection(), QString::fromLatin1(isNew ? "MSG01" : "MSG02")));
    // Every line of the voucher re-marks its account, in entry and in audit alike.
    VoucherEntry e(dm_);
    db::Query q = conn().query(QStringLiteral("SELECT id FROM FS_finance_pz_Detail WHERE Main_id = ?"), {id});
    QList<int> lineIds;
    while (q.next())
        lineIds << q.integer(QStringLiteral("id"));
    for (int line : lineIds)
        e.LineChanged(line);
}

void TVoucherDocs::submit()
{
    if (!entry_)
        return;
    const QString refusal = VoucherEntry(dm_).Submit(key().toInt());
    if (!refusal.isEmpty())
        throw db::DbError(dm_.GetMsg(VoucherSection(), refusal));
    load(key());
}

void TVoucherDocs::remove()
{
    // A system voucher is asked about a second time: its source will not write it again.
    const bool system = header().rowCount() > 0
                        && !header().value(0, QStringLiteral("SourceType")).toString().trimmed().isEmpty();
    if (system && !dm_.Op().confirm(dm_.GetMsg(VoucherSection(), QStringLiteral("MSG21")), TdmUpdata::ProgramTitle()))
        throw db::DbError(dm_.GetMsg(VoucherSection(), QStringLiteral("MSG25")));
    const QString refusal = VoucherEntry(dm_).DeleteVoucher(key().toInt());
    if (!refusal.isEmpty())
        throw db::DbError(dm_.GetMsg(VoucherSection(), refusal));
    clear();
}

} // namespace tarn::finance
