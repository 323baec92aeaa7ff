// The content of the tab "工艺定义" of the engineering BOM (TfrmBomBase): the routing of the node
// shown, over TBomRoutingData. Above, the standard-routing combo (applies a standard routing to
// the node) and "存为标准工艺"; the operation grid Gridadd with its navigator; below, the pages
// "检验特征值" (characteristics grid Grid4 with its navigator and the characteristic picture),
// "工序领料设置" (the components issued at the operation and the free ones, spbtn1 to spbtn4),
// "工艺约束" (the ties, hidden) and "工序加工图" (the operation picture; absent when parameter
// 103002 is 0).
//
// The BOM form embeds one page, calls setNode on every node selection (0: none) and
// setEditable with its edit mode and owner lock; ApplyPending before it closes.
#pragma once
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { struct GridColumn; class DataSetModel; class GridView; class LookupCombo; class PictureBox; class RowNavigator; }

namespace tarn::basedata {

class TBomRoutingData;

class TBomRoutingPage : public QWidget {
    Q_OBJECT
public:
    TBomRoutingPage(TdmUpdata& dm, QWidget* parent = nullptr);
    // The routing page of the product BOM (TfrmBomPdt, "产品工序"): the same page over a
    // TPdtRoutingData, with the product's columns and sub-page names (navigator wwDBNavigator1,
    // grid Grid1, "检验内容", "工艺需领物料", "工艺约束", "加工图形") and no standard routings.
    struct ProductRouting {};
    TBomRoutingPage(TdmUpdata& dm, ProductRouting, QWidget* parent = nullptr);
    ~TBomRoutingPage() override;

    // The node shown and its item (0: none): pending changes of the previous node are written,
    // the node's operations loaded and the first made current.
    void setNode(qint64 bomNodeId, qint64 itemId);
    // Edit mode of the BOM form (its rights and the owner lock of the node): the grids, their
    // navigators and editors, the standard-routing combo, the material and picture buttons.
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }
    // Writes pending operation and characteristic changes (the form closing).
    void ApplyPending();
    TBomRoutingData& Data() { return *data_; }

    // Asks the time of a piece in seconds (the dialog Tfrm_BomTechCal_Qty): its modal result,
    // 1 for no change. The BOM form sets it; without it the double click does nothing.
    std::function<int(QWidget* parent)> askSeconds;

    // The handlers (tests call them as a click or a choice would).
    void wwDBLookupCombo2CloseUp(qint64 standardId);
    void spbtnSaveStdClick();
    void spbtn1Click();
    void spbtn2Click();
    void spbtn3Click();
    void spbtn4Click();
    void edtQtyDblClick();
    void btnImgInClick();
    void btnImgDelClick();
    void BitBtn1Click(); // characteristic picture in
    void BitBtn3Click(); // characteristic picture out
    void ImageTechDblClick();
    // The current operation and characteristic (rows of their data sets, -1 for none).
    int CurrentOperation() const;
    int CurrentCharacteristic() const;

    ui::LookupCombo* wwDBLookupCombo2 = nullptr;
    QPushButton* spbtnSaveStd = nullptr;
    ui::GridView* Gridadd = nullptr;
    ui::DataSetModel* TechModel = nullptr;
    ui::RowNavigator* Navigatoradd = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSpecial = nullptr;   // "检验特征值"
    QWidget* TabMaterial = nullptr;  // "工序领料设置"
    QWidget* TabTie = nullptr;       // "工艺约束"
    QWidget* TabImage = nullptr;     // "工序加工图"
    ui::GridView* Grid4 = nullptr;
    ui::DataSetModel* SpeModel = nullptr;
    ui::RowNavigator* wwDBNavigator3 = nullptr;
    ui::GridView* GridTied = nullptr;
    ui::GridView* GridFree = nullptr;
    ui::DataSetModel* TiedModel = nullptr;
    ui::DataSetModel* FreeModel = nullptr;
    QToolButton* spbtn1 = nullptr;
    QToolButton* spbtn2 = nullptr;
    QToolButton* spbtn3 = nullptr;
    QToolButton* spbtn4 = nullptr;
    ui::GridView* GridTie = nullptr;
    ui::DataSetModel* TieModel = nullptr;
    ui::PictureBox* ImageTech = nullptr;
    QPushButton* btnImgIn = nullptr;
    QPushButton* btnImgDel = nullptr;
    ui::PictureBox* ImageSpecial = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TBomRoutingPage(TdmUpdata& dm, std::unique_ptr<TBomRoutingData> data, bool product, QWidget* parent);
    void BuildOperations();
    QList<ui::GridColumn> ProductColumns() const;
    void BuildCharacteristics();
    void BuildMaterials();
    void BuildTies();
    void BuildImage();
    void OperationEntered(int row);
    void OperationEdited(int row, const QString& field);
    void ShowLists();
    void ApplyEditable();

    TdmUpdata& dm_;
    std::unique_ptr<TBomRoutingData> data_;
    std::unique_ptr<TPictureHolder> techPicture_;
    std::unique_ptr<TPictureHolder> spePicture_;
    bool canEdit_ = false;
    bool editable_ = false;
    bool reacting_ = false;
    bool product_ = false;
    bool canPrint_ = false; // the picture viewer, by the rights of the form's opening
};

} // namespace tarn::basedata
