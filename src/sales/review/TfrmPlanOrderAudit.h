// Planning review of sales orders (state '21'): planning passes the ticked orders to the next
// step of the flow or returns them to the salesman; the order grid turns red while the
// current order has a line due within the session day; a page shows the current line's item.
#pragma once
#include "sales/review/TSoReviewList.h"
#include <memory>

class QToolButton;

namespace tarn {
class TPictureHolder;
namespace ui { class PictureBox; }
}

namespace tarn::sales {

inline constexpr char PlanOrderAuditCode[] = "PLANSOADT";
inline constexpr char PlanOrderAuditClass[] = "TfrmPlanOrderAudit";

class TfrmPlanOrderAudit : public TSoReviewList {
    Q_OBJECT
public:
    explicit TfrmPlanOrderAudit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPlanOrderAudit() override;

    QToolButton* sendButton() const { return btnSend; }
    QToolButton* returnButton() const { return BtnRetuen; }
    // The order grid shows the current order as due (red).
    bool dueShown() const { return due_; }
    ui::PictureBox* image() const { return Image1; }

    void btnSendClick();
    void BtnRetuenClick();

protected:
    void lineChanged(int row) override;

private:
    void showDue(int orderRow);
    void showImage();

    QToolButton* btnSend = nullptr;
    QToolButton* BtnRetuen = nullptr;
    ui::PictureBox* Image1 = nullptr;
    std::unique_ptr<TPictureHolder> picture_;
    bool due_ = false;
};

} // namespace tarn::sales
