/*
 * Holds values against the column sizes known to the shared connection and tells the operator of
 * the first one that is too long. Both checks hand their finding to one helper, which shows the
 * message and answers true for a refusal; the checks invert that, so their true means the write
 * may go on.
 */
#include "shared/FieldSizes.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"

namespace tarn {

namespace {

bool Refused(TdmUpdata& dm, const std::optional<db::TooLong>& tooLong, const FieldCaption& caption)
{
    if (!tooLong)
        return false;
    dm.Op().showMessage(TooLongText(dm, *tooLong, caption), TdmUpdata::ProgramTitle());
    return true;
}

} // namespace

QString TooLongText(TdmUpdata& dm, const db::TooLong& tooLong, const FieldCaption& caption)
{
    QString field = caption ? caption(tooLong.column) : QString();
    if (field.isEmpty())
        field = tooLong.column;
    // Passing the three texts in one arg call fills the places in a single pass, so a "%2" inside
    // a caption stays as it is.
    return dm.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err026"))
        .arg(field, QString::number(tooLong.maxLength), QString::number(tooLong.length));
}

int FieldSize(TdmUpdata& dm, const QString& table, const QString& column)
{
    return dm.Data_01().columnFacts().maxLength(table, column);
}

bool CheckFieldSizes(TdmUpdata& dm, const QString& table, const QList<QPair<QString, QVariant>>& values,
                     const FieldCaption& caption)
{
    return !Refused(dm, dm.Data_01().columnFacts().firstTooLong(table, values), caption);
}

bool CheckFieldSizes(TdmUpdata& dm, const QString& table, const db::DataSet& rows, const FieldCaption& caption)
{
    return !Refused(dm, dm.Data_01().columnFacts().firstTooLong(table, rows), caption);
}

} // namespace tarn
