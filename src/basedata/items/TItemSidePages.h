// The pages of the item master that follow the item shown: its picture and colour
// ("物料图形及颜色"), its receipt-inspection characteristics ("检验内容"), its warehouse
// operators ("仓库操作人员"), its interchange group ("可互换性") and the attachment buttons
// beside the item grid. Each page is a plain widget over its data object (TItemSideData,
// TItemInterchangeData, TItemAttachment); the item master calls setItem(id) on every move of its
// item list (0: no item, the page is disabled) and embeds the pages where it likes.
//
// Rights: without the edit right of the function (TGlobalParams::GetCanEdit, read when a page
// is built) the grids are read-only, the buttons disabled and the attachment bar hidden.
#pragma once
#include "platform/ui/RowNavigator.h"
#include "platform/ui/DataSetModel.h"
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QComboBox;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::db { class DataSet; }
namespace tarn::ui { class GridView; class PictureBox; }

namespace tarn::basedata {

class TItemSideData;
class TItemInterchangeData;
class TItemAttachment;

// "物料图形及颜色": the picture in the kit's PictureBox ("导入图象", "删除图象", a double click
// opens it in the desktop's program) and the colour panel ("设置物料颜色", a double click on
// the panel, "清除颜色"). The item master shows the page only when Shown(dm).
class TItemPicturePage : public QWidget {
    Q_OBJECT
public:
    TItemPicturePage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TItemPicturePage() override;
    // The page exists when parameter 103001 (the picture size limit) is not 0.
    static bool Shown(const TdmUpdata& dm);
    void setItem(qint64 itemId);
    qint64 item() const { return itemId_; }

    // The buttons' handlers (tests call them as a click would).
    void btnLoadImageClick();
    void btnDelImageClick();
    void btnSetColorClick();
    void btnClearColorClick();
    void ImageDblClick();

    // Picks a colour (the colour dialog; tests answer it); nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& initial)> chooseColor;

    ui::PictureBox* Image1 = nullptr;
    QLabel* pnlColor = nullptr;
    QPushButton* btnLoadImage = nullptr;
    QPushButton* btnDelImage = nullptr;
    QPushButton* btnSetColor = nullptr;
    QPushButton* btnClearColor = nullptr;

signals:
    // itemColor of the item was written (0: cleared).
    void colorChanged(qint64 itemId, int color);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void ShowColor(int color);
    TdmUpdata& dm_;
    std::unique_ptr<TItemSideData> data_;
    std::unique_ptr<TPictureHolder> picture_;
    qint64 itemId_ = 0;
    bool canEdit_ = false;
    bool canPrint_ = false;
};

// A grid of rows of the item shown, with a navigator (the inspection and operator pages).
// Pending rows are written when the item changes (setItem), when a row is left and when the
// page goes.
class TItemRowsPage : public QWidget {
    Q_OBJECT
public:
    ~TItemRowsPage() override;
    void setItem(qint64 itemId);
    qint64 item() const { return itemId_; }
    TItemSideData& Data() { return *data_; }

    ui::GridView* Grid = nullptr;
    ui::RowNavigator* Navigator = nullptr;
    ui::DataSetModel* Model = nullptr;

protected:
    TItemRowsPage(TdmUpdata& dm, QWidget* parent);
    // The grid (named gridName) over the rows with these columns held to the table, and the
    // navigator with these actions; then no item is shown.
    void Build(db::DataSet& rows, QList<ui::GridColumn> columns, const QString& table, const char* gridName,
               std::function<void()> load, std::unique_ptr<ui::DataSetRows> actions);
    TdmUpdata& dm_;
    std::unique_ptr<TItemSideData> data_;
    bool canEdit_ = false;

private:
    std::function<void()> load_;
    qint64 itemId_ = 0;
};

// "检验内容": the item's inspection characteristics; the characteristic code is chosen from
// BAS_Check_special (the standard's columns follow), "检验级别" from I to VII.
class TItemInspectionPage : public TItemRowsPage {
    Q_OBJECT
public:
    TItemInspectionPage(TdmUpdata& dm, QWidget* parent = nullptr);
};

// "仓库操作人员": the item's warehouse operators, chosen from the operators of Detail
// (BUSINESS_TYPE '6'). Every row is written as it is posted.
class TItemOperatorsPage : public TItemRowsPage {
    Q_OBJECT
public:
    TItemOperatorsPage(TdmUpdata& dm, QWidget* parent = nullptr);
};

// "可互换性": the interchange groups ("互换说明") and the members of the chosen one ("物料编码",
// "物料名称"), the buttons new group (BitBtn4), "加入", "删除" and "修改说明". The item master
// shows the page only when Shown(dm) (parameter 201040).
class TItemInterchangePage : public QWidget {
    Q_OBJECT
public:
    TItemInterchangePage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TItemInterchangePage() override;
    static bool Shown(const TdmUpdata& dm);
    // Selects the item's group and its member row when it has one.
    void setItem(qint64 itemId);
    qint64 item() const { return itemId_; }
    TItemInterchangeData& Data() { return *data_; }

    void BitBtn4Click();      // new group with the item
    void btnAddClick();       // "加入"
    void btnDeleteClick();    // "删除" the chosen member
    void btnEditClick();      // "修改说明"

    ui::GridView* GridGroups = nullptr;
    ui::GridView* GridMembers = nullptr;
    ui::DataSetModel* GroupModel = nullptr;
    ui::DataSetModel* MemberModel = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnEdit = nullptr;

private:
    void ShowGroups(qint64 groupId, qint64 memberItemId);
    void GroupChosen(int row);
    qint64 CurrentGroup() const;
    TdmUpdata& dm_;
    std::unique_ptr<TItemInterchangeData> data_;
    qint64 itemId_ = 0;
    bool canEdit_ = false;
};

// The attachment buttons beside the item grid: upload ("上传图纸…") and download ("下载…") of
// the item's ".rar" attachment on the file server of parameter 990020. Enabled only when that
// parameter is on and names a host; hidden without the edit right.
class TItemAttachmentBar : public QWidget {
    Q_OBJECT
public:
    TItemAttachmentBar(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TItemAttachmentBar() override;
    void setItem(qint64 itemId);
    qint64 item() const { return itemId_; }
    TItemAttachment& Attachment() { return *attachment_; }

    void btnUpClick();
    void btnDownClick();

    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;

signals:
    // ItemDocInfo of the item was written by an upload.
    void docInfoChanged(qint64 itemId, const QString& docInfo);

private:
    void Enable();
    TdmUpdata& dm_;
    std::unique_ptr<TItemAttachment> attachment_;
    qint64 itemId_ = 0;
    bool serverSet_ = false;
};

// "更新外销税率": asks (frm_ItemNewCreate, MSG35) and on yes writes the item's stored export tax
// rates into its lines of every customer price list, then (frm_ItemNewCreate, MSG31). The
// item row is read from the database: the item master posts its pending edit first. Nothing
// for item 0. Leaving the editor of either rate calls TItemSideData::ExportRatesEdited instead.
void UpdateExportTaxRates(TdmUpdata& dm, qint64 itemId, QWidget* parent);

} // namespace tarn::basedata
