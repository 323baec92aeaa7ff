// The transfer form shared by payable and receivable statements: the submitted ones transferred
// to the ledger one by one or all, the transferred and the written-off ones, each tab with the
// lines of its current statement.
#pragma once
#include "platform/ui/GridView.h"
#include "platform/ui/PageHolder.h"
#include <functional>

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class ListForm; }

namespace tarn::finance {

class StatementTransferForm : public ui::PageHolder {
    Q_OBJECT
public:
    struct Kind {
        QString table, linesTable; // FnApInvoice / FnApInvoiceDetail, FnArInvoice / FnArInvoiceDetail
        QString className;
        QString title;
        QString pagePrefix;        // <prefix>NewPage, <prefix>DonePage, <prefix>OffPage
        QString doneStates, offStates; // the transferred and the written-off tabs' states
        QStringList recount;       // the work lists recounted on closing
        QList<ui::GridColumn> columns, lineColumns, offLineColumns;
        std::function<bool(TdmUpdata&, int)> transfer;
    };
    StatementTransferForm(TdmUpdata& dm, Kind kind, QWidget* parent);

    ui::ListForm* newPage() const { return new_; }
    ui::ListForm* transferredPage() const { return done_; }
    ui::ListForm* writtenOffPage() const { return off_; }
    bool BitBtn1Click(); // "结转当前单据"
    int BitBtn2Click();  // "结转全部"

private:
    ui::ListForm* statementList(const QString& states, const QString& name, const QList<ui::GridColumn>& lines);
    void readAgain();

    TdmUpdata& dm_;
    Kind kind_;
    ui::ListForm* new_ = nullptr;
    ui::ListForm* done_ = nullptr;
    ui::ListForm* off_ = nullptr;
};

} // namespace tarn::finance
