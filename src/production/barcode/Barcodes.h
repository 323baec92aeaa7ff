// Pieces followed through the barcode operations of their routing, and finished products
// scanned with the barcodes of their components into product dossiers. The pages of the
// completion window show what these return; labels are message keys of section
// frmMESWKFNSHIN (with their arguments) and sounds are counts, so that tests drive the whole
// capture with a scripted scan stream and no widgets.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarn { class TdmUpdata; }

namespace tarn::production {

// The barcode operations of a ticket line's routing: first and last operation numbers with
// BarCodeOk 'Y', and the one just before the line's own (0 when the line's is the first).
struct BarcodeRoute {
    int first = 0;
    int last = 0;
    int previous = 0;
    QString previousCode;
};

// What a scan or a poll came to, for the page to show.
struct BarcodeOutcome {
    bool counted = false;     // the record's quantity was raised by one
    QString label;            // message key; empty: the label is cleared
    QStringList args;         // appended to the key's text
    int beeps = 0;            // system beeps
    int tada = 0;             // notification sounds
    bool limitReached = false; // capture stops ("TechFinish.wav" was played)
};

class Barcodes {
public:
    static constexpr const char* Section = "frmMESWKFNSHIN";
    static constexpr int CodeWidth = 30;

    explicit Barcodes(TdmUpdata& dm) : dm_(dm) {}

    static bool IsBarcodeLine(const QVariantMap& line);
    BarcodeRoute LoadBarcodeRoute(const QVariantMap& line);

    // One counted read at the line's operation: the piece's route is checked, its rows written
    // and the record's ActFinishQty raised by one, all in one transaction.
    BarcodeOutcome CheckBarcodeRoute(const QVariantMap& line, const BarcodeRoute& route, int recordId,
                                     const QString& barcode);
    // The ticket line's capture limit: CanDoQty, or chkBaseNum for an inspected operation
    // whose CanDoQty reaches it.
    static double CaptureLimit(const QVariantMap& line);
    // True when the record's whole quantity has reached the limit; then "TechFinish.wav" plays.
    bool CaptureLimitReached(const QVariantMap& line, int recordId);

    // Pieces of the order with this barcode, and the operations passed by the latest of them.
    QList<QVariantMap> Pieces(int wipId, const QString& barcode);
    QList<QVariantMap> PieceOperations(int wipId, int pieceId);

    // Single-piece page: one scan of the barcode box. `currentProduct` is the product row's
    // barcode and becomes the product just scanned.
    BarcodeOutcome ScanPiece(const QVariantMap& line, int recordId, QString& currentProduct, const QString& text);
    QList<QVariantMap> Products(int recordId);
    QList<QVariantMap> Components(int wipId, const QString& product);

    // A dossier for the product barcode of the order: found or opened; 0 when the barcode
    // belongs to a dossier of another order or the item is unknown.
    int AddPdtDocumentMain(int itemId, int wipId, const QString& barcode, const QString& wipCode);
    // A line of the dossier for the component barcode: found or added; 0 when the barcode is a
    // line of that dossier for another item or the item is unknown.
    int AddPdtDocumentDetail(int docId, int itemId, const QString& barcode, double qty);

    // "删除产品": refused (key) when another operator created the row and `canAdd` is off.
    QString DeleteProduct(int finishedId, int userId, bool canAdd);
    bool DeleteComponent(int wipId, const QString& product, const QString& component);
    // Leaving a record stores its number of product barcodes (when it has any).
    void StoreBarcodeCount(int recordId);

private:
    TdmUpdata& dm_;
};

// The timer side of the capture page: a code counts when the same text is read on two
// successive polls; the box is cleared after every read so a code left in the scanner's
// buffer is not counted twice.
class BarcodeCapture {
public:
    explicit BarcodeCapture(TdmUpdata& dm) : dm_(dm) {}

    // A record became current (0: none): whether "开始扫描" may be enabled; the capture stops
    // when it may not.
    bool setRecord(const QVariantMap& line, int recordId, bool submitted);
    bool start();
    void stop() { running_ = false; }
    bool running() const { return running_; }

    struct Poll {
        BarcodeOutcome outcome;
        bool clearInput = false;
        bool read = false;  // a read was judged: the next poll comes after the configured interval
    };
    Poll poll(const QString& inputText);

private:
    TdmUpdata& dm_;
    QVariantMap line_;
    BarcodeRoute route_;
    int recordId_ = 0;
    QString last_;
    bool running_ = false;
};

} // namespace tarn::production
