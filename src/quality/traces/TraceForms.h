// The lot traces: "销售产品追溯" (PDTQRYSO, SOQSUBITEM) finds delivered units and walks back from
// a delivery through the lots it was taken from to purchased lots, showing each lot's receipt
// inspection, the work order that made it and the purchase order it came from; "物料使用情况"
// (by class) walks a received lot forward to its consumers and what they received. Both trees
// read a node's children once, on its first click.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include "platform/ui/TreeGridForm.h"
#include "quality/traces/LotTrace.h"
#include "shared/TraceEntries.h"
#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; class FormRegistry; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::quality {

// A read-only grid over a data set of its own, read by one statement.
struct TraceGrid {
    db::DataSet rows;
    ui::DataSetModel* model = nullptr;
    ui::GridView* grid = nullptr;
    void create(ui::KitForm& form, QWidget* parent, const QString& name, QList<ui::GridColumn> columns);
    void load(db::Connection& conn, const QString& sql, const QVariantList& values);
    void clear();
};

// The nodes of a trace tree: stock lines (and a sales-order line as the root of a sold-goods
// trace). A node's key is its kind ('S' sales-order line, 'I' stock-in line, 'O' stock-out
// line), its line and a number that keeps keys unique where a line shows twice.
class TTraceTreeData : public ui::TreeGridData {
public:
    using Children = std::function<QList<QPair<QChar, TraceLine>>(QChar kind, qint64 id)>;
    explicit TTraceTreeData(db::Connection& conn) : conn_(conn) {}
    void setRoots(const QList<QPair<QChar, TraceLine>>& roots);
    void setChildren(Children children) { children_ = std::move(children); }
    static QChar kindOf(const QVariant& key);
    static qint64 lineOf(const QVariant& key);

    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return line_; }
    // The node's line with its document's code, date and kinds.
    void loadRows(const QVariant& nodeKey) override;

private:
    ui::CategoryNode node(QChar kind, const TraceLine& line);
    db::Connection& conn_;
    QList<QPair<QChar, TraceLine>> roots_;
    Children children_;
    db::DataSet line_;
    int made_ = 0;
};

class TfrmINVITEMUSED : public ui::TreeGridForm, public TraceForwardEntry {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmINVITEMUSED";
    TfrmINVITEMUSED(TdmUpdata& dm, QWidget* parent = nullptr);

    // The stock-document lists: a received item of a document followed forward.
    void traceDocumentItem(const QString& docCode, const QString& itemCode) override;
    // "查询": false after MSG02 when no document code is typed.
    bool BitBtn1Click();
    // "查看具体产品档案": the dossiers of the work order shown (null without one).
    QWidget* N1Click();

    QLineEdit* edtDocCode = nullptr;
    QLineEdit* edtItemCode = nullptr;
    QTabWidget* pages = nullptr;
    TraceGrid consumers, wip, subcontract, salesOrder;

protected:
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void showConsumer(qint64 outLineId);
    TdmUpdata& dm_;
    LotTrace trace_;
    TTraceTreeData data_;
};

// "确定追溯内容": the delivered lines of the search.
class TSoldGoodsList : public ui::ListForm {
    Q_OBJECT
public:
    TSoldGoodsList(TdmUpdata& dm, ui::FormContext ctx);
    // "查询": false when an unknown barcode was typed (said, and the box cleared).
    bool btnFindClick();

    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QCheckBox* chkNdDate = nullptr;
    QComboBox* lkpCusCode = nullptr;
    QLineEdit* edtPCode = nullptr;
    QLineEdit* edtOrderCode = nullptr;
    QLineEdit* edtItemCode = nullptr;
    QLineEdit* edtLot = nullptr;
    QLineEdit* edtPdtName = nullptr;
    QLineEdit* edtBarCode = nullptr;
    QToolButton* BitBtn2 = nullptr;

private:
    void loadCustomers();
    TdmUpdata& dm_;
    LotTrace trace_;
};

// "项目材料使用情况": the trace tree with the picture of the chosen line's item under it, the
// stock line, its lot and inspection, the work order that made the lot and the purchase order
// it came from.
class TMaterialTree : public ui::TreeGridForm {
    Q_OBJECT
public:
    TMaterialTree(TdmUpdata& dm, ui::FormContext ctx);
    ~TMaterialTree() override;
    TTraceTreeData& Data() { return data_; }
    // Starts the tree at one root with its first level: a sales-order line ('S'), or a received
    // line ('I') whose first level is what was issued to the source that made it.
    void startAt(QChar kind, const TraceLine& root);
    void startAtReceipt(const QString& operateType, qint64 sourceLine, const TraceLine& root);

    QTabWidget* pages = nullptr;
    // Under the tree: the picture of the item of the line chosen.
    ui::PictureBox* ImageItem = nullptr;
    TPictureHolder& picture() { return *picture_; }
    QTabWidget* lotPages = nullptr;
    QTabWidget* wipPages = nullptr;
    QWidget* poPage = nullptr;
    TraceGrid lot, inspection, readings, workOrder, operations, firstArticles, techFirst, techFirstReadings, techChecks,
        techReadings, dossiers, components, poHeader, poLines;
    // "物料使用情况" on the lot: the forward trace of its document and item (MSG02 without a lot).
    QWidget* N1Click();
    // A reading of an operation inspection double-clicked: the trend chart of its item,
    // operation and characteristic (null without a reading).
    QWidget* gridTechSpdDblClick(int readingRow);

protected:
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void showLot(qint64 outLineId);
    void showOperation(int row);
    TdmUpdata& dm_;
    LotTrace trace_;
    TTraceTreeData data_;
    std::unique_ptr<TPictureHolder> picture_;
    // The received line a tree started at, with its source.
    qint64 receiptRoot_ = 0;
    QString receiptKind_;
    qint64 receiptSource_ = 0;
};

class TfrmOmQrySubItem : public ui::PageHolder, public MaterialTreeEntry {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PDTQRYSO";
    static constexpr const char* SalesMenuCode = "SOQSUBITEM";
    static constexpr const char* ClassName = "TfrmOmQrySubItem";
    TfrmOmQrySubItem(TdmUpdata& dm, QWidget* parent = nullptr);

    // The stock-document lists: the material tree of a received line, the search page hidden.
    void traceMaterialTree(const QString& operateType, qint64 sourceLineId, qint64 rootLineId) override;
    // The deliveries of a sales order around its date (the stock-document query of the serial
    // trace): the dates, no customer, the order's code, and the search run.
    void ShowOrderDeliveries(const QString& orderCode, const QDate& ordered);
    // "追溯": the tree of the current delivered row's order line (false without one).
    bool BitBtn2Click();

    TSoldGoodsList* list = nullptr;
    TMaterialTree* tree = nullptr;

private:
    TdmUpdata& dm_;
};

void RegisterTraceForms(FormRegistry& registry);

} // namespace tarn::quality
