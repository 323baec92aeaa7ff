// The purchase plan "采购计划" (menu PRPLAN): the five latest MRP runs, the requirement lines
// of the chosen run (only the latest run's may be edited and worked on), the substitutes and
// the picture of the current line's item; suggested lines per vendor ("生成建议PO"), hand
// lines ("增加采购") and reorder-point lines ("附加ROP"). The subcontract plan derives from it
// with its own PlanKind.
#pragma once
#include "planning/purchase/PlanGeneration.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace tarn {
class TdmUpdata;
namespace ui { class PictureBox; class GridView; class DataSetModel; }
}

namespace tarn::planning {

class TfrmPlanPRHand;

class Tfrm_MRP_PO_PLAN : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PRPLAN";
    static constexpr const char* ClassName = "Tfrm_MRP_PO_PLAN";

    Tfrm_MRP_PO_PLAN(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_MRP_PO_PLAN() override;

    int latestRun() const { return latestRun_; }
    bool latestShown() const;
    // Lines added from now on take this source type ('HAND'; 'ROP' while the reorder point adds).
    const QString& addedSourceType() const { return sourceType_; }

    // The handlers, callable by tests.
    void btn_OKClick();          // 生成建议PO
    void btnHandPRClick();       // 增加采购 (the dialog, modal)
    void BitBtn1Click();         // 附加ROP
    void btn_prAddDelClick();    // the untaken ROP lines deleted
    void chkSelectClick();       // 全选 / 全不选 of the shown lines
    bool btnFindClick();         // 查找: the first line whose item code contains the text
    void BitBtn4Click();         // 输出 of the lines
    void N1Click();              // 项目库存情况
    void N2Click();              // 项目资料查询
    // The last generation's outcome (tests).
    const PlanWritten& lastWritten() const { return written_; }

    QCheckBox* chkHaveToPo = nullptr;
    QCheckBox* chkSelect = nullptr;
    QLineEdit* edtFind = nullptr;
    QToolButton* btn_OK = nullptr;
    QToolButton* btnHandPR = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* btn_prAddDel = nullptr;
    QToolButton* btnFind = nullptr;
    ui::PictureBox* ImageItem = nullptr;
    ui::GridView* Grid3 = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    // The subcontract plan: its tables, run columns and texts.
    Tfrm_MRP_PO_PLAN(TdmUpdata& dm, PlanKind kind, QWidget* parent);
    // The quota rows and the 60-day histories of the kind.
    virtual void loadQuotasAndHistory(db::Connection& conn, PlanInput& input);
    // The hand-line dialog and the texts of the generation, the subcontract plan's its own.
    virtual std::unique_ptr<TfrmPlanPRHand> HandDialog();
    virtual QString ExpiredQuestion(const PlanLine& line, const PlanQuota& q) const;
    virtual QString ZeroShareText(const PlanQuota& q) const;
    virtual QString ZeroShareLogText(const PlanLine& line) const;
    virtual QString MissingQuotaText() const;
    QString Msg(const char* key) const;
    TdmUpdata& Dm() const { return dm_; }
    const QString& SourceType() const { return sourceType_; }
    void closeEvent(QCloseEvent* event) override;
    PlanKind kind_;

private:
    // The requirement lines, written at once with the updater's stamps; only the latest run's.
    class LineEdits : public ui::ListEdits {
    public:
        explicit LineEdits(Tfrm_MRP_PO_PLAN& form) : form_(form) {}
        QString table() const override;
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
        int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

    private:
        Tfrm_MRP_PO_PLAN& form_;
    };

    int shownRun() const;
    int currentLineItem() const;
    QString currentLineCode() const;
    QString linesSql() const;
    void readLines();
    void runChanged();
    void showSubstitutes(int line);
    void showPicture(int line);

    TdmUpdata& dm_;
    LineEdits edits_{*this};
    int latestRun_ = 0;
    QString sourceType_ = QStringLiteral("HAND");
    db::DataSet substitutes_;
    std::unique_ptr<ui::DataSetModel> substituteModel_;
    PlanWritten written_;
};

} // namespace tarn::planning
