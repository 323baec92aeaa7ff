// The options of the document base on the example's stock-in documents: the documents as a
// grid above the header, pages beside the lines (the lines summed by location, the picture of
// the current line's item, a summary of the document) and actions of the form's own
// ("提交审批" and "取消提交" among the base's, "复制行" beside 增行 删行).
#pragma once
#include "ExampleForms.h"
#include "shared/PictureCodec.h"

namespace tarn::ui {
class GridView;
class PictureBox;
class RowInspector;
}

namespace tarn::example {

inline constexpr char InDocWaitingState[] = "A"; // "待审批": submitted for approval

class TfrmExampleInDocOptions : public TfrmExampleInDoc {
    Q_OBJECT
public:
    explicit TfrmExampleInDocOptions(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmExampleInDocOptions() override;

    ui::DocumentAction submitForApproval() const { return submitForApproval_; }
    ui::DocumentAction withdraw() const { return withdraw_; }
    ui::DocumentAction copyLine() const { return copyLine_; }

    ui::GridView* locationsGrid() const { return locationsGrid_; }
    ui::PictureBox* pictureBox() const { return pictureBox_; }
    ui::RowInspector* summary() const { return summary_; }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    QWidget* locationsPage();
    QWidget* picturePage();
    QWidget* summaryPage();
    void showLinePicture();
    void copyCurrentLine();

    TdmUpdata& dm_;
    // None until added (the base asks actionAllowed while they are added).
    ui::DocumentAction submitForApproval_ = ui::DocumentAction(-1);
    ui::DocumentAction withdraw_ = ui::DocumentAction(-1);
    ui::DocumentAction copyLine_ = ui::DocumentAction(-1);
    db::DataSet locations_;
    ui::DataSetModel* locationsModel_ = nullptr;
    ui::GridView* locationsGrid_ = nullptr;
    TPictureHolder picture_;
    ui::PictureBox* pictureBox_ = nullptr;
    ui::RowInspector* summary_ = nullptr;
};

} // namespace tarn::example
