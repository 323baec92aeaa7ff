/*
 * Shows a customer's prices in use in a read-only grid and opens the price list form from there.
 * setCustomer and refresh fill rows_, which the grid's model reads directly, and N3Click turns the
 * current row into the list and line handed to the form. The form's pricesRebuilt signal leads
 * back to refresh, so the grid follows when the prices of the customer still shown were rebuilt.
 */
#include "sales/prices/TCustomerPricesPage.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "sales/prices/TfrmSoCstPriceDoc.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarn::sales {

TCustomerPricesPage::TCustomerPricesPage(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), canEdit_(LoadedRights(dm).canEdit)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    btnPrices = new QPushButton(QStringLiteral("报价维护"), this);
    btnPrices->setObjectName(QStringLiteral("N3"));
    bar->addWidget(btnPrices);
    bar->addStretch(1);
    layout->addLayout(bar);
    model_ = new ui::DataSetModel(this);
    model_->setReadOnly(true);
    QList<ui::GridColumn> columns{
        ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
        ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
        ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
    };
    // Three pairs of quantity and price: k = 2 gives the columns LOT_NUM2 and PRICE2_NoTax.
    for (int k = 1; k <= 3; ++k)
        columns << ui::GridColumn::number(QStringLiteral("LOT_NUM%1").arg(k), QStringLiteral("批量%1").arg(k))
                << ui::GridColumn::number(QStringLiteral("PRICE%1_NoTax").arg(k), QStringLiteral("不含税单价%1").arg(k));
    columns << ui::GridColumn::number(QStringLiteral("Export_TaxRate"), QStringLiteral("外销税率"))
            << ui::GridColumn::number(QStringLiteral("Export_TaxRate_Handback"), QStringLiteral("退税率"))
            << ui::GridColumn::number(QStringLiteral("START_AUTO_LOT_NUMBER"), QStringLiteral("开始批量"), false, true)
            << ui::GridColumn::number(QStringLiteral("MIN_PACK_NUMBER"), QStringLiteral("最小包装"), false, true)
            << ui::GridColumn::text(QStringLiteral("CST_ITEM_CODE"), QStringLiteral("客户项目编码"))
            << ui::GridColumn::text(QStringLiteral("CST_ITEM_NAME"), QStringLiteral("客户项目品名规格"))
            << ui::GridColumn::text(QStringLiteral("CST_ITEM_VERTION"), QStringLiteral("版本"))
            << ui::GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种"))
            << ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"));
    model_->setColumns(columns);
    wwDBGrid5 = new ui::GridView(this);
    wwDBGrid5->setObjectName(QStringLiteral("wwDBGrid5"));
    wwDBGrid5->setSourceModel(model_);
    wwDBGrid5->setReadOnly(true);
    layout->addWidget(wwDBGrid5, 1);
    connect(btnPrices, &QPushButton::clicked, this, [this] { N3Click(); });
    // The grid stays active when the button is disabled, so N3Click checks the right and the
    // customer itself.
    connect(wwDBGrid5, &ui::GridView::sourceRowActivated, this, [this] { N3Click(); });
    // Attaches the still empty rows to the model and disables the button; it needs both to exist,
    // so it comes last.
    setCustomer(0);
}

TCustomerPricesPage::~TCustomerPricesPage()
{
    // rows_ is destroyed before the QWidget base deletes its child model, so the model must let go
    // of it first.
    model_->setDataSet(nullptr);
}

void TCustomerPricesPage::setCustomer(qint64 customerId)
{
    customer_ = customerId;
    refresh();
}

void TCustomerPricesPage::refresh()
{
    // Any id below 1 is queried as 0, the value for no customer.
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM CONSUMER_PRICE_USEING WHERE Cid = ? ORDER BY INV_ITEM_CODE, PdtDID"),
               {customer_ > 0 ? customer_ : 0});
    // The first call attaches rows_; later the pointer is the same and only its content has
    // changed, so the model is told to read it again.
    if (model_->dataSet() != &rows_)
        model_->setDataSet(&rows_);
    else
        model_->reload();
    btnPrices->setEnabled(customer_ > 0 && canEdit_);
}

void TCustomerPricesPage::pricesRebuilt(int customerId)
{
    // The form may have rebuilt another customer's prices by now; those do not concern this page.
    if (customerId == customer_)
        refresh();
}

TfrmSoCstPriceDoc* TCustomerPricesPage::N3Click()
{
    if (customer_ < 1 || !canEdit_)
        return nullptr;
    const QVariant code = dm_.Data_01().scalar(QStringLiteral("SELECT CODE FROM CONSUMER_Detail WHERE id = ?"), {customer_});
    // TCstPriceDocs::SetCustomer refuses a customer with a blank code, so the form is not opened
    // for one.
    if (code.toString().trimmed().isEmpty())
        return nullptr;
    QVariant list;
    QVariant line;
    // This is the index in rows_, which is what the lookups below need, rather than a position on
    // screen.
    const int row = wwDBGrid5->currentSourceRow();
    // Without a current row, or with a null or zero PdtM_ID, list and line stay null and the form
    // gets the customer alone.
    if (row >= 0 && row < rows_.rowCount() && rows_.value(row, QStringLiteral("PdtM_ID")).toLongLong() > 0) {
        list = rows_.value(row, QStringLiteral("PdtM_ID"));
        line = rows_.value(row, QStringLiteral("PdtDID"));
    }
    const QString cls = QString::fromLatin1(TfrmSoCstPriceDoc::ClassName);
    dm_.Shell().OpenFunction(QString::fromLatin1(TfrmSoCstPriceDoc::MenuCode));
    // The instance can only be asked for after OpenFunction; the cast gives null when nothing
    // opened or the form is of another class.
    auto* form = qobject_cast<TfrmSoCstPriceDoc*>(dm_.Shell().FormInstance(cls));
    if (!form)
        return nullptr;
    // The form may be open from an earlier click; the unique connection keeps refresh from running
    // once per click. It needs a member function as the slot, as Qt cannot compare lambdas.
    // Connecting before ShowCustomer means a rebuild during that call is heard too.
    connect(form, &TfrmSoCstPriceDoc::pricesRebuilt, this, &TCustomerPricesPage::pricesRebuilt, Qt::UniqueConnection);
    form->ShowCustomer(int(customer_), list, line);
    return form;
}

} // namespace tarn::sales
