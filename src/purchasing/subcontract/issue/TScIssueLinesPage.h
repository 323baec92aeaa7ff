// Page "外协导航" of the subcontract issue window: the open lines of firmed subcontract orders
// with the quantity their stock can cover ("当前可齐套"), found by the search box in the column
// whose title was clicked last (kept per operator); the current line's material rows with the
// stock on hand, and with order planning the line's sales-order substitutions
// ("订单特殊物料要求"). A line with nothing left to issue is marked issued as it is shown.
// With the edit right the operator adds material rows to the listed line and deletes those
// not yet issued.
#pragma once
#include "platform/ui/ListForm.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::purchasing {

class ScIssue;

class TScIssueLinesPage : public ui::ListForm {
    Q_OBJECT
public:
    TScIssueLinesPage(TdmUpdata& dm, ScIssue& issue, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TScIssueLinesPage() override;

    ui::LookupCombo* lkcpcode() const { return lkcpcode_; }
    QLabel* lblCap() const { return lblCap_; }
    // The search text changed: the lines are read anew.
    void lkcpcodeChange();
    // A vendor chosen from the box's list: searched by vendor code.
    void lkcpcodeCloseUp();
    // A title of the line grid makes its column the search column.
    void Grid2TitleButtonClick(int column);
    const QString& searchColumn() const { return searchColumn_; }

    QVariant currentLine() const;
    // The lines read again, the given one made current when still listed.
    bool reopen(const QVariant& line);
    // The current line still has something to issue (else it was marked issued).
    bool currentLineOpen() const { return open_; }
    // "删除物料": the current material row of the line goes, unless something of it was
    // issued (MSG22). "增加物料": a material row for the current line, its item code and the
    // quantity to send asked. True when the rows changed.
    bool deleteMaterial();
    bool addMaterial();

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    void setSearchColumn(const QString& column);
    void showSubstitutions(int row);

    TdmUpdata& dm_;
    ScIssue& issue_;
    ui::LookupCombo* lkcpcode_ = nullptr;
    QLabel* lblCap_ = nullptr;
    QWidget* subAsk_ = nullptr;
    QTableWidget* subAskGrid_ = nullptr;
    QString searchColumn_ = QStringLiteral("VENDOR_CODE");
    QString text_;
    bool open_ = false;
};

} // namespace tarn::purchasing
