// "拆分入库" (INVINSPLT): the components of split products come back into stock. "拆解任务导航"
// lists the open split tasks (searched in the column whose title was clicked), their expected
// components and the product picture; "生成入库数据" makes the stock-in document of what is
// still expected, shown on "子件入库" where locations and quantities are set and "保存并更新系统"
// posts it; "结束任务令" closes a task by hand; "已关闭拆解任务" lists the closed ones. The rules
// are SplitIn's; the window asks, tells and shows. A document made and not posted goes with
// the window.
#pragma once
#include "inventory/split/SplitIn.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include "shared/ReceiptDocPage.h"
#include <memory>

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; class TPictureHolder; }

namespace tarn::inventory {

inline constexpr const char* SplitInCode = "INVINSPLT";
inline constexpr const char* SplitInClass = "TfrmSplitIn";

// The open (or closed) tasks with their components and the product picture.
class TSplitTasksPage : public ui::ListForm {
    Q_OBJECT
public:
    TSplitTasksPage(TdmUpdata& dm, SplitIn& split, bool open, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TSplitTasksPage() override;

    QLineEdit* searchBox() const { return search_; }
    QLabel* searchLabel() const { return label_; }
    const QString& searchField() const { return field_; }
    // A title click makes its column the search column.
    void TitleClick(int column);
    // "查询": the tasks read again by the search box.
    void Requery();
    int currentTask() const;

private:
    TdmUpdata& dm_;
    SplitIn& split_;
    bool open_;
    std::unique_ptr<TPictureHolder> picture_;
    QLabel* label_ = nullptr;
    QLineEdit* search_ = nullptr;
    QString field_ = QStringLiteral("ITEM_CODE");
};

// "子件入库": the document made, its lines with quantity, class, expiry, location and lot.
class TSplitInDocPage : public ReceiptDocPage<SplitIn> {
    Q_OBJECT
public:
    TSplitInDocPage(TdmUpdata& dm, SplitIn& split, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TSplitInDocPage() override;
};

class TfrmSplitIn : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmSplitIn(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmSplitIn() override;

    TSplitTasksPage* tasksPage() const { return tasks_; }
    TSplitInDocPage* docPage() const { return doc_; }
    TSplitTasksPage* closedPage() const { return closed_; }
    SplitIn& split() { return *split_; }

    // "生成入库数据": true when a document is shown; "结束任务令": true when the task closed.
    bool BitBtn2Click();
    bool BitBtn3Click();
    void BitBtn4Click();

private:
    void afterPosting(int result);

    TdmUpdata& dm_;
    std::unique_ptr<SplitIn> split_;
    TSplitTasksPage* tasks_ = nullptr;
    TSplitInDocPage* doc_ = nullptr;
    TSplitTasksPage* closed_ = nullptr;
};

} // namespace tarn::inventory
