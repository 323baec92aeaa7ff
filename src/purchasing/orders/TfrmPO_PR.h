// "采购项目在供应商之间的分配" (POAUDIT): the MRP runs, newest first, and under the current one its
// suggested purchase lines split among vendors. The lines of the latest run are edited in the
// grid (with the edit right); "生成执行PO" turns its open lines into orders in preparation on
// the form's long run (progress, "取消", all or nothing). Closing recounts the work list.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "purchasing/orders/PoFromPlan.h"
#include <memory>

class QAction;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::purchasing {

class TfrmPO_PR : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPO_PR";
    static constexpr const char* MenuCode = "POAUDIT";
    static constexpr const char* Section = "frmPO_PR";

    explicit TfrmPO_PR(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPO_PR() override;

    int LatestRun() const { return latestRun_; }
    // The run of the current row of the list (0: none).
    int CurrentRun() const;
    // "生成执行PO": true when the run started (the latest run, read again now).
    bool btn_POClick();
    // "查找": the first line whose item code contains the text; false when none.
    bool btnFindClick();
    void BitBtn4Click();
    void N1Click();
    void N2Click();
    // The last generation's result (tests).
    const PoFromPlan::Result& LastResult() const { return last_; }

    QToolButton* btn_PO = nullptr;
    QToolButton* btnFind = nullptr;
    QToolButton* BitBtn4 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QLineEdit* edtFind = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    ui::PictureBox* Image1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString Msg(const char* key) const;
    void runChanged(int row);
    void showImage();
    // The current line's item code; empty (said) when there is no line.
    QString currentItemCode();
    void generated(PoFromPlan::Result& result);

    // Lines of the latest run, found by their number within it.
    class LineEdits : public ui::ListEdits {
    public:
        explicit LineEdits(const int& run) : run_(run) {}
        QString table() const override { return QStringLiteral("PO_Requisition_ALL"); }
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
        int writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&) override { return 0; }

    private:
        const int& run_;
    };

    TdmUpdata& dm_;
    int latestRun_ = 0;
    LineEdits edits_{latestRun_};
    std::unique_ptr<TPictureHolder> picture_;
    PoFromPlan::Result last_;
};

} // namespace tarn::purchasing
