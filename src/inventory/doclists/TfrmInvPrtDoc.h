// The stock-in list 入库单查询打印 (INVPRTINDOC), the stock-out list 出库单查询打印
// (INVPRTOTDOC) and its finance variant (FINQRYOT1): per source kind a tab with the sources of
// the period, their documents and a document's lines; a document printed on its template and
// the lines exported. The stock-in list hands a received line to the trace forms of the quality
// subsystem when they are registered. Reads only; the data work is StockDocLists'.
#pragma once
#include "inventory/doclists/StockDocLists.h"
#include "platform/ui/ListForm.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabBar;
class QToolButton;

namespace tarn {
class FormRegistry;
class TdmUpdata;
}

namespace tarn::inventory {

inline constexpr const char* InDocListCode = "INVPRTINDOC";
inline constexpr const char* InDocListClass = "TfrmInvPrtDoc";
inline constexpr const char* OutDocListCode = "INVPRTOTDOC";
inline constexpr const char* OutDocListClass = "TfrmInvOutDocPrt";
inline constexpr const char* FinOutDocListCode = "FINQRYOT1";
inline constexpr const char* FinOutDocListClass = "TfrmInvOutDocPrt_FIN";
// The trace forms a received line is handed to.
inline constexpr const char* TraceForwardClass = "TfrmINVITEMUSED";
inline constexpr const char* MaterialTreeClass = "TfrmOmQrySubItem";

class TStockDocListForm : public ui::ListForm {
    Q_OBJECT
public:
    // "查询": the current tab's list for the period and the search text.
    void BitBtn1Click();
    // A tab chosen: its columns, search column and label; its list once queried.
    void PageControl1Change(int index);
    // A title of the source list clicked: the search column and its label.
    void GridTitleButtonClick(const QString& field);
    // "打印": the selected document on the template; false (said) without one.
    bool btnPrintClick();
    void btnPrnDesignClick();
    // "保存" / "输出": the lines grid to the export dialog.
    void BitBtn2Click();

    DocSource currentSource() const;
    // The selected document's ID (null without one) and the grid holding the lines.
    QVariant currentDocument() const;
    ui::GridView* linesGrid() const;
    QString searchColumn() const { return searchColumn_; }

    QDateEdit* DateTimePicker1 = nullptr; // 从
    QDateEdit* DateTimePicker2 = nullptr; // 至
    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QTabBar* PageControl1 = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrnDesign = nullptr;
    QToolButton* BitBtn3 = nullptr;

protected:
    TStockDocListForm(TdmUpdata& dm, char direction, QWidget* parent);
    // The value of a column of the selected document's row, and of the current line.
    QVariant documentValue(const QString& field) const;
    QVariant lineValue(const QString& field) const;
    TdmUpdata& dm_;
    StockDocLists data_;

private:
    void applyTab();
    void setSearchLabel(const QString& section, const QString& key);
    QList<ui::GridColumn> sourceColumns(DocSource source) const;
    QList<ui::GridColumn> documentColumns() const;
    QList<ui::GridColumn> lineColumns() const;
    bool queried_ = false;
    QString searchColumn_;
    ui::GridView* returnLines_ = nullptr;
};

class TfrmInvPrtDoc : public TStockDocListForm {
    Q_OBJECT
public:
    // `registry`: where the trace forms are looked for (null: none is).
    TfrmInvPrtDoc(TdmUpdata& dm, QWidget* parent = nullptr, const FormRegistry* registry = nullptr);

    // "物料使用情况": the forward trace of the line's item received on the document.
    bool N1Click();
    // "追溯物料构成": the material tree of the line ("采购件没有构成信息" for a purchase).
    bool NfindSubClick();

    QAction* N1 = nullptr;
    QAction* NfindSub = nullptr;

private:
    QWidget* openTraceForm(const char* className);
};

class TfrmInvOutDocPrt : public TStockDocListForm {
    Q_OBJECT
public:
    TfrmInvOutDocPrt(TdmUpdata& dm, QWidget* parent = nullptr);
};

// The stock-out list for finance: no print and no template design.
class TfrmInvOutDocPrt_FIN : public TfrmInvOutDocPrt {
    Q_OBJECT
public:
    TfrmInvOutDocPrt_FIN(TdmUpdata& dm, QWidget* parent = nullptr);
};

void RegisterDocListForms(FormRegistry& registry);

} // namespace tarn::inventory
