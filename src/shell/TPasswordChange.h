// The data work of the password change: checking an operator's password and storing a new
// one. Passwords are stored as salted slow hashes (the application server's scheme); a
// password still stored in the credential cipher's old text form (or empty, as for a new
// operator) is accepted by the check, and the change replaces it by a hash.
#pragma once
#include <QString>

namespace tarn {

class TdmUpdata;

class TPasswordChange {
public:
    static constexpr int MinLength = 4;

    enum class Result {
        Changed,
        HasQuote,         // (dmUpdata, err024)
        TooShort,         // (fEditPwd, MSG01)
        WrongOldPassword, // (fEditPwd, MSG02)
        Mismatch,         // the confirmation differs: no message
        Failed,           // the database refused the update: its error was shown
    };

    explicit TPasswordChange(TdmUpdata& dm) : dm_(dm) {}

    // True when `typed` (exactly as typed: case and blanks count) is the operator's password.
    bool CheckPassword(int userId, const QString& typed);
    // Stores the hash of the trimmed password; database errors reach the caller.
    void SetPassword(int userId, const QString& password);
    // The "Ok" of the dialog: checks in the order the operator is told about them, shows the
    // message of a refusal, and stores the new password.
    Result Change(int userId, const QString& oldPassword, const QString& newPassword, const QString& confirmation);

private:
    TdmUpdata& dm_;
};

} // namespace tarn
