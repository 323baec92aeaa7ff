// The schedule data module: a second shared data module that the main window creates after
// the login and that lives until the program ends. It holds the tables that several forms
// edit in turn (sales orders being entered, indirect-material documents, extra-material
// requests of work orders) and fills the defaults of their new rows; the forms that own the
// documents do the rest.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <QVariantList>
#include <functional>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; }

// Rows of one table, edited in memory and posted to the table by its key. A detail table
// reads the rows of one master row and gives its new rows that master's key.
class TSchduleTable : public db::DataSet {
public:
    TSchduleTable(QString table, QString masterField = {}) : table_(std::move(table)), masterField_(std::move(masterField)) {}
    // The table (a plain identifier: db::DbError otherwise) of a table whose name the using
    // form sets; the table is closed.
    void SetTableName(const QString& table);
    const QString& TableName() const { return table_; }
    // A condition that limits the rows read while Filtered() is on.
    void SetFilter(const QString& condition) { filter_ = condition; }
    const QString& Filter() const { return filter_; }
    void SetFiltered(bool on) { filtered_ = on; }
    bool Filtered() const { return filtered_; }
    // Reads the rows (of the master row `masterId` for a detail table), ordered by key.
    void Open(db::Connection& conn, int masterId = 0);
    void Close();
    bool IsOpen() const { return open_; }
    int MasterId() const { return masterId_; }
    // Appends a row (opening the table empty first when it is closed), gives it the master's
    // key and runs the after-insert handler: the row, or -1 when the handler refused it (the
    // row is gone again).
    int Insert(db::Connection& conn);
    // Writes the pending changes in one transaction.
    void Post(db::Connection& conn);
    std::function<bool(int row)> AfterInsert;

private:
    QString table_;
    QString masterField_;
    QString filter_;
    bool filtered_ = false;
    bool open_ = false;
    int masterId_ = 0;
};

class TdmSchdule {
public:
    explicit TdmSchdule(TdmUpdata& dm);
    TdmSchdule(const TdmSchdule&) = delete;
    TdmSchdule& operator=(const TdmSchdule&) = delete;

    // Sales orders being entered (OM_So_Headers) and their lines (OM_So_Lines, detail of the
    // header by HEADER_ID). A new header is posted at once, before its first line.
    TSchduleTable tblSoHeader_;
    TSchduleTable tblSoLines_;
    // Indirect-material documents and their lines (detail by HEADER_ID).
    TSchduleTable tblIndMain;
    TSchduleTable tblIndDetail;
    // Extra-material requests of work orders; the detail table's name is set by its form.
    TSchduleTable tblWipItemAddMain;
    TSchduleTable tblWipItemAddDetail;
    // The component lines of the current request's work order (without subcontract
    // material lists); empty while no request is current.
    db::DataSet qryWipSubItems;

    // New-row defaults; false (nothing posted) when no key or document code was had.
    bool tblSoHeader_AfterInsert(int row);
    bool tblSoLines_AfterInsert(int row);
    bool tblIndMainAfterInsert(int row);
    bool tblIndDetailAfterInsert(int row);
    bool tblWipItemAddMainAfterInsert(int row);
    bool tblWipItemAddDetailAfterInsert(int row);
    // The request table moved to `row` (-1 or past the end: no current row).
    void tblWipItemAddMainAfterScroll(int row);

    // What can be shipped of a sales-order line: the open quantity (ordered - cancelled -
    // shipped) and the positive location stock of its item, the smaller one, rounded down
    // to three decimals.
    double CanOutQty(int lineRow);
    static double CanOutQtyOf(double ordered, double cancelled, double shipped, double stock);
    // qryCanOutQty: the sum of the item's positive location quantities (0 without any).
    double qryCanOutQty(int itemId);

private:
    bool KeyInto(TSchduleTable& table, int row, const QString& keyTable);
    TdmUpdata& dm_;
};

} // namespace tarn
