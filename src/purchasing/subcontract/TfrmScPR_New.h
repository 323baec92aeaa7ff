// "外协项目在外协商之间的分配" (SCAUDIT): the MRP runs, newest first, and under the current one its
// suggested subcontract lines split among subcontractors. The lines of the latest run are
// edited in the grid (with the edit right); "生成执行SC" turns its open lines into subcontract
// orders in preparation on the form's long run (progress, "取消", all or nothing). Closing
// recounts the work list.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "purchasing/subcontract/ScFromPlan.h"
#include <memory>

class QAction;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::purchasing {

// The class of the item purchase-price query and the entry it is handed an item and a source
// kind through ("SC" for subcontract prices), called by name once the form is open.
inline constexpr const char* ItemPoPriceClass = "TfrmItemPoPrice";
inline constexpr const char* ItemPoPriceEntry = "ShowItemPrices";

class TfrmScPR_New : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmScPR_New";
    static constexpr const char* MenuCode = "SCAUDIT";
    static constexpr const char* Section = "frmSC_PR";

    explicit TfrmScPR_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmScPR_New() override;

    int LatestRun() const { return latestRun_; }
    int CurrentRun() const;
    // "生成执行SC": the latest run's open suggestions, whatever run is shown; true when the
    // conversion started.
    bool btn_POClick();
    // "查找": the first line whose item code occurs in the typed text; false when none.
    bool btnFindClick();
    void BitBtn4Click();
    // "查看历史采购价格": the item price query with the line's item and kind "SC"; false when
    // there is no line or the query is not there.
    bool N1Click();
    const ScFromPlan::Result& LastResult() const { return last_; }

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
    QString currentItemCode();

    // Suggestions of the latest run, found by their number within it.
    class LineEdits : public ui::ListEdits {
    public:
        explicit LineEdits(const int& run) : run_(run) {}
        QString table() const override { return QStringLiteral("SC_Requisition_ALL"); }
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
        int writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&) override { return 0; }

    private:
        const int& run_;
    };

    TdmUpdata& dm_;
    int latestRun_ = 0;
    LineEdits edits_{latestRun_};
    std::unique_ptr<TPictureHolder> picture_;
    ScFromPlan::Result last_;
};

} // namespace tarn::purchasing
