// "外协单打印" (SCTECHPRN): the firmed subcontract orders (5, 6) with their lines; for the
// current line its item's routing steps ("工序") and its material list ("材料"). A title click
// chooses the field "查询" searches; the current order is printed with its lines.
#pragma once
#include "platform/ui/ListForm.h"
#include <QPair>
#include <QVariantList>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class Tfrm_SCTECHPRN : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "Tfrm_SCTECHPRN";
    static constexpr const char* MenuCode = "SCTECHPRN";

    explicit Tfrm_SCTECHPRN(TdmUpdata& dm, QWidget* parent = nullptr);

    // The list's SELECT for a search of `input` in `field` (an order field, or ITEM_CODE /
    // ITEM_NAME of the lines); a whole number also finds the order of that id. Bound values.
    static QPair<QString, QVariantList> SearchQuery(db::Connection& conn, const QString& field, const QString& input);

    // A title click: the field searched and its label.
    void Grid1TitleButtonClick(const QString& field);
    void Grid4TitleButtonClick(const QString& field);
    void BitBtn1Click(); // "查询"
    void btnPrintClick();
    void btnPrnDesignClick();
    QString searchField() const { return field_; }

    QLineEdit* edtInput = nullptr;
    QLabel* lblCap = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrnDesign = nullptr;

private:
    int currentOrder() const;

    TdmUpdata& dm_;
    QString field_ = QStringLiteral("VENDOR_CODE");
};

} // namespace tarn::purchasing
