// The rework and rejected lots a receipt inspection wrote (QltChkInNopass_Rework,
// QltChkInNopass_Blankout): the open and the handled lists with their filters, the checks
// before a lot is marked handled, and the write that closes it. Every filter value is bound.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::quality {

class InspectionLots {
public:
    enum class Kind { Rework, Blankout };

    struct Statement {
        QString sql;
        QVariantList values;
    };
    // The filters of a list: deliverer code, item code and free text (on `searchColumn`).
    struct Filter {
        QString vendorCode;
        QString itemCode;
        QString text;
    };
    // What the operator entered on a lot before marking it handled.
    struct Handling {
        double quantity = 0;     // ReWorkQTY / OutQTY, to handle
        double actual = 0;       // Qty_ACT
        QString vendorCode;      // the deliverer
        QString pickupCode;      // OpDeptCode (rework)
        QString pickupName;      // OpDeptName (rework)
        QString takenBy;         // AcptOp
        QString note;            // DESCRIPTION
    };
    // A column the free text searches, chosen by a column title, and its label.
    struct SearchColumn {
        QString column;
        QString label;
    };

    InspectionLots(TdmUpdata& dm, Kind kind);

    Kind kind() const { return kind_; }
    QString Table() const;
    QString QuantityColumn() const;
    QString MenuCode() const;
    QString Template() const;
    // The columns written on the open page.
    QStringList EditableColumns() const;

    // Open lots ('NEW') and handled lots created between the dates (both included).
    Statement OpenLots(const Filter& f) const;
    Statement HandledLots(const Filter& f, const QDateTime& from, const QDateTime& to) const;
    // One lot with the joined columns (the handling sheet).
    Statement LotRow(int lotId) const;
    // The handled page's default dates: the first of the session month and tomorrow.
    QDate DefaultFrom() const;
    QDate DefaultTo() const;

    // The search column of a clicked title (rejected lots); the rework form searches the
    // delivery note only.
    SearchColumn ColumnForTitle(const QString& field) const;
    const SearchColumn& Search() const { return search_; }
    void SetSearch(const SearchColumn& s) { search_ = s; }

    // The first refusal of the checks, in their order, as its message text; empty when the
    // lot may be closed.
    QString Refusal(const Handling& h) const;
    // Writes the entered values and closes the lot ('OK', stamped) while it is still open:
    // false after the refusal's message, or when the lot was closed meanwhile.
    bool Finish(int lotId, const Handling& h);

private:
    QString Msg(const char* section, const char* key) const;

    TdmUpdata& dm_;
    Kind kind_;
    SearchColumn search_;
};

} // namespace tarn::quality
