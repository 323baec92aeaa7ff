/*
 * Lists the items whose code contains the typed text and shows the inspection characteristics of
 * the current one on a page of the form. btnQueryClick gives the base list its query and runs it;
 * the page's callback then turns a list row into its key and hands that to the page. The page is
 * deleted in the destructor, ahead of the base form whose list it follows.
 */
#include "quality/characteristics/TfrmCodeBase_ItemSpecial_new.h"
#include "basedata/items/TItemSidePages.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>

namespace tarn::quality {

TfrmCodeBase_ItemSpecial_new::TfrmCodeBase_ItemSpecial_new(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("TfrmCodeBase_ItemSpecial_new"));
    setWindowTitle(QStringLiteral("物料检验特征值"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("gridItems"));
    setColumns({ui::GridColumn::text(QStringLiteral("code"), QStringLiteral("物料编码")),
                ui::GridColumn::text(QStringLiteral("name"), QStringLiteral("物料名称"))});
    code_ = new QLineEdit;
    code_->setObjectName(QStringLiteral("edtItemCode"));
    code_->setMaxLength(30);
    addInput(QStringLiteral("物料编码："), code_);
    addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); })
        ->setToolTip(QStringLiteral("按物料编码的一部分查找物料"));
    page_ = new basedata::TItemInspectionPage(dm_);
    // A row below 0 means that no item is current; the page is then given item 0 instead of a key.
    addPage(page_, QStringLiteral("Item检验特征值"), [this](int row) {
        guarded([&] { page_->setItem(row < 0 ? 0 : keyOfRow(row).toLongLong()); });
    });
    keepLayouts(*page_);
}

TfrmCodeBase_ItemSpecial_new::~TfrmCodeBase_ItemSpecial_new()
{
    // The page writes what is pending as it goes: before the list it follows.
    delete page_;
}

bool TfrmCodeBase_ItemSpecial_new::btnQueryClick()
{
    const QString text = code_->text().trimmed();
    if (text.isEmpty())
        return false;
    // The test is a text position, above 0 when the text occurs: "B1" is found in "AB12" at
    // position 2. The text is bound as a parameter and not used as a LIKE pattern, so "%" and "_"
    // in it stand for themselves. The id is named as the list's key, which the page's callback
    // needs to find the item.
    setListQuery(QStringLiteral("SELECT id, code, name, DESCRIPTION, SPECIFICATION, MAP_NO, CHECK_LEVEL FROM inv_items WHERE %1 > 0")
                     .arg(dm_.Data_01().dialect().textPosition(QStringLiteral("CODE"), QStringLiteral("?"))),
                 {text}, QStringLiteral("id"));
    return runQuery();
}

void RegisterItemCharacteristicForms(FormRegistry& registry)
{
    registry.Register(QStringLiteral("ITEMCKSET1"),
                      FormOf(QStringLiteral("TfrmCodeBase_ItemSpecial_new"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmCodeBase_ItemSpecial_new(dm, parent); }));
}

} // namespace tarn::quality
