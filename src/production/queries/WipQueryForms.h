// The production views of work orders: 在制任务令查询 (WIPMAKEQTY) with the orders' operation
// lines, materials, characteristics and pictures, its prints and the manufacturing-instruction
// download; 工艺流程表打印 (WIPTECHPRN) with a column-chosen search; and 订单生产进度
// (WIPQUERY), the work of released sales-order lines. Read-only.
#pragma once
#include "platform/ui/ListForm.h"
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::production {

class ArchiveFetch;

class TfrmWip_Make_qry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPMAKEQTY";
    static constexpr const char* ClassName = "TfrmWip_Make_qry";

    explicit TfrmWip_Make_qry(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmWip_Make_qry() override;

    // "查找": the orders whose item code holds the text.
    void btnFindClick();
    // "打印工艺表" / "打印物料表": MSG01 / MSG03 without lines.
    void btnPrintTechClick();
    void btnPrintMaterialClick();
    // "下载MI": the current order's archive.
    void btnDownloadClick();
    ArchiveFetch& archive() { return *archive_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* edtItem = nullptr;
    QToolButton* btnDownload = nullptr;
    ui::GridView* grdMaterial = nullptr;
    ui::PictureBox* imgProduct = nullptr;
    ui::PictureBox* imgTech = nullptr;

private:
    void showProductPicture(int sourceRow);
    void showTechPicture();
    int currentOrder() const;
    TdmUpdata& dm_;
    std::unique_ptr<ArchiveFetch> archive_;
    std::unique_ptr<TPictureHolder> product_;
    std::unique_ptr<TPictureHolder> tech_;
};

class Tfrm_WIPTECHPRN : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPTECHPRN";
    static constexpr const char* ClassName = "Tfrm_WIPTECHPRN";

    explicit Tfrm_WIPTECHPRN(TdmUpdata& dm, QWidget* parent = nullptr);
    void btnFindClick();
    void TitleClick(const QString& field);
    void btnPrintClick();
    const QString& SearchColumn() const { return column_; }

    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;

private:
    TdmUpdata& dm_;
    QString column_;
};

class TfrmQryOlWipAll : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPQUERY";
    static constexpr const char* ClassName = "TfrmQryOlWipAll";

    explicit TfrmQryOlWipAll(TdmUpdata& dm, QWidget* parent = nullptr);
    void btnQueryClick();
    void TitleClick(const QString& field);
    void btnOutClick();
    const QString& SearchColumn() const { return column_; }

    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QComboBox* cbbCustomer = nullptr;
    ui::GridView* grdOrders = nullptr;

private:
    TdmUpdata& dm_;
    QString column_;
};

} // namespace tarn::production
