// The material held by subcontractors: "外协物料退回查询" (SCSBINQRY, TfrmScSubItemBkQry), the
// material still to come back with what came back good and as scrap, and "外协发料查询"
// (SCQRYSUB, TfrmSCQRYSUB), the material issued with its consumption and open difference.
#pragma once
#include "sales/queries/TQueryListForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TfrmScSubItemBkQry : public sales::TQueryListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmScSubItemBkQry";
    static constexpr const char* MenuCode = "SCSBINQRY";

    explicit TfrmScSubItemBkQry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询".
    void BitBtn1Click();

    QLineEdit* edtVencode = nullptr;
    QLineEdit* edtItemcode = nullptr;
    QDateEdit* dtpk1 = nullptr;
    QDateEdit* dtpk2 = nullptr;
    ui::GridView* wwDBGrid1 = nullptr;
};

class TfrmSCQRYSUB : public sales::TQueryListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmSCQRYSUB";
    static constexpr const char* MenuCode = "SCQRYSUB";

    explicit TfrmSCQRYSUB(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询".
    void btnSerchClick();

    QComboBox* cbxVendow = nullptr;     // "code__name" or a typed code
    QDateEdit* dtpk1 = nullptr;
    QDateEdit* dtpk2 = nullptr;
    QLineEdit* edtInput = nullptr;      // product code prefix
    QLineEdit* edtSubItem = nullptr;    // material code prefix
    QCheckBox* CheckBox1 = nullptr;     // only material not yet settled
    ui::GridView* gridScSub = nullptr;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
