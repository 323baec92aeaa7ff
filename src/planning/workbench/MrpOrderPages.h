// The pages of the MRP workbench whose tabs stay hidden: the order lines with proposal work
// orders and those proposals, the production arrangement of all of them, a Gantt chart of one
// line's proposals ("订单排产情况") and the operating instructions. Dates of a proposal that
// ends after its line's due date are red. The schedule of one order line, or of every line in
// turn, is exported to a workbook under "订单排产计划输出".
#pragma once
#include "platform/db/DataSet.h"
#include <QTabWidget>

class QPushButton;

namespace tarn { class Operator; class TdmUpdata; }
namespace tarn::sheet { class WorkbookWriter; }
namespace tarn::ui { class DataSetModel; class GanttView; class GridView; class KitForm; }

namespace tarn::planning {

class CellColourModel;

class MrpOrderPages : public QTabWidget {
    Q_OBJECT
public:
    static constexpr const char* Title = "订单排产计划输出";

    MrpOrderPages(TdmUpdata& dm, ui::KitForm& form, QWidget* parent = nullptr);

    // Reads the order lines (and shows the first one's proposals).
    void OpenOrderLines();
    bool orderLinesOpen() const { return open_; }
    db::DataSet& orderLines() { return lines_; }
    db::DataSet& proposals() { return wips_; }
    db::DataSet& arrangement() { return all_; }
    void showOrderLine(int row);
    int currentOrderLine() const;

    void qryOrderLineAfterScroll();
    void PageControl1Change();
    // Rows numbered count − position, labelled with the item codes.
    void ShowOrderGantt();
    // Exports to `path` (asked when empty); false when nothing was written (said).
    bool btnOutExcelClick(const QString& path = {});
    bool btnOutExcelAllClick(const QString& path = {});
    // Whether a date of a proposal row is late (its end after the line's due date).
    static bool Late(const db::DataSet& rows, int row);

    ui::GridView* gridNewOline = nullptr;
    ui::GridView* gridWip = nullptr;
    ui::GridView* gridWipToSc_wip = nullptr;
    ui::GanttView* DBChart1 = nullptr;
    QPushButton* btnOutExcel = nullptr;
    QPushButton* btnOutExcelAll = nullptr;

private:
    bool exportLines(const std::vector<int>& rows, QString path);
    int writeLine(sheet::WorkbookWriter& book, int sheetRow, int lineRow);
    QString msg(const char* key, const char* fallback) const;

    TdmUpdata& dm_;
    ui::KitForm& form_;
    db::DataSet lines_, wips_, all_;
    ui::DataSetModel* linesModel_ = nullptr;
    CellColourModel* wipModel_ = nullptr;
    CellColourModel* allModel_ = nullptr;
    bool open_ = false;
};

} // namespace tarn::planning
