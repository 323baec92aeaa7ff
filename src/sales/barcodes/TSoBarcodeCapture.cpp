#include "sales/barcodes/TSoBarcodeCapture.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QLoggingCategory>

namespace tarn::sales {

namespace {

Q_LOGGING_CATEGORY(lcBarcodes, "tarn.sales.barcodes")

const QString BarcodeTakenText = QStringLiteral("条码已存在，若同批商品条码相同，只需扫描一次");
const QString BarcodeLineFullText = QStringLiteral("当前产品已经达到要求的数量");

// Each collision on a number means another capture of the order line stored one: with k
// captures at once, k attempts always suffice.
constexpr int BarcodeNumberAttempts = 20;

bool BarcodeStored(db::Connection& conn, const QString& code)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode WHERE BarCode = ?"), {code}).toInt() > 0;
}

} // namespace

TSoBarcodeCapture::TSoBarcodeCapture(db::Connection& conn) : conn_(conn) {}

void TSoBarcodeCapture::setLine(const TSoBarcodeLine& line)
{
    line_ = line;
    last_.clear();
    scanning_ = false;
    count_ = readCount();
}

bool TSoBarcodeCapture::start()
{
    if (line_.transLineId == 0 || !line_.ticked || line_.quantity == 0)
        return false;
    last_.clear();
    scanning_ = true;
    return true;
}

TSoBarcodePoll TSoBarcodeCapture::full() const
{
    TSoBarcodePoll poll;
    poll.outcome = TSoBarcodePoll::Full;
    poll.setsStatus = true;
    poll.status = BarcodeLineFullText;
    poll.stop = true;
    return poll;
}

TSoBarcodePoll TSoBarcodeCapture::poll(const QString& inputText)
{
    TSoBarcodePoll result;
    const QString text = inputText.trimmed();
    if (text.isEmpty())
        return result;
    if (line_.quantity <= count_) {
        scanning_ = false;
        return full();
    }
    if (text != last_) {
        // Still typing, or a new code: taken when the next poll reads the same.
        last_ = text;
        result.outcome = TSoBarcodePoll::Typing;
        result.setsStatus = true;
        return result;
    }
    last_.clear();
    result.clearInput = true;
    if (BarcodeStored(conn_, text)) {
        result.outcome = TSoBarcodePoll::Duplicate;
        result.setsStatus = true;
        result.status = BarcodeTakenText;
        return result;
    }
    result.tried = true;
    if (!SaveBarCode(text)) {
        // Another scanner may have stored the same code meanwhile: the unique index refused it.
        if (BarcodeStored(conn_, text)) {
            result.outcome = TSoBarcodePoll::Duplicate;
            result.setsStatus = true;
            result.status = BarcodeTakenText;
        } else {
            result.outcome = TSoBarcodePoll::NotStored;
        }
        return result;
    }
    if (line_.quantity <= count_) {
        scanning_ = false;
        TSoBarcodePoll stop = full();
        stop.clearInput = true;
        stop.tried = true;
        return stop;
    }
    result.outcome = TSoBarcodePoll::Stored;
    return result;
}

bool TSoBarcodeCapture::SaveBarCode(const QString& code)
{
    if (line_.transLineId == 0 || code.isEmpty() || code.size() > CodeWidth)
        return false;
    // The number is taken in the statement that stores the row; two captures of one order
    // line that take the same number at once collide on the key, and the later one tries again.
    for (int attempt = 0; attempt < BarcodeNumberAttempts; ++attempt) {
        QString error;
        const bool stored = db::TryStatement(conn_, [&] {
            conn_.exec(QStringLiteral("INSERT INTO OM_So_Lines_BarCode (SoLId, id, TransLId, BarCode) "
                                      "SELECT CAST(? AS INTEGER), COALESCE(MAX(id), 0) + 1, CAST(? AS INTEGER), "
                                      "CAST(? AS VARCHAR(100)) FROM OM_So_Lines_BarCode WHERE SoLId = ?"),
                       {line_.soLineId, line_.transLineId, code, line_.soLineId});
        }, &error);
        if (stored) {
            count_ = readCount();
            return true;
        }
        qCInfo(lcBarcodes) << "barcode not stored:" << code << error;
        if (BarcodeStored(conn_, code))
            return false;
    }
    return false;
}

int TSoBarcodeCapture::readCount() const
{
    if (line_.transLineId == 0)
        return 0;
    return conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode WHERE SoLId = ? AND TransLId = ?"),
                        {line_.soLineId, line_.transLineId})
        .toInt();
}

void TSoBarcodeCapture::clearLine()
{
    if (line_.transLineId == 0)
        return;
    ClearCodes(conn_, line_.soLineId, line_.transLineId);
    last_.clear();
    count_ = readCount();
}

int TSoBarcodeCapture::CountOf(db::Connection& conn, int transLineId)
{
    // Through the stock-out line, so that the index on (SoLId, TransLId) finds the codes.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d "
                                      "JOIN OM_So_Lines_BarCode b ON b.SoLId = d.SOURCE_LINE_ID AND b.TransLId = d.ID "
                                      "WHERE d.ID = ?"),
                       {transLineId})
        .toInt();
}

std::function<int(int)> TSoBarcodeCapture::CountFunction(db::Connection& conn)
{
    return [&conn](int transLineId) { return CountOf(conn, transLineId); };
}

void TSoBarcodeCapture::ClearCodes(db::Connection& conn, int soLineId, int transLineId)
{
    conn.exec(QStringLiteral("DELETE FROM OM_So_Lines_BarCode WHERE SoLId = ? AND TransLId = ?"), {soLineId, transLineId});
}

} // namespace tarn::sales
