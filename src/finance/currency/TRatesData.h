// The data of the currencies and their exchange rates (TfrmFNBRATE) and of the counter-account
// roles (TfrmFnBFetch), without a widget. Each post is saved at once; new rows are stamped with
// their creation time, which the rate lists select by.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class TRatesData {
public:
    static constexpr const char* Section = "frmFNBRATE";

    explicit TRatesData(TdmUpdata& dm);

    // Reads the currencies, the edit right and which kind of rate is in use (parameter 800001:
    // floating daily rates when on, fixed monthly rates when off); the rate lists start at the
    // first day of the session month.
    void Open();
    bool CanEdit() const { return canEdit_; }
    bool Floating() const { return floating_; }
    QDate StartDate() const { return start_; }

    db::DataSet& Currencies() { return currencies_; }
    db::DataSet& FixedRates() { return fixed_; }
    db::DataSet& DayRates() { return day_; }

    // Makes a currency current: pending rates are saved first (false when refused), then its
    // rates created after the start date are read.
    bool ScrollCurrency(int row);
    int CurrentCurrencyRow() const { return currencyRow_; }
    QString CurrentMoneyCode() const;

    // Currencies: the code must be filled and unique; a currency with rates is not deleted.
    int InsertCurrency();
    bool PostCurrency(int row);
    bool DeleteCurrency(int row);
    // Rates of the current currency: a fixed rate takes the session year and month, a floating
    // rate the session day. Refused without a saved current currency.
    int InsertFixedRate();
    int InsertDayRate();
    bool PostFixedRate(int row);
    bool PostDayRate(int row);
    bool DeleteFixedRate(int row);
    bool DeleteDayRate(int row);
    void CancelEdits();

    // Local money per unit of the currency: 100 units to 720 give 7.2; 0 without a foreign figure.
    static double Rate(double foreign, double local);

private:
    void LoadRates();
    int InsertRate(db::DataSet& rows, const QString& table);
    bool PostRate(db::DataSet& rows, const QString& table, int row);
    bool DeleteRate(db::DataSet& rows, const QString& table, int row);

    TdmUpdata& dm_;
    db::DataSet currencies_;
    db::DataSet fixed_;
    db::DataSet day_;
    int currencyRow_ = -1;
    bool canEdit_ = false;
    bool floating_ = false;
    QDate start_;
};

// The fixed counter-account roles (FnAcFetch): no row is added or deleted; choosing a role's
// posting account by code fills its id and name and saves at once.
class TAcFetchData {
public:
    static constexpr const char* Section = "frmFnBFetch";

    explicit TAcFetchData(TdmUpdata& dm) : dm_(dm) {}
    void Open();
    bool CanEdit() const { return canEdit_; }
    db::DataSet& Roles() { return roles_; }
    // Always refused (frmFnBFetch, MSG01): the roles are fixed.
    int InsertRole();
    // The account of this code (a posting account) for the role of the row; false when the
    // code names none (frmFnBFetch, MSG02) or the save failed.
    bool SetAccount(int row, const QString& code);
    bool PostRole(int row);

    // Accounts without sub-accounts, the only ones a line may book on, by code.
    static QString PostingAccountsSql();

private:
    TdmUpdata& dm_;
    db::DataSet roles_;
    bool canEdit_ = false;
};

} // namespace tarn::finance
