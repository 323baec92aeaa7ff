// The serial traces: "序列号追溯" (PDTQRYSN) finds receipt-inspection and first-article readings
// and dossiers by a column's text, a plan and a serial and opens the stock documents of a
// dossier's work order or of a component's lots; "产品部件追溯" (PDTQRYSUB) finds the dossiers
// holding a component; the stock documents of lines (by class) trace forward from a line and
// open the dossiers of a work order and the sold-goods trace of a delivery.
#pragma once
#include "platform/ui/ListForm.h"
#include "quality/traces/SerialTrace.h"
#include "quality/traces/TraceForms.h"

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; class FormRegistry; }

namespace tarn::quality {

class TfrmPdtQRY_Only;

class TfrmPDTQRYSN : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PDTQRYSN";
    static constexpr const char* ClassName = "TfrmPDTQRYSN";
    TfrmPDTQRYSN(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": false after MSG01 when every box is empty.
    bool btnFindClick();
    // "产品追溯": the documents of the first receipt of the dossier's work order (null when none).
    TfrmPdtQRY_Only* BitBtn1Click();
    // "当前物料领用情况": the documents of the lots of the current component issued to the work
    // order (null when none; MSG02 without a component).
    TfrmPdtQRY_Only* BitBtn2Click();
    // A column title clicked: the first box searches that column.
    void titleClicked(const QString& field);
    SerialColumn searchColumn() const { return column_; }

    QLabel* Label1 = nullptr;
    QLineEdit* edtFind = nullptr;
    QLineEdit* edtPlan = nullptr;
    QLineEdit* edtSn = nullptr;
    TraceGrid receipts, firstArticles;

private:
    TdmUpdata& dm_;
    SerialColumn column_ = SerialColumn::Specification;
};

class TfrmPDTQRYSUB : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PDTQRYSUB";
    static constexpr const char* ClassName = "TfrmPDTQRYSUB";
    TfrmPDTQRYSUB(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": false after MSG04 when the box is empty.
    bool btnFindClick();
    // "产品追溯": the serial trace of the current component's dossier (null without one).
    TfrmPDTQRYSN* BitBtn1Click();
    void titleClicked(const QString& field);
    const QString& searchField() const { return field_; }

    QLabel* Label1 = nullptr;
    QLineEdit* edtFind = nullptr;

private:
    TdmUpdata& dm_;
    QString field_ = QStringLiteral("ItemSN");
};

class TfrmPdtQRY_Only : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPdtQRY_Only";
    TfrmPdtQRY_Only(TdmUpdata& dm, QWidget* parent = nullptr);

    // The documents holding the listed stock lines / whose lines consumed the listed lots
    // (comma-separated ids); an empty list changes nothing.
    void ShowLineDocs(const QString& lineIds);
    void ShowConsumerDocs(const QString& lotIds);
    // "产品追溯": forward from the current line (MSG03 without one); false when nothing ran.
    bool BitBtn1Click();
    // "查询产品档案": the dossiers of the work order of the current document.
    QWidget* ppn_WipFrmClick();

private:
    void showDocuments(const BoundSelect& select);
    void documentChosen(int row);
    TdmUpdata& dm_;
};

void RegisterSerialForms(FormRegistry& registry);

} // namespace tarn::quality
