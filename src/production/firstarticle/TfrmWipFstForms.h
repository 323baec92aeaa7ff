// The first-article forms: requests of work orders (WIPFSTRQ) and of operations (WIPTECHFQ),
// the inspection entry of operations (CHKPDTFST), the closing of inspected records of orders
// (WIPFSTCTL) and of operations and spot checks (WIPTECHFC), and the query of all three kinds
// (WIPFSTQRY). Every list shows without the edit right; creating, submitting, deleting,
// inspecting and closing need it.
#pragma once
#include "platform/ui/ListForm.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/PageHolder.h"
#include "platform/db/DataSet.h"
#include "production/firstarticle/FirstArticle.h"
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::production {

// A list of first-article records with the measured lines of the current one below.
class TFirstArticlePage : public ui::ListForm {
    Q_OBJECT
public:
    TFirstArticlePage(TdmUpdata& dm, const QString& name);
    void showRecords(const QPair<QString, QVariantList>& query);
    int currentRecord() const; // 0: none

protected:
    TdmUpdata& dm_;
};

// Requests: a list of orders (or operation lines) with their requests below.
class TfrmWipFstNew : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPFSTRQ";
    static constexpr const char* ClassName = "TfrmWipFstNew";
    TfrmWipFstNew(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmWipFstNew() override;

    void btnQryClick();
    void btnNewClick();
    void btnSubmitClick();
    void btnDeleteClick();
    int currentRequest() const;

    QLineEdit* edtItemCode = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnSubmit = nullptr;
    QToolButton* btnDelete = nullptr;

protected:
    TfrmWipFstNew(TdmUpdata& dm, bool tech, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    QString msg(const char* key) const;
    void say(FirstArticle::Result result, const char* noRecord, const char* wrongState);
    // The requester types the request's comment, written at once.
    void requesterComments();
    // A picture page beside the list, `load` filling the picture for a row (-1: none).
    void addPicturePage(const QString& caption, std::function<void(int row)> load);

    TdmUpdata& dm_;
    bool tech_;
    std::unique_ptr<TPictureHolder> picture_;
    ui::TableListEdits requestEdits_{QStringLiteral("Qlt_Check_First"), QStringLiteral("id")};
};

class TfrmWipFstTech_New : public TfrmWipFstNew {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPTECHFQ";
    static constexpr const char* ClassName = "TfrmWipFstTech_New";
    TfrmWipFstTech_New(TdmUpdata& dm, QWidget* parent = nullptr);

    // The equipment's operation lines (a programmatic change of the box refills them too).
    void equipmentChanged();
    // Completion reporting's entry, and a pick among the order's operations: the line's
    // equipment (blank: the lines without one) listed with the line current, and the page of
    // the order's operations shown on it. False when the line is not listed.
    bool showLine(const QString& equipCode, int wipLineId);
    // A line of the page "任务令工序" (a row of operationLines) picked: shown as showLine does,
    // so that 新建 requests its first article, also when it runs on another equipment.
    bool pickOperationLine(int pageRow);

    QComboBox* cbbEquip = nullptr;
    ui::GridView* operationLines = nullptr;   // the current order's operation lines

private:
    void listEquipment(const QString& equipCode);
    void showOperationLines(int row);
    db::DataSet operationRows_;
    ui::DataSetModel* operationModel_ = nullptr;
};

class TfrmQltWipTechFst : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CHKPDTFST";
    static constexpr const char* ClassName = "TfrmQltWipTechFst";
    static constexpr const char* SheetTemplate = "ck_TechJianYanDan.rmf";
    TfrmQltWipTechFst(TdmUpdata& dm, QWidget* parent = nullptr);

    void btnQryClick();
    // The measured line of the chosen characteristic; "删除检测项" deletes the current one at once.
    void addMeasuredLine();
    void deleteMeasuredLine();
    // "提交": the record's result as the inspector chose it.
    void btnSubmitClick();
    void btnPrintClick();
    void btnDesignClick();

    QLineEdit* edtItemCode = nullptr;
    QComboBox* cbbSpecial = nullptr;
    QToolButton* btnSubmit = nullptr;
    QToolButton* btnAddLine = nullptr;
    QToolButton* btnDeleteLine = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnDesign = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillCharacteristics();
    QString msg(const char* key) const;
    TdmUpdata& dm_;
    ui::TableListEdits edits_{QStringLiteral("Qlt_Check_First"), QStringLiteral("id")};
    ui::TableListEdits lineEdits_{QStringLiteral("Qlt_Check_First_D"), QStringLiteral("ID")};
};

class TfrmWipFstQtlCtl : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPFSTCTL";
    static constexpr const char* ClassName = "TfrmWipFstQtlCtl";
    TfrmWipFstQtlCtl(TdmUpdata& dm, QWidget* parent = nullptr);

    // "处理完成，关闭" of a page: its current record to '5' (page one) or '6' (page two).
    void closeCurrent(bool ok);

    TFirstArticlePage* pageOk = nullptr;
    TFirstArticlePage* pageNg = nullptr;

protected:
    TfrmWipFstQtlCtl(TdmUpdata& dm, bool tech, QWidget* parent);
    void readAgain();
    TdmUpdata& dm_;
    bool tech_;
};

class TfrmWipFstTechQtlCtl : public TfrmWipFstQtlCtl {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPTECHFC";
    static constexpr const char* ClassName = "TfrmWipFstTechQtlCtl";
    TfrmWipFstTechQtlCtl(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmWipFstQry : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPFSTQRY";
    static constexpr const char* ClassName = "TfrmWipFstQry";
    TfrmWipFstQry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the six lists, narrowed to an item code when one is given.
    void btnQryClick();

    QLineEdit* edtItemCode = nullptr;
    QList<TFirstArticlePage*> lists;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
