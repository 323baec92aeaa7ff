/*
 * Builds the audit and confirmation lists of purchase returns and registers the forms of the
 * return process under their function codes. Both lists are a TReturnList opened on one state, '1'
 * or '3', and hold no return document themselves. A button passes the ticked ids to a PoReturn
 * made for that click, which moves the returns, and a count above 0 leads to afterMove, which
 * reloads the list.
 */
#include "purchasing/returns/ReturnForms.h"
#include "platform/ui/GridView.h"
#include "purchasing/returns/PoReturn.h"
#include "purchasing/returns/TfrmPO_Out_Inv_New.h"
#include "purchasing/returns/TfrmPO_Out_Po.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

TfrmPo_Out_Audit_New::TfrmPo_Out_Audit_New(TdmUpdata& dm, QWidget* parent)
    : TReturnList(dm, QStringLiteral("1"), QStringLiteral("POOUTAUDIT"), FormContextOf(dm), parent)
{
    setObjectName(QStringLiteral("TfrmPo_Out_Audit_New"));
    setWindowTitle(QStringLiteral("采购退货审核"));
    addButton(QStringLiteral("btn_OK"), QStringLiteral("同意退货"), [this] { btn_OKClick(); }, {.needsEdit = true});
    addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回修改"), [this] { BitBtn5Click(); }, {.needsEdit = true});
    addButton(QStringLiteral("BitBtn7"), QStringLiteral("返回"), [this] { close(); });
    runQuery();
}

// `moved` stays 0 unless Agree returns, so the list keeps its rows and ticks when nothing moved.
// With three returns ticked and one already moved by another operator, Agree gives 2 and the list
// is reloaded.
int TfrmPo_Out_Audit_New::btn_OKClick()
{
    int moved = 0;
    guarded([&] { moved = PoReturn(dm_, rights()).Agree(ticked()); });
    if (moved > 0)
        afterMove();
    return moved;
}

int TfrmPo_Out_Audit_New::BitBtn5Click()
{
    int moved = 0;
    guarded([&] { moved = PoReturn(dm_, rights()).SendBack(ticked()); });
    if (moved > 0)
        afterMove();
    return moved;
}

// The edits are keyed by the detail row's `id`, which the detail query in TReturnList therefore
// has to select. This form owns the edits object; the base gets a plain pointer to it.
TfrmPO_Out_POFIRM_New::TfrmPO_Out_POFIRM_New(TdmUpdata& dm, QWidget* parent)
    : TReturnList(dm, QStringLiteral("3"), QStringLiteral("POINVOUTDOC"), FormContextOf(dm), parent),
      edits_(std::make_unique<ui::TableListEdits>(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")))
{
    setObjectName(QStringLiteral("TfrmPO_Out_POFIRM_New"));
    setWindowTitle(QStringLiteral("采购退货确认"));
    setDetailEdits(edits_.get());
    // The confirm button passes on ids only, and its PoReturn never sees this grid, so typed
    // quantities, prices and remarks have to be written as they are entered.
    for (const char* field : {"QTY_DEPT_AFFIRM", "Price_Of_Unit_DEPT", "COMMENT"})
        setDetailEditable(QString::fromLatin1(field), ui::ListWrite::AtOnce);
    addButton(QStringLiteral("btn_OK"), QStringLiteral("完成并提交"), [this] { btn_OKClick(); }, {.needsEdit = true});
    addButton(QStringLiteral("BitBtn7"), QStringLiteral("返回"), [this] { close(); });
    runQuery();
}

TfrmPO_Out_POFIRM_New::~TfrmPO_Out_POFIRM_New() = default;

int TfrmPO_Out_POFIRM_New::btn_OKClick()
{
    int moved = 0;
    guarded([&] { moved = PoReturn(dm_, rights()).Confirm(ticked()); });
    if (moved > 0)
        afterMove();
    return moved;
}

// Hands over factories, so a form is built only when its factory is called, with the parent given
// then. The codes of the audit and confirmation are also the recount codes their constructors pass
// to TReturnList; change them together.
void RegisterReturnForms(FormRegistry& registry)
{
    registry.Register(QStringLiteral("POOUTINFO"),
                      FormOf(QStringLiteral("TfrmPO_Out_Po"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmPO_Out_Po(dm, parent); }));
    registry.Register(QStringLiteral("POOUTAUDIT"),
                      FormOf(QStringLiteral("TfrmPo_Out_Audit_New"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPo_Out_Audit_New(dm, parent); }));
    registry.Register(QStringLiteral("POINVOUTDOC"),
                      FormOf(QStringLiteral("TfrmPO_Out_POFIRM_New"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPO_Out_POFIRM_New(dm, parent); }));
    registry.Register(QStringLiteral("INVITEMQT"),
                      FormOf(QStringLiteral("TfrmPO_Out_Inv_New"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPO_Out_Inv_New(dm, parent); }));
}

} // namespace tarn::purchasing
