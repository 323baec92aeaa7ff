// The code of a new document taken before the document is stored.
#pragma once
#include <QString>

namespace tarn {

class TdmUpdata;

// Takes the next code of a kind for a document about to be built, outside the document's
// transaction (the rule row stays locked only for the take). Without the kind's rule nothing is
// taken: the data module says so (err012) and ok() is false, so that no document is built under
// "error". Unless Stored() is called, the code goes back when this ends (or at GiveBack()),
// while it is still the last code of its kind and no other document of the table has taken a
// key since (TdmUpdata::GiveBackDocCode), so that a refusal after the take uses no code up.
// Declare it before the document's transaction: it gives back after the transaction ended.
class TakenDocCode {
public:
    TakenDocCode(TdmUpdata& dm, int kind, QString table, QString keyColumn = QStringLiteral("ID"));
    ~TakenDocCode();
    TakenDocCode(const TakenDocCode&) = delete;
    TakenDocCode& operator=(const TakenDocCode&) = delete;

    bool ok() const { return !code_.isEmpty(); }
    const QString& code() const { return code_; }
    // The key the document reserved for itself: the counter goes back while it is the table's
    // last key (without one, while the table's last key is the one before the take).
    void OwnKey(int key) { ownKey_ = key; }
    // The document is stored: its code stays used.
    void Stored() { stored_ = true; }
    void GiveBack() noexcept;

private:
    TdmUpdata& dm_;
    int kind_;
    QString table_, keyColumn_, code_;
    int lastKey_ = 0;
    int ownKey_ = 0;
    bool stored_ = false;
};

// A code taken inside a posting's transaction, whose rollback gives it back: without the kind's
// rule it throws db::DbError with the data module's word, so the posting fails and stores
// nothing under "error".
QString DocCodeInPosting(TdmUpdata& dm, int kind);

} // namespace tarn
