/*
 * Keeps the credit rows of one customer and carries the grade over to the customer's own record.
 * FillNew stamps and logs a new row and sets added_; from then on each save writes the grade
 * through AlsoWrite, and Saved reports it to the listener.
 */
#include "sales/customers/TCustomerCreditData.h"
#include "platform/db/Connection.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

const QStringList& TCustomerCreditData::Grades()
{
    static const QStringList grades = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("E")};
    return grades;
}

TCustomerCreditData::TCustomerCreditData(TdmUpdata& dm)
    : TCustomerRowSet(dm, QStringLiteral("CONSUMER_Credit"), {QStringLiteral("ID")})
{
}

QString TCustomerCreditData::LoadSql() const
{
    return QStringLiteral("SELECT * FROM CONSUMER_Credit WHERE consum_ID = ? ORDER BY Cge_DATE, ID");
}

// Goes by the stored date, so typing a newer date into an old row does not unlock it.
bool TCustomerCreditData::Locked(int row) const
{
    return OutsideOpenDays(Stored(row, QStringLiteral("Cge_DATE")));
}

bool TCustomerCreditData::FillNew(int row)
{
    if (!FillKeyAndStamp(row, QStringLiteral("consum_ID"), dm_.GlobalParams().GetUserID()))
        return false;
    rows_.setValue(row, QStringLiteral("Cge_DATE"), dm_.SessionNow());
    db::Query customer = dm_.Data_01().query(QStringLiteral("SELECT CODE, NAME FROM CONSUMER_Detail WHERE ID = ?"),
                                             {Customer()});
    const QString who = customer.next() ? customer.text(QStringLiteral("CODE")) + QLatin1Char('_') +
                                              customer.text(QStringLiteral("NAME"))
                                        : QString();
    // Logged when the row is added, before it is saved. The customer appears as code and name
    // joined by "_", or as nothing when its record is not found.
    dm_.LogOperation(10003, dm_.GetMsg(Section(), QStringLiteral("MSG11")) + who +
                                dm_.GetMsg(Section(), QStringLiteral("MSG12")));
    added_ = true;
    return true;
}

void TCustomerCreditData::AlsoWrite(int row)
{
    copiedGrade_.clear();
    if (!added_)
        return;
    const QVariant grade = rows_.value(row, QStringLiteral("CREDIT_DEGREE"));
    // A blank grade is stored as null, while the listener gets an empty text.
    dm_.Data_01().exec(QStringLiteral("UPDATE CONSUMER_Detail SET CREDIT_DEGREE = ? WHERE ID = ?"),
                       {grade.toString().trimmed().isEmpty() ? QVariant() : grade, Customer()});
    copiedGrade_ = grade.toString().trimmed();
}

void TCustomerCreditData::Saved(int)
{
    if (added_ && onGradeCopied)
        onGradeCopied(Customer(), copiedGrade_);
}

} // namespace tarn::sales
