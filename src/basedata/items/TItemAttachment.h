// The attachment of an item (drawings, process documents): one ".rar" file named after the
// item code in the folder of the company's file server (system parameter 990020: host, user,
// folder, password as TdmUpdata::GetSysRow990020 reads them), its name kept in
// inv_items.ItemDocInfo. Without a widget; the questions and messages go through the
// operator interface, and the fetched file is handed to the desktop through the data module's
// media hooks (TdmUpdataMedia.h), so tests open nothing.
#pragma once
#include <QString>
#include <QUrl>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TItemAttachment {
public:
    static constexpr const char* Section = "frm_ItemNewCreate";

    explicit TItemAttachment(TdmUpdata& dm);

    // Parameter 990020 is on and its row names a host: the buttons are enabled.
    bool ServerSet();
    // Serves another folder than row 990020's (a mounted share, tests); an empty URL goes
    // back to the row.
    void UseServer(const QUrl& folderUrl) { folderOverride_ = folderUrl; }

    // The name of the item's attachment: its trimmed code + ".rar" (empty for a blank code).
    QString AttachmentName(qint64 itemId);

    // Upload: asks for a ".rar" file and stores it on the server under the attachment name,
    // replacing the file there; then (frm_ItemNewCreate, MSG28) and ItemDocInfo := the name.
    // false when cancelled or failed (after the message: "没有设置FTP服务器信息！" when the
    // server cannot be reached or logged into, (MSG30) for a failed transfer).
    bool Upload(qint64 itemId);
    // Download: the attachment (when there with a size above 0; else MSG29) is fetched into
    // the client's temporary folder, replacing a local copy only when complete, and opened.
    // Returns the local file, empty when nothing was fetched.
    QString Download(qint64 itemId);

private:
    struct Server {
        QUrl folder;
        QString user;
        QString password;
    };
    bool ReadServer(Server& server);
    QString TempDir() const;
    void Tell(const QString& key);
    void NoServer();

    TdmUpdata& dm_;
    QUrl folderOverride_;
};

} // namespace tarn::basedata
