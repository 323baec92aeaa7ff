// List page of the subcontract receiving window: the open subcontract lines whose search
// column (kept per operator) holds the text of the search box, with the quantity their
// issued material lets in (blue), the material list of the current line and its product
// picture beside it. With the add right "显示已结束项目" lists ended lines too.
#pragma once
#include "platform/ui/ListForm.h"
#include <memory>

class QCheckBox;
class QLabel;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::purchasing {

class TInScLinesPage : public ui::ListForm {
    Q_OBJECT
public:
    TInScLinesPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TInScLinesPage() override;

    ui::LookupCombo* lkcpcode() const { return lkcpcode_; }
    QLabel* Label1() const { return label1_; }
    QCheckBox* ckb_showClose() const { return showClose_; }
    // The search box's text changed: the lines are searched anew (empty text: nothing).
    void lkcpcodeChange();
    // A title of the list makes its column the search column.
    void Grid2TitleButtonClick(int column);
    const QString& searchField() const { return searchField_; }

    // The subcontract line of the current row (0: none).
    int currentLine() const;
    bool showClosed() const;
    // The lines read again, the given line made current when still listed.
    bool reopen(int lineId);

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    void setSearchField(const QString& field);
    QString msg(const char* section, const char* key) const;

    TdmUpdata& dm_;
    std::unique_ptr<TPictureHolder> picture_;
    ui::LookupCombo* lkcpcode_ = nullptr;
    QLabel* label1_ = nullptr;
    QCheckBox* showClose_ = nullptr;
    QString searchField_;
    QString text_;
    bool searched_ = false;
};

} // namespace tarn::purchasing
