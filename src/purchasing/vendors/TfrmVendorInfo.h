// "供应商信息查询" (VENDORINFO): vendors found by a part of the column whose title the operator last
// clicked (the code at first), those where the text stands earliest first, with the current
// vendor's data read-only below the list.
#pragma once
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

inline constexpr char VendorInfoCode[] = "VENDORINFO";
inline constexpr char VendorInfoClass[] = "TfrmVendorInfo";
inline constexpr char VendorInfoSection[] = "frmVendorInfo";

class TfrmVendorInfo : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmVendorInfo(TdmUpdata& dm, QWidget* parent = nullptr);

    // A click on a column title: that column is searched; the caption before the text names it.
    void Grid1TitleButtonClick(int column);
    QString searchColumn() const;

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
