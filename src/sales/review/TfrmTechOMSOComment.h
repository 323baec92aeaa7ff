// Engineering comments on sales orders (state '22'): for each line of the current order,
// engineering writes comments on its components (the line's item and the components of its
// product BOM) with the earlier comments on the same component offered, then passes the
// ticked orders to the next step of the flow.
#pragma once
#include "platform/ui/RowNavigator.h"
#include "sales/review/TSoReviewList.h"
#include "sales/review/TTechComments.h"

class QToolButton;

namespace tarn::ui {
class DataSetModel;
class GridView;
class LookupDelegate;
}

namespace tarn::sales {

inline constexpr char TechCommentCode[] = "TECHOMCMT";
inline constexpr char TechCommentClass[] = "TfrmTechOMSOComment";

class TfrmTechOMSOComment : public TSoReviewList {
    Q_OBJECT
public:
    explicit TfrmTechOMSOComment(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmTechOMSOComment() override;

    TTechComments& comments() { return data_; }
    ui::GridView* commentGrid() const { return comments_.grid; }
    ui::DataSetModel* commentModel() const { return comments_.model; }
    ui::RowNavigator* commentNavigator() const { return comments_.navigator; }
    QToolButton* sendButton() const { return btnSend; }
    // The components the current line's comments may name (their inv_items ids).
    const QList<int>& componentChoice() const { return components_; }
    bool componentChoosable() const { return choosable_; }

    void btnSendClick();
    // The component of a comment row chosen from the drop-down (an inv_items id).
    bool chooseComponent(int row, int itemId);

protected:
    void lineChanged(int row) override;

private:
    void buildCommentGrid();

    TTechComments data_;
    ui::RowEditor comments_;
    ui::LookupDelegate* componentPicker_ = nullptr;
    QToolButton* btnSend = nullptr;
    QList<int> components_;
    bool choosable_ = false;
};

} // namespace tarn::sales
