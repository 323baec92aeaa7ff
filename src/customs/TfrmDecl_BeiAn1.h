// "订单耗用备案" (SOTOBEIAN): export orders waiting for registration (cstState '0'), the
// lines of the current order with their customs code, and the purchased components of the
// current line with their customs consumption. "1.计算海关单耗" computes the customs shares,
// "2.备案完成" registers the order; the rules are ExportRegistration's. A click on the empty part
// of the button row closes the window.
#pragma once
#include "customs/ExportRegistration.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }

namespace tarn::customs {

inline constexpr char BeiAnCode[] = "SOTOBEIAN";
inline constexpr char BeiAnClass[] = "TfrmDecl_BeiAn1";

class TfrmDecl_BeiAn1 : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmDecl_BeiAn1(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmDecl_BeiAn1() override;

    ExportRegistration& registration() { return data_; }
    QVariant currentOrder() const;

    // "1.计算海关单耗": true when it ran.
    bool btnCalcClick();
    // "2.备案完成": true when the order was registered.
    bool btnFinishClick();
    // "退出".
    void btnExitClick();
    // The button row ends (in the form's coordinates) where the lists begin.
    int buttonRowBottom() const;

protected:
    // A click on the empty part of the button row closes the window, as "退出" does.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString msg(const char* key) const;
    // The components of the order's lines, built where missing; MSG01 for a line without BOM.
    void prepareOrder(const QVariant& order);
    // The list read again, the order current when still listed.
    void reopen(const QVariant& order);

    TdmUpdata& dm_;
    ExportRegistration data_;
    ui::TableListEdits lineEdits_{QStringLiteral("OM_So_Lines"), QStringLiteral("ID")};
    ui::TableListEdits partEdits_{QStringLiteral("Decl_OMSO_PoItem"), QStringLiteral("ID")};
};

} // namespace tarn::customs
