// "采购定单转报关" (POTODECL): purchase orders waiting for import declarations on page
// "订单导航" ("生成报关信息", "结束报关处理", "退出子模块"); the declaration generated from the
// current order on the second page ("提交报关处理", "取消并退出"). The export form
// (TfrmDeclOut_SoToDecl) is this window over registered sales orders. The rules are
// DeclarationFromOrder's; the window asks, tells and shows.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::customs {

class DeclarationFromOrder;
class TDeclDocPage;
class TDeclOrdersPage;
struct OrderSource;

inline constexpr char PoToDeclCode[] = "POTODECL";
inline constexpr char PoToDeclClass[] = "TfrmDeclIn_PoToDecl";

class TfrmDeclIn_PoToDecl : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmDeclIn_PoToDecl(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmDeclIn_PoToDecl() override;

    TDeclOrdersPage* ordersPage() const { return orders_; }
    TDeclDocPage* declarationPage() const { return doc_; }
    DeclarationFromOrder& declaration() { return *data_; }

    // "生成报关信息": true when a declaration was generated and is shown.
    bool btnGenerateClick();
    // "结束报关处理": true when the order's customs was closed.
    bool btnCloseOrderClick();
    // "退出子模块".
    void btnExitClick();

protected:
    TfrmDeclIn_PoToDecl(TdmUpdata& dm, const OrderSource& source, const QString& className, const QString& title,
                        QWidget* parent);

private:
    QString msg(const char* key) const;
    void submitted();

    TdmUpdata& dm_;
    std::unique_ptr<DeclarationFromOrder> data_;
    TDeclOrdersPage* orders_ = nullptr;
    TDeclDocPage* doc_ = nullptr;
};

} // namespace tarn::customs
