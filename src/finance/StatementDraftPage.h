// The page of a payable or receivable statement just built: "提交" and "取消", its header
// (number, partner, payment days, notes) and its lines.
#pragma once
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/RowInspector.h"
#include <functional>

namespace tarn::db { class DataSet; }
namespace tarn::ui { class DataSetModel; }

namespace tarn::finance {

class StatementDraftPage : public ui::KitForm {
public:
    StatementDraftPage(ui::FormContext ctx, QList<ui::InspectorRow> headerRows, QList<ui::GridColumn> lineColumns,
                       std::function<void()> apply, std::function<void()> cancel);
    ui::RowInspector* header() const { return header_; }
    // Shows the built statement, or nothing (null buffers).
    void showStatement(db::DataSet* header, db::DataSet* lines);

private:
    ui::RowInspector* header_ = nullptr;
    ui::DataSetModel* linesModel_ = nullptr;
};

} // namespace tarn::finance
