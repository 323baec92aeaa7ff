// Pause and resume of firmed work orders. "设置暂停信息" (WIPSTSTP) records after which
// operation and where the unfinished parts wait, then pauses the order; "解除暂停信息"
// (WIPSTGOON) resumes a paused order; the query (WIPSTPQRY) lists every pause record of
// the paused orders for export. All three share one search bar whose column follows the
// order grid's clicked title.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/ListForm.h"
#include "production/pause/WipPause.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class LookupCombo; }

namespace tarn::production {

// The order list of a pause form with its search bar.
class TfrmWIPSTBase : public ui::ListForm {
    Q_OBJECT
public:
    // The search button: false (said why) for a blank text.
    bool btnSearchClick();
    // A title of the order grid clicked: its column becomes the search column.
    void chooseSearchColumn(const QString& field);
    const QString& searchColumn() const { return column_; }
    int currentOrder() const;

    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QToolButton* btnSearch = nullptr;

protected:
    TfrmWIPSTBase(TdmUpdata& dm, const char* objectName, const QString& title, WipPause::List list, QWidget* parent);
    void read(const QString& text);
    void say(const char* key);
    TdmUpdata& dm() const { return dm_; }

private:
    TdmUpdata& dm_;
    WipPause::List list_;
    QString column_ = QStringLiteral("INV_ITEN_CODE");
    QStringList fields_;
};

class TfrmWIPSTSTP : public TfrmWIPSTBase {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWIPSTSTP";
    static constexpr const char* MenuCode = "WIPSTSTP";
    explicit TfrmWIPSTSTP(TdmUpdata& dm, QWidget* parent = nullptr);

    // "设置暂停信息": the pause page of the current order (false with MSG06 without one).
    bool btnSetClick();
    // A pause row after the operation line (the navigator's insert); its row.
    int addPauseRow(int lineId, double quantity, const QString& putPosition, const QString& description = {});
    // "保存": the order paused; false when refused (said why).
    bool btnSaveClick();
    // "取消": back to the list, the rows entered kept for this order.
    void btnCancelClick();
    db::DataSet& pauseRows() { return rows_; }

    QToolButton* btnSet = nullptr;
    ui::LookupCombo* dblkTech = nullptr;
    QDoubleSpinBox* edtQty = nullptr;
    QLineEdit* edtPosition = nullptr;
    QLineEdit* edtRemark = nullptr;
    QWidget* pausePage = nullptr;

private:
    void showPauseOrder(int row);

    db::DataSet rows_;
    ui::DataSetModel* rowsModel_ = nullptr;
    int rowsOrder_ = 0;
};

class TfrmWIPSTGOON : public TfrmWIPSTBase {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWIPSTGOON";
    static constexpr const char* MenuCode = "WIPSTGOON";
    explicit TfrmWIPSTGOON(TdmUpdata& dm, QWidget* parent = nullptr);

    // "解除暂停信息": false (said why) without a paused order.
    bool btnGoOnClick();
    QToolButton* btnGoOn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

class TfrmWIPSTPQRY : public TfrmWIPSTBase {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWIPSTPQRY";
    static constexpr const char* MenuCode = "WIPSTPQRY";
    explicit TfrmWIPSTPQRY(TdmUpdata& dm, QWidget* parent = nullptr);
    QToolButton* btnOut = nullptr;
};

} // namespace tarn::production
