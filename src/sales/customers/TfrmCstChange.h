// "客户转移": the customers of one salesman, ticked in the window ("选择") and handed to another
// salesman (chosen from the list or typed) with "转移致新员工". Opened by class from the customer
// window's category tree.
#pragma once
#include "platform/ui/ListForm.h"
#include "sales/customers/TCustomerHandover.h"

class QComboBox;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

inline constexpr char CstChangeClass[] = "TfrmCstChange";

class TfrmCstChange : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmCstChange(TdmUpdata& dm, QWidget* parent = nullptr);

    // "转移致新员工": the ticked customers get the new salesman as written; the list and the
    // names are read again. Returns the customers moved.
    int BitBtn1Click();

    QComboBox* cbbOld() const { return cbbOld_; }
    QComboBox* cbbNew() const { return cbbNew_; }
    QToolButton* moveButton() const { return move_; }

private:
    // The names offered, the chosen ones kept where they still are.
    void FillNames();
    // Lists the customers of the old salesman chosen, unless they are listed already.
    void cbbOldChange();
    void ShowCustomersOf(const QString& salesman);

    TCustomerHandover data_;
    QComboBox* cbbOld_ = nullptr;
    QComboBox* cbbNew_ = nullptr;
    QToolButton* move_ = nullptr;
    QString shownOld_;
};

} // namespace tarn::sales
