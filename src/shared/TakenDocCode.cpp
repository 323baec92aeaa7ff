/*
 * Holds a document code from the moment it is taken until its document is stored or the code is
 * handed back. The constructor notes the table's last key before it takes the code, because the
 * give-back needs that key later. A code that was stored, or already handed back once, is not
 * handed back again.
 */
#include "shared/TakenDocCode.h"
#include "shared/DmSection.h"
#include "shared/TdmUpdata.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include <QLoggingCategory>
#include <exception>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

bool TakenCodeMissing(const QString& code)
{
    return code.trimmed().isEmpty() || code == QLatin1String("error");
}

} // namespace

TakenDocCode::TakenDocCode(TdmUpdata& dm, int kind, QString table, QString keyColumn)
    : dm_(dm), kind_(kind), table_(std::move(table)), keyColumn_(std::move(keyColumn))
{
    lastKey_ = dm_.GetLastKey(table_, keyColumn_);
    const QString code = dm_.NextDocCode(kind_);
    if (code.trimmed().isEmpty())
        dm_.ShowMsg(DmSection(), QStringLiteral("err012")); // "error" has been said already
    if (!TakenCodeMissing(code))
        code_ = code;
}

TakenDocCode::~TakenDocCode()
{
    GiveBack();
}

void TakenDocCode::GiveBack() noexcept
{
    if (code_.isEmpty() || stored_)
        return;
    const QString code = std::exchange(code_, QString());
    try {
        const int lastNow = dm_.GetLastKey(table_, keyColumn_);
        // With a last key of 56 before the take and a reserved key of 57, 57 is passed while it is
        // still the table's last key; otherwise 56 is passed.
        const int key = ownKey_ > 0 && lastNow == ownKey_ ? ownKey_ : lastKey_;
        QString result;
        dm_.GiveBackDocCode(kind_, key, result, keyColumn_, table_, code, false);
    } catch (const std::exception& e) {
        qCWarning(lcShared) << "giving back code" << code << "failed:" << e.what();
    }
}

QString DocCodeInPosting(TdmUpdata& dm, int kind)
{
    const QString code = dm.NextDocCode(dm.Data_01(), kind);
    if (TakenCodeMissing(code))
        throw db::DbError(dm.GetMsg(DmSection(), QStringLiteral("err012")));
    return code;
}

} // namespace tarn
