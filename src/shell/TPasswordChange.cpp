/*
 * Checks an operator's password against the Detail row and replaces it. Change makes the tests
 * that need no database first, then calls CheckPassword, then compares the confirmation, and
 * reaches SetPassword only when all of them passed. CheckPassword tells the two stored forms apart
 * by the text itself, so a row can stay in the old form until its next change.
 */
#include "shell/TPasswordChange.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"

namespace tarn {

bool TPasswordChange::CheckPassword(int userId, const QString& typed)
{
    const QVariant stored = dm_.Data_01().scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = ?"), {userId});
    if (!stored.isValid())
        return false; // no such operator
    const QString text = stored.toString(); // blanks are significant
    if (IsPasswordHash(text))
        return VerifyPassword(typed, text);
    // The old form: the cipher text of the password, compared as cipher text.
    const QString cipher = EncryptPassword(typed, quint16(dm_.GlobalParams().GetScramblingKey()));
    return ConstantTimeEquals(cipher.toUtf8(), text.toUtf8());
}

void TPasswordChange::SetPassword(int userId, const QString& password)
{
    dm_.Data_01().exec(QStringLiteral("UPDATE Detail SET Password = ? WHERE ID = ?"),
                       {HashPassword(password.trimmed()), userId});
}

TPasswordChange::Result TPasswordChange::Change(int userId, const QString& oldPassword, const QString& newPassword,
                                                const QString& confirmation)
{
    // Quote, length and confirmation are judged on the trimmed text, the same text SetPassword
    // hashes: " abc " counts as 3 characters and is refused.
    const QString fresh = newPassword.trimmed();
    if (fresh.contains(QLatin1Char('\''))) {
        dm_.ShowNoQuoteMsg();
        return Result::HasQuote;
    }
    if (fresh.length() < MinLength) {
        dm_.ShowMsg(QStringLiteral("fEditPwd"), QStringLiteral("MSG01"));
        return Result::TooShort;
    }
    // The read in CheckPassword is inside the try as well, so a failing query ends as Failed, not
    // as a wrong password.
    try {
        if (!CheckPassword(userId, oldPassword)) {
            dm_.ShowMsg(QStringLiteral("fEditPwd"), QStringLiteral("MSG02"));
            return Result::WrongOldPassword;
        }
        if (fresh != confirmation.trimmed())
            return Result::Mismatch;
        SetPassword(userId, fresh);
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return Result::Failed;
    }
    return Result::Changed;
}

} // namespace tarn
