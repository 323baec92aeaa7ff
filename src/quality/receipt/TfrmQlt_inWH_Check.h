// "检测处理" (INWHCHECK): the open receipt inspections. Page "未处理单据" lists the requests with
// the item's characteristics and picture below; page "检测数据录入" shows the request of the
// chosen row for the result, the quantity split and the readings, and "提交并更新库存" posts it
// (InwhInspection). The last request submitted closes the window.
#pragma once
#include "platform/ui/DocumentForm.h"
#include "platform/ui/PageHolder.h"
#include "quality/receipt/InwhInspection.h"
#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class ListForm; class LookupDelegate; class LookupSource; class PictureBox; class GridView; }

namespace tarn::quality {

// The entry page: the request as header, its readings as lines; no new or deleted requests.
class TInwhEntryPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TInwhEntryPage(TdmUpdata& dm, InwhInspection& data, QWidget* parent = nullptr);
    InwhInspection& inspection() const { return data_; }
    ui::DocumentAction submitAction() const { return submit_; }
    std::function<void(InwhInspection::Submitted)> afterSubmit;
    // The reading's code drop-down: the characteristics of the request's item.
    ui::LookupDelegate* lkpCharacteristic = nullptr;

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void keepEditing();
    void readingChanged(const QModelIndex& from, const QModelIndex& to);
    void submitClicked();

    TdmUpdata& dm_;
    InwhInspection& data_;
    ui::DocumentAction submit_{};
    std::shared_ptr<ui::LookupSource> characteristics_;
    bool filling_ = false;
};

class TfrmQlt_inWH_Check : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmQlt_inWH_Check(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmQlt_inWH_Check() override;

    ui::ListForm* listPage() const { return list_; }
    TInwhEntryPage* entryPage() const { return entry_; }
    QLineEdit* edtSearch() const { return search_; }
    QLabel* lblSearch() const { return searchLabel_; }
    ui::GridView* characteristicsGrid() const { return characteristics_; }
    const QString& searchField() const { return searchField_; }

    // "查询": the open requests whose search column holds the text.
    void btnQueryClick();
    // A click on a title of the request list chooses the search column.
    void titleClicked(const QString& field);
    // "打印当前项目的检验单" and "修改报表格式".
    bool btnPrintClick();
    void btnDesignClick();

private:
    void build();
    void showRequest(int row);

    TdmUpdata& dm_;
    InwhInspection data_;
    ui::ListForm* list_ = nullptr;
    TInwhEntryPage* entry_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* searchLabel_ = nullptr;
    ui::GridView* characteristics_ = nullptr;
    class QStandardItemModel* characteristicRows_ = nullptr;
    ui::PictureBox* picture_ = nullptr;
    QString searchField_;
};

void RegisterInwhForms(FormRegistry& registry);

} // namespace tarn::quality
