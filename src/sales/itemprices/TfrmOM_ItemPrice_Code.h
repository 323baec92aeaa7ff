// 产品销售价格 (SOPDTPCODE): the saleable items whose code holds the text of edtcode, found with
// "查询"; beside them the current item read-only (物料资料) and its list prices (销售价格): the
// rows in a read-only grid, the current row in an inspector that the edit right makes editable,
// with a navigator to add a row and "保存". The data work is TItemPriceData's.
#pragma once
#include "platform/ui/KitForm.h"
#include "sales/itemprices/TItemPriceData.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class RowInspector; class RowNavigator; }

namespace tarn::sales {

inline constexpr char ItemPriceCode[] = "SOPDTPCODE";
inline constexpr char ItemPriceClass[] = "TfrmOM_ItemPrice_Code";

class TfrmOM_ItemPrice_Code : public ui::KitForm {
    Q_OBJECT
public:
    explicit TfrmOM_ItemPrice_Code(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmOM_ItemPrice_Code() override;

    TItemPriceData& Data() { return data_; }

    void btnFindClick();
    // The items grid moved to another row; false when the prices being left could not be saved.
    bool cdsItemAfterScroll(int row);
    // "保存": the price row being edited is written.
    bool btnSaveClick();
    // The page shown changed: "保存" belongs to the price page.
    void pgCtrlChange(int index);
    // A row of the item page was selected: its hint, if it has one, below the page.
    void dataIp1AfterSelectCell(const QString& field);

    QLineEdit* edtcode = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* BitBtn1 = nullptr;
    ui::GridView* Grid1 = nullptr;           // the items
    QTabWidget* pgCtrl = nullptr;
    ui::RowInspector* dataIp1 = nullptr;     // the item, read-only
    QLabel* lblHint = nullptr;
    ui::GridView* Grid2 = nullptr;           // the item's prices, read-only
    ui::RowNavigator* DBNavigator1 = nullptr;
    ui::RowInspector* dataIp2 = nullptr;     // the current price row
    ui::DataSetModel* itemModel = nullptr;
    ui::DataSetModel* priceModel = nullptr;

private:
    void FormCreate();
    QWidget* ItemPage();
    QWidget* PricePage();
    void ShowItem();

    TdmUpdata& dm_;
    TItemPriceData data_;
    bool scrolling_ = false;
};

} // namespace tarn::sales
