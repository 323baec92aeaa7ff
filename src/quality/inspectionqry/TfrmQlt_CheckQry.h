// "检验查询" (CHECKQRY): receipt inspections ("入库检测"), first-article and patrol checks of
// operations ("工序首检或抽检") and completion reports of operations ("工序完工检验", shown
// first), each page a list of its period and texts with the readings of the current row
// under it. The receipt page prints its inspection report; nothing is written.
#pragma once
#include "platform/ui/PageHolder.h"
#include "quality/inspectionqry/CheckQueries.h"
#include "quality/reports/TQualityListForm.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace tarn { class FormRegistry; }

namespace tarn::quality {

class TCheckQryPage : public TQualityListForm {
    Q_OBJECT
public:
    enum class Kind { Receipt, FirstArticle, Completion };
    TCheckQryPage(TdmUpdata& dm, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // "查询".
    bool btnQueryClick();
    // A title click: the column searched and its label.
    void titleClick(const QString& field);
    const QString& searchColumn() const { return search_.column; }
    QString searchLabel() const;
    // "打印检验单" (receipt page): false with the message when there is nothing to print.
    bool btnPrintClick();
    // "修改报表格式".
    void btnDesignClick();
    // "输出查询内容" / "输出" and "输出当前检验单".
    void btnExportListClick();
    void btnExportReadingsClick();

    QLineEdit* edtVendor = nullptr;   // receipt page: "供商编码："
    QLineEdit* edtItem = nullptr;     // completion page: item code
    QLineEdit* edtSearch = nullptr;
    QCheckBox* ckbAll = nullptr;      // completion page
    QToolButton* btnPrint = nullptr;
    QToolButton* btnDesign = nullptr;

private:
    CheckStatement statement() const;
    Kind kind_;
    CheckSearch search_;
};

class TfrmQlt_CheckQry : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CHECKQRY";
    static constexpr const char* ClassName = "TfrmQlt_CheckQry";
    explicit TfrmQlt_CheckQry(TdmUpdata& dm, QWidget* parent = nullptr);

    TCheckQryPage* pageReceipt = nullptr;
    TCheckQryPage* pageFirst = nullptr;
    TCheckQryPage* pageCompletion = nullptr;
};

void RegisterCheckQueryForms(FormRegistry& registry);

} // namespace tarn::quality
