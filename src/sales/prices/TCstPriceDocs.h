// The data work of the customer price lists (TfrmSoCstPriceDoc): the lists of one customer
// (CONSUMER_PRICE_MAIN, newest first) with their lines (CONSUMER_PRICE_DETAIL, by item code),
// the defaults of a new list and line, the checks, the item of a line with its proposed
// prices, the stamp of the list when lines are saved, the log of deleted lines, the line
// search, the quotation's rows and the clean-up on close. No widget in here.
#pragma once
#include "platform/ui/DocumentData.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {

class TdmUpdata;
namespace ui { struct LookupRow; class LookupSource; }

namespace sales {

class TCstPriceDocs : public ui::TableDocument {
public:
    static constexpr const char* Section = "frmSoCstPriceDoc";
    static constexpr int ListCodeKind = 6012;
    static constexpr int DeletedLineLog = 10005;

    struct Customer {
        int id = 0;
        QString code;
        QString name;
        QString isExport;
        QString currency;
    };
    struct Found {
        QVariant list;
        QVariant line;
    };

    explicit TCstPriceDocs(TdmUpdata& dm);

    // The customer whose lists are walked (CONSUMER_Detail.ID); false, and no customer, when
    // no customer has the key or its code is empty. Without a customer no list is shown.
    bool SetCustomer(int customerId);
    const Customer& CurrentCustomer() const { return customer_; }
    bool HasCustomer() const { return !customer_.code.isEmpty(); }

    // Markups of the proposed prices in percent (parameters 201010, 201015; a missing row: 0).
    double PriceMarkup() const { return priceMarkup_; }
    double MaterialMarkup() const { return materialMarkup_; }

    // The saleable item chosen for a line (a row of TdmUpdata::qryItem_sell): the line takes
    // the item's columns and the prices proposed from its planned costs. False, and nothing
    // changed, when it is the line's item already.
    bool ChooseItem(int row, const ui::LookupRow& item, const ui::LookupSource& source);

    // The columns the line search may look in, and the first line (lists newest first, lines
    // by item code) whose column contains the text regardless of case; none when no line has it.
    static const QStringList& SearchColumns();
    std::optional<Found> FindLine(const QString& text, const QString& column);

    // The rows of the quotation of the list shown: every column of the list and of each of its
    // lines (the line's remarks also as LINE_COMMENTS), with the customer's TELEPHONE and FAX.
    db::DataSet QuotationRows();

    // Closing: the customer's lists without lines are deleted and its prices in use rebuilt,
    // in one transaction. Nothing without a customer.
    void CleanUpOnClose();

    // --- TableDocument ------------------------------------------------------------------------
    QVariantList documentKeys() override;
    void load(const QVariant& key) override;
    void createNew() override;
    void removeLine(int row) override;
    QString validate() override;
    void save() override;
    void cancelChanges() override;
    // Refused (nothing deleted, no message) while the list has lines.
    void remove() override;

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    double ReadMarkup(int parameter);

    TdmUpdata& dm_;
    Customer customer_;
    double priceMarkup_ = 0;
    double materialMarkup_ = 0;
    // Item codes of the saved lines removed since the last load or save, for the log.
    QStringList removedItems_;
};

} // namespace sales
} // namespace tarn
