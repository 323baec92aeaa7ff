// "责任转移": the vendors of one buyer, ticked in the window ("选择") and handed to another
// buyer (chosen from the list or typed) with "转移致新员工". Opened by class from the vendor
// window's category tree.
#pragma once
#include "platform/ui/ListForm.h"
#include "purchasing/vendors/TVendorHandover.h"

class QComboBox;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

inline constexpr char VenChangeClass[] = "TfrmVenChange";

class TfrmVenChange : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmVenChange(TdmUpdata& dm, QWidget* parent = nullptr);

    // "转移致新员工": the ticked vendors get the new buyer as written; the list and the
    // names are read again. Returns the vendors moved.
    int BitBtn1Click();

    QComboBox* cbbOld() const { return cbbOld_; }
    QComboBox* cbbNew() const { return cbbNew_; }
    QToolButton* moveButton() const { return move_; }

private:
    // The names offered, the chosen ones kept where they still are.
    void FillNames();
    // Lists the vendors of the old buyer chosen, unless they are listed already.
    void cbbOldChange();
    void ShowVendorsOf(const QString& buyer);

    TVendorHandover data_;
    QComboBox* cbbOld_ = nullptr;
    QComboBox* cbbNew_ = nullptr;
    QToolButton* move_ = nullptr;
    QString shownOld_;
};

} // namespace tarn::purchasing
