// 任务令余料查询 (INVWIPRMQ): work orders with expected by-products and leftovers, open or
// closed, and their rows. 生产余料查询 (WIPREMQRY): the offcut yield of completed work
// orders, by workpiece (orders, their operations, the completion records) and by operator
// (shortfall and its percentage, red above parameter 513070). Both only read.
#pragma once
#include "platform/ui/ListForm.h"
#include "production/offcuts/OffcutQueries.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class TfrmWip_RemainItemQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "INVWIPRMQ";
    static constexpr const char* ClassName = "TfrmWip_RemainItemQry";

    explicit TfrmWip_RemainItemQry(TdmUpdata& dm, QWidget* parent = nullptr);

    void BitBtn1Click();   // "查询": nothing while the text is blank
    void BitBtn4Click();   // "输出": the rows of the current order
    void Grid2TitleButtonClick(const QString& field);
    const QString& SearchColumn() const { return column_; }

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* lblCap = nullptr;
    QLineEdit* edtInput = nullptr;

private:
    TdmUpdata& dm_;
    OffcutQueries queries_;
    QString column_ = QStringLiteral("INV_ITEN_CODE");
};

class Tfrm_WIPREMQRY : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPREMQRY";
    static constexpr const char* ClassName = "Tfrm_WIPREMQRY";

    explicit Tfrm_WIPREMQRY(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": both tabs; without a workpiece code "请输入物料编码，然后再查询".
    bool BitBtn1Click();
    void BitBtn5Click();   // "输出": the tab shown

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLineEdit* edtCode = nullptr;
    QLineEdit* edtName = nullptr;
    ui::GridView* wwDBGrid3 = nullptr;

private:
    TdmUpdata& dm_;
    OffcutQueries queries_;
};

} // namespace tarn::production
