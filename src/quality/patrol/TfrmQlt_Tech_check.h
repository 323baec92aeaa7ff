// "过程巡检" (TECHCHECK): an inspector's patrol check of a running operation. The item search
// lists the items of open work orders; below them the item's orders, an order's routing lines,
// a line's check records and a record's readings. "新建" makes a record of the current routing
// line and opens it in the dialog TfrmQlt_Tech_check_d, kept on top, where the result, the
// ticket, the operator and the readings are entered and the check is submitted or cancelled.
// Closing the form closes its dialogs first (each keeps what was entered), then removes the
// records made and left without anything entered, and readings whose record is gone.
#pragma once
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListForm.h"
#include "quality/patrol/FirstArticleService.h"
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; }

namespace tarn::quality {

// The readings grid's columns by parameter 613010: PdtNo with it on, reading k (2..8) when its
// value is k or more.
QList<ui::GridColumn> PatrolReadingColumns(TdmUpdata& dm, bool editable);

// The time a record was sent to check, as a read-only header row.
ui::InspectorRow SentTimeRow();

// A first-article or patrol record as a document's header, its readings as its lines.
ui::DocumentTables CheckRecordTables();

// One patrol record as a document: the record as header, its readings as lines.
class TPatrolRecord : public ui::TableDocument {
public:
    TPatrolRecord(TdmUpdata& dm, int recordId);
    int recordId() const { return recordId_; }
    // Every reading's mean before it is written.
    void save() override;

protected:
    void initLine(int row) override;

private:
    TdmUpdata& dm_;
    int recordId_;
};

class TfrmQlt_Tech_check_d : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmQlt_Tech_check_d";
    // ctx: the patrol list's, whose function the record belongs to.
    TfrmQlt_Tech_check_d(TdmUpdata& dm, ui::FormContext ctx, int recordId, QWidget* parent = nullptr);

    // "提交", "取消" and "输出当前检验单"; true when the dialog closes.
    bool btnSendClick();
    bool btnCancelClick();
    void btnExportClick();
    // Runs after a submission or a cancellation (the form lists the records again).
    std::function<void()> changed;

    ui::DocumentAction sendAction() const { return send_; }
    ui::DocumentAction cancelAction() const { return cancel_; }
    TPatrolRecord& record() { return data_; }

    // The check stays unsubmitted while the dialog is open: closing keeps what was entered,
    // the check left to be submitted, which the main window names when the program ends.
    bool hasUnsavedWork() override;
    // What closing does with it, said before a close or the quit takes the dialog with it.
    QString keptOnClose() override;

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void characteristicChosen(const QModelIndex& from, const QModelIndex& to);
    void keepEditing();
    QString msg(const char* key) const;

    TdmUpdata& dm_;
    TPatrolRecord data_;
    QList<QVariantMap> characteristics_;
    ui::DocumentAction send_{};
    ui::DocumentAction cancel_{};
    bool filling_ = false;
    bool ended_ = false; // submitted or cancelled
};

class TfrmQlt_Tech_check : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "TECHCHECK";
    static constexpr const char* ClassName = "TfrmQlt_Tech_check";
    static constexpr const char* SheetTemplate = "ck_TechJianYanDan.rmf";
    TfrmQlt_Tech_check(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the items of open orders whose search column holds the text.
    void btnQueryClick();
    // A click on a title of the item grid chooses the search column.
    void titleClicked(const QString& field);
    // "新建": a record of the current routing line, opened in the dialog (null: none made).
    TfrmQlt_Tech_check_d* btnNewClick();
    // "打印检验单": the blank check sheet of the current routing line.
    bool btnPrintClick();
    void btnExportClick();

    QLineEdit* edtSearch = nullptr;
    QLabel* lblSearch = nullptr;
    QToolButton* btnQuery = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExport = nullptr;
    ui::GridView* recordsGrid() const { return detailLevelGrid(0); }
    ui::GridView* readingsGrid() const { return detailLevelGrid(1); }
    const QString& searchField() const { return searchField_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void recordsColumnChanged();
    void readRecordsAgain();
    int subDetail_line() const;
    QString msg(const char* key) const;
    TdmUpdata& dm_;
    QString searchField_ = QStringLiteral("code");
};

void RegisterPatrolForms(FormRegistry& registry);

} // namespace tarn::quality
