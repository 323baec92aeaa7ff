// Capture of the barcodes of the units that leave with a sales stock-out line.
//
// A scanner types its code into a text box like a keyboard; a timer polls the box. A code is
// taken only when two consecutive polls read the same text (the scanner has finished typing
// it). Each code is stored once in OM_So_Lines_BarCode against the order line and the
// stock-out line: a code already stored on any line or order is refused with a status text,
// and the line stops taking codes (with the sound) once it holds its quantity.
//
// The class holds no widgets: the page (TSoBarcodePage) shows what a poll returns, tests
// drive it with a scripted stream of texts.
#pragma once
#include <QString>
#include <functional>

namespace tarn::db { class Connection; }

namespace tarn::sales {

// The stock-out line whose units are scanned, as the delivery form holds it.
struct TSoBarcodeLine {
    int transLineId = 0;   // inv_material_transactions_Detail.ID; 0: no line
    int soLineId = 0;      // its SOURCE_LINE_ID (OM_So_Lines.ID)
    double quantity = 0;   // Trans_QUANTITY
    bool ticked = false;   // opState 'Y' (ticked for delivery)
};

// What one poll came to, for the page to show.
struct TSoBarcodePoll {
    enum Outcome {
        Idle,       // the box is empty
        Typing,     // a new text, remembered until the next poll
        Duplicate,  // the code is stored already
        Stored,     // the code was stored
        NotStored,  // the database refused the code (no message)
        Full        // the line holds its quantity: stop
    };
    Outcome outcome = Idle;
    bool setsStatus = false;  // the status text becomes `status` (else it stays)
    QString status;           // the red status text
    bool clearInput = false;  // empty the input box for the next scan
    bool tried = false;       // a store was tried: the next poll comes after the chosen interval
    bool stop = false;        // stop polling and play the sound
};

class TSoBarcodeCapture {
public:
    // The connection is not owned and must outlive the capture.
    explicit TSoBarcodeCapture(db::Connection& conn);

    // Makes a line current: reads its count, forgets the remembered text. Scanning stops.
    void setLine(const TSoBarcodeLine& line);
    const TSoBarcodeLine& line() const { return line_; }

    // "开始扫描": true when polling may start (a line, ticked, quantity not 0).
    bool start();
    bool scanning() const { return scanning_; }
    void stop() { scanning_ = false; }

    // One poll of the input box's text.
    TSoBarcodePoll poll(const QString& inputText);

    // Stores a code for the current line with the next number of its order line; true when
    // the row was stored. Two captures storing at once never share a number or a code.
    bool SaveBarCode(const QString& code);

    // Codes of the current stock-out line, as last read (after setLine, a store or a clear).
    int count() const { return count_; }

    // "清空条码": deletes the current line's codes and reads the count again.
    void clearLine();

    // Codes of one stock-out line (the hook of the delivery's submission question).
    static int CountOf(db::Connection& conn, int transLineId);
    // The count hook over a connection, for TSoDeliveryDocs::barcodeCount.
    static std::function<int(int transLineId)> CountFunction(db::Connection& conn);
    // Deletes the codes of one stock-out line of an order line ("取消入库", "清空条码").
    static void ClearCodes(db::Connection& conn, int soLineId, int transLineId);

    static constexpr int CodeWidth = 100;   // OM_So_Lines_BarCode.BarCode

private:
    int readCount() const;
    TSoBarcodePoll full() const;

    db::Connection& conn_;
    TSoBarcodeLine line_;
    QString last_;   // the text read at the previous poll
    int count_ = 0;
    bool scanning_ = false;
};

} // namespace tarn::sales
