// 凭证打印 (menu code CREDPRINT): the vouchers of a date range in every state ("至" not
// included) with their lines. "打印当前凭证" prints the voucher through its template,
// "打印全部凭证" lays out every listed voucher two a page in the preview (which prints and
// writes PDF), "返回修改" sends a voucher back to entry with the add right. The ledger view
// opens it on a month or on one day's voucher.
#pragma once
#include "platform/report/PreparedReport.h"
#include "platform/ui/ListForm.h"

class QDateEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

class TfrmFinPrintCred : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDPRINT";
    static constexpr const char* ClassName = "TfrmFinPrintCred";
    static constexpr const char* TemplateName = "Fn_PingZheng.rmf";

    explicit TfrmFinPrintCred(TdmUpdata& dm, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1 = nullptr; // 从
    QDateEdit* DateTimePicker2 = nullptr; // 至
    QToolButton* btnReturn = nullptr;
    QToolButton* btnPrnDesign = nullptr;

    // 查询: the vouchers from 从 up to the day before 至.
    void btnSerchClick();
    // Makes the voucher of `id` the current row; false when it is not listed.
    bool Locate(int id);
    void btnPrintClick();
    void btnPrnDesignClick();
    bool btnReturnClick();
    // 打印全部凭证: the layout shown in the preview.
    void BitBtn2Click();
    report::PreparedReport PrintAllReport();

private:
    int currentId() const;
    TdmUpdata& dm_;
};

} // namespace tarn::finance
