// The session check: an operator login is used on one computer at a time. The operator
// row (Detail) carries the computer that last used the login (loginPC) and the time of its
// last heartbeat (Login_LAST_time, database server time); another computer may take the
// login over only 10 minutes after that heartbeat.
#pragma once
#include <QString>

namespace tarn {

class TdmUpdata;

class TSessionCheck {
public:
    static constexpr int HoldMinutes = 10;

    explicit TSessionCheck(TdmUpdata& dm) : dm_(dm) {}

    // This computer's name.
    static QString GetComputerName();
    // The computer that last used the operator's login (empty when none did).
    QString GetLoginPC(int userId);
    // False (and OtherLoginPC set to that computer) while another computer's heartbeat is
    // less than 10 minutes old; otherwise stamps the heartbeat of this computer and gives
    // true. A row that names no computer holds no login. On SQLite, while a long run holds
    // the one writer (ui::LongRun::WriterBusy), the stamp is left to the next heartbeat.
    bool SessionHeartbeat();
    // The check before a function form opens: the heartbeat, then the login computer read
    // again. False after the message naming the other computer.
    bool CheckBeforeOpen();

private:
    void ShowOtherComputer(const QString& computer);
    TdmUpdata& dm_;
};

} // namespace tarn
