// The offcut register's windows: "余料查询" (INVREMQTY) the master with its disposal, "余料登记"
// (INVREMIN) the receipt of collected offcuts from work orders, "余料进出查询" (INVREMIO) the
// journal of one offcut over a period with its totals. The rules are OffcutRegister's.
#pragma once
#include "inventory/offcuts/OffcutRegister.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/ListForm.h"
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class RowNavigator; }

namespace tarn::inventory {

class Tfrm_RemainderQry : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "INVREMQTY";
    static constexpr const char* ClassName = "Tfrm_RemainderQry";

    explicit Tfrm_RemainderQry(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_RemainderQry() override;

    void BitBtn1Click(); // "增加新的边角削废"
    bool BitBtn2Click(); // "删除当前边角削废"
    bool BitBtn4Click(); // "保存"
    bool BitBtn5Click(); // "处理"
    int currentRow() const;
    db::DataSet& offcuts() { return rows_; }

    ui::GridView* Grid1 = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr;

private:
    void Reload(int id);
    TdmUpdata& dm_;
    OffcutRegister register_;
    db::DataSet rows_;
    ui::DataSetModel* model_ = nullptr;
};

// The offcut drop-down both list forms start with.
QComboBox* NewOffcutBox(TdmUpdata& dm, QWidget* parent);

class Tfrm_INVREMIN : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "INVREMIN";
    static constexpr const char* ClassName = "Tfrm_INVREMIN";

    explicit Tfrm_INVREMIN(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_INVREMIN() override;

    bool btnFindClick();   // "1.查询"
    bool BitBtn3Click();   // "3.自动分填"
    void BitBtn4Click();   // "计算"
    int btnCreateClick();  // "4.生成回收记录"
    int offcutId() const;

    QComboBox* lkpRemCode = nullptr;
    QLineEdit* edtQty = nullptr;
    QLineEdit* edtTal = nullptr;

private:
    TdmUpdata& dm_;
    OffcutRegister register_;
    std::unique_ptr<ui::ListEdits> edits_;
    QToolButton* split_ = nullptr;
};

class Tfrm_INVREMIO : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "INVREMIO";
    static constexpr const char* ClassName = "Tfrm_INVREMIO";

    explicit Tfrm_INVREMIO(TdmUpdata& dm, QWidget* parent = nullptr);

    bool btnFindClick(); // "1.查询"

    QComboBox* lkpRemCode = nullptr;
    QComboBox* cbType = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* lblCur = nullptr;
    QLabel* lblIn = nullptr;
    QLabel* lblOut = nullptr;
    QLabel* lblMoney = nullptr;

private:
    TdmUpdata& dm_;
    OffcutRegister register_;
};

} // namespace tarn::inventory
