// The manufacturing-instruction archive of a work order's item on the company's file server
// (system parameter 990020: host, user, folder and password as TdmUpdata::GetSysRow990020 reads
// them): one archive per item code, named after the code with its extension set to ".rar",
// fetched into a private temporary folder and handed to the desktop's program for it. The
// password goes to the client only; it is never logged or shown.
#pragma once
#include <QString>
#include <QUrl>

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class ArchiveFetch {
public:
    explicit ArchiveFetch(TdmUpdata& dm) : dm_(dm) {}

    // Whether the button is shown: parameter 990020 is off (it keeps its design), or it is on
    // and its row names a host.
    bool ButtonShown();
    // Serves another folder than row 990020's (a mounted share, tests); empty goes back.
    void UseServer(const QUrl& folderUrl) { folderOverride_ = folderUrl; }

    // The archive of an item code: the trimmed code with the part after its last dot replaced
    // by "rar" (A.01 -> A.rar, B-01 -> B-01.rar); empty for a blank code or one that is no
    // plain file name.
    static QString ArchiveName(const QString& itemCode);

    enum class Result { Nothing, Opened, Empty, Failed, NoServer, BadName };
    // Fetches and opens the archive of the code; says MSG06 (empty or missing), MSG07 (failed),
    // MSG08 (no plain file name) or the server's error. `local` gets the file fetched.
    Result Fetch(const QString& itemCode, QString* local = nullptr);

private:
    TdmUpdata& dm_;
    QUrl folderOverride_;
};

} // namespace tarn::production
