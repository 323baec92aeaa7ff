#include "purchasing/vendors/TfrmPo_Vendor_New.h"
#include "basedata/CategoryNodes.h"
#include "basedata/MasterRows.h"
#include "basedata/routings/TfrmCostom_Vendor_LoadIn.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowNavigator.h"
#include "purchasing/vendors/TVendorPages.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QColor>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::purchasing {

namespace {

const QString VendorCodeField = QStringLiteral("CODE");
const QString VendorCurrencyField = QStringLiteral("INVOICECURRENCE");

// The flow departments: column and caption.
constexpr std::pair<const char*, const char*> FlowDeptRows[] = {
    {"EditInfoDept", "信息编辑部门编码"},   {"OrderInputDept", "定单维护部门编码"},  {"OrderAuditDept", "定单审核部门编码"},
    {"OrderApproveDept", "定单批准部门编码"}, {"OrderConfirmDept", "定单复核部门编码"}, {"OrderPrintDept", "定单打印部门编码"},
};

// The rows hidden while the vendor page is kept short (system parameter 409001 off).
const QSet<QString>& FullPageRows()
{
    static const QSet<QString> rows = [] {
        QSet<QString> s;
        for (const char* f : {"SHORT_NAME", "POSTCODE", "SITE", "OrderLinkMan", "WEBSITE", "TELEPHONE", "FAX", "SHIPMODE",
                              "TAXVALUE", "INVOICETYPE", "PAY_TERM", "INVOICECURRENCE", "PAY_TIME_LONG", "BANKNAME",
                              "BANKCOUNT", "RECEIVER", "TAXCODE", "DESCRIPTION", "COUNTRY", "PROVINCE", "CITY",
                              "PURCHASE_FLAG", "CHECK_FLAG", "BILLTO", "TEAMBILL", "SHIPTERM", "SHIPTO"})
            s << QString::fromLatin1(f);
        for (const auto& [field, caption] : FlowDeptRows)
            s << QString::fromLatin1(field);
        return s;
    }();
    return rows;
}

} // namespace

TfrmPo_Vendor_New::TfrmPo_Vendor_New(TdmUpdata& dm, QWidget* parent)
    : TfrmPartnerMaster(dm, data_, parent), data_(dm)
{
    setObjectName(QStringLiteral("frmPo_Vendor_New"));
    setWindowTitle(QStringLiteral("供应商资料维护"));

    BuildLeft({QStringLiteral("供应商编码"), QStringLiteral("供应商名称"), QStringLiteral("责任职员"), QStringLiteral("供应商类别"),
               QStringLiteral("供应商编码/名称/责任职员")});
    pgCtrl->addTab(BuildVendorPage(), QStringLiteral("供应商信息"));
    BuildFollowUpPages();
    setContentWidget(pgCtrl);
    splitter()->setStretchFactor(0, 0);
    splitter()->setStretchFactor(1, 1);
    splitter()->setSizes({300, 880});
    FormCreate();
}

TfrmPo_Vendor_New::~TfrmPo_Vendor_New() = default;

QList<ui::InspectorRow> TfrmPo_Vendor_New::VendorRows() const
{
    using ui::InspectorRow;
    const QList<QPair<QString, QString>> yesNo{{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}};
    QList<InspectorRow> rows{
        InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("供应商名称")),
        InspectorRow::text(QStringLiteral("NamePy"), QStringLiteral("名称助记"), true),
        InspectorRow::text(QStringLiteral("SHORT_NAME"), QStringLiteral("简称")),
        InspectorRow::date(QStringLiteral("END_DATE"), QStringLiteral("终止日期")),
        InspectorRow::text(QStringLiteral("belong_to_op"), QStringLiteral("责任职员"), true),
        InspectorRow::text(QStringLiteral("TarnID"), QStringLiteral("TarnERP序列号")),
        InspectorRow::text(QStringLiteral("COUNTRY"), QStringLiteral("国家")),
        InspectorRow::text(QStringLiteral("PROVINCE"), QStringLiteral("省")),
        InspectorRow::text(QStringLiteral("CITY"), QStringLiteral("市（县）")),
        InspectorRow::text(QStringLiteral("POSTCODE"), QStringLiteral("邮编")),
        InspectorRow::text(QStringLiteral("SITE"), QStringLiteral("详细地址")),
        InspectorRow::text(QStringLiteral("OrderLinkMan"), QStringLiteral("采购订单联系人")),
        InspectorRow::text(QStringLiteral("WEBSITE"), QStringLiteral("E_mail/webSite")),
        InspectorRow::text(QStringLiteral("TELEPHONE"), QStringLiteral("公司电话")),
        InspectorRow::text(QStringLiteral("FAX"), QStringLiteral("公司传真")),
        InspectorRow::choice(QStringLiteral("SHIPMODE"), QStringLiteral("交货方式"),
                             {{QStringLiteral("Send"), QStringLiteral("Send")}, {QStringLiteral("OneSelf"), QStringLiteral("OneSelf")}}),
        InspectorRow::number(QStringLiteral("TAXVALUE"), QStringLiteral("税率")),
        InspectorRow::text(QStringLiteral("INVOICETYPE"), QStringLiteral("发票类型")),
        InspectorRow::text(QStringLiteral("PAY_TERM"), QStringLiteral("付款方式")),
        InspectorRow::text(QStringLiteral("INVOICECURRENCE"), QStringLiteral("发票货币"), true),
        InspectorRow::integer(QStringLiteral("PAY_TIME_LONG"), QStringLiteral("支付期限（天）")),
        InspectorRow::text(QStringLiteral("BANKNAME"), QStringLiteral("银行名称")),
        InspectorRow::text(QStringLiteral("BANKCOUNT"), QStringLiteral("银行帐号")),
        InspectorRow::text(QStringLiteral("RECEIVER"), QStringLiteral("收款单位名称")),
        InspectorRow::text(QStringLiteral("TAXCODE"), QStringLiteral("发票税号")),
        InspectorRow::integer(QStringLiteral("UnitPrice_ReceiveBit"), QStringLiteral("单价保留位数")),
        InspectorRow::choice(QStringLiteral("Print_Order_tax"), QStringLiteral("订单单价不含税"), yesNo),
    };
    for (const auto& [field, caption] : FlowDeptRows)
        rows << InspectorRow::pick(QString::fromLatin1(field), QString::fromUtf8(caption));
    rows << InspectorRow::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))
         << InspectorRow::text(QStringLiteral("PURCHASE_FLAG"), QStringLiteral("采购地点"))
         << InspectorRow::text(QStringLiteral("CHECK_FLAG"), QStringLiteral("支付地点"))
         << InspectorRow::text(QStringLiteral("BILLTO"), QStringLiteral("发票去处"))
         << InspectorRow::text(QStringLiteral("TEAMBILL"), QStringLiteral("成组支付"))
         << InspectorRow::text(QStringLiteral("SHIPTERM"), QStringLiteral("价格条款"))
         << InspectorRow::text(QStringLiteral("SHIPTO"), QStringLiteral("交货地点"))
         << InspectorRow::choice(QStringLiteral("ndCstDecl"), QStringLiteral("需要报关"), yesNo)
         << InspectorRow::text(QStringLiteral("OutKmCode"), QStringLiteral("外部财务系统核算编号"));
    if (dm_.GlobalParams().GetSys409001())
        return rows;
    QList<InspectorRow> shown;
    for (const InspectorRow& r : rows)
        if (!FullPageRows().contains(r.field))
            shown << r;
    return shown;
}

QWidget* TfrmPo_Vendor_New::BuildVendorPage()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("tsVendor"));
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget(scroll);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);

    // The currency picker and the buttons above the rows.
    auto* bar = new QHBoxLayout;
    auto* pickers = new QFormLayout;
    pickers->setContentsMargins(0, 0, 0, 0);
    edtCode = new QLineEdit(holder);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    if (context().conn)
        if (const int size = context().conn->columnFacts().maxLength(QString::fromLatin1(TVendorMasterData::Table),
                                                                     VendorCodeField);
            size > 0)
            edtCode->setMaxLength(size);
    pickers->addRow(QStringLiteral("供应商编码："), edtCode);
    lkpLMnyType = new ui::LookupCombo(holder);
    lkpLMnyType->setObjectName(QStringLiteral("lkpLMnyType"));
    lkpLMnyType->setOperator(&dm_.Op());
    lkpLMnyType->setAllowEmpty(true);
    if (context().conn)
        lkpLMnyType->setSource(std::make_shared<ui::LookupSource>(
            *context().conn, QStringLiteral("SELECT MoneyCode AS ID, MoneyCode AS CODE, MoneyName AS NAME FROM FnMoneyType")));
    lkpLMnyType->setToolTip(QStringLiteral("如果使用本币，请保持为空，不包括的货币请先在财务基本信息中维护"));
    pickers->addRow(QStringLiteral("发票货币"), lkpLMnyType);
    bar->addLayout(pickers, 1);
    BitBtn1 = new QPushButton(QStringLiteral("导入"), holder);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    bar->addWidget(BitBtn1);
    layout->addLayout(bar);

    cvpVendor = new ui::RowInspector(holder);
    cvpVendor->setObjectName(QStringLiteral("cvpVendor"));
    cvpVendor->setRows(VendorRows());
    cvpVendor->setModel(gridModel()); // writes through the grid's model: the cursor stays
    if (context().conn) {
        cvpVendor->limitTo(context().conn->columnFacts(), QString::fromLatin1(TVendorMasterData::Table));
        gridModel()->limitTo(context().conn->columnFacts(), QString::fromLatin1(TVendorMasterData::Table));
    }
    layout->addWidget(cvpVendor);
    layout->addStretch(1);
    scroll->setWidget(holder);

    lkpLMnyType->setVisible(dm_.GlobalParams().GetSys409001());
    connect(cvpVendor, &ui::RowInspector::edited, this, &TfrmPo_Vendor_New::FieldEdited);
    connect(edtCode, &QLineEdit::editingFinished, this, &TfrmPo_Vendor_New::edtCodeExit);
    connect(lkpLMnyType, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& r) {
        const int row = CurrentRow();
        if (row < 0 || !rights().canEdit)
            return;
        if (gridModel()->setFieldValue(row, VendorCurrencyField, r.code))
            lkpLMnyTypeExit();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmPo_Vendor_New::BitBtn1Click);
    return scroll;
}

void TfrmPo_Vendor_New::BuildFollowUpPages()
{
    tsLog = new TVendorLogPage(dm_, pgCtrl);
    tsLog->setObjectName(QStringLiteral("tsLog"));
    pgCtrl->addTab(tsLog, QStringLiteral("沟通记录"));
    tsCredit = new TVendorCreditPage(dm_, pgCtrl);
    tsCredit->setObjectName(QStringLiteral("tsCredit"));
    pgCtrl->addTab(tsCredit, QStringLiteral("信用记录"));
    tsContacts = new TVendorContactsPage(dm_, pgCtrl);
    tsContacts->setObjectName(QStringLiteral("tsContacts"));
    pgCtrl->addTab(tsContacts, QStringLiteral("联系人"));
    tsPrices = new TVendorPricesPage(dm_, pgCtrl);
    tsPrices->setObjectName(QStringLiteral("tsPrices"));
    pgCtrl->addTab(tsPrices, QStringLiteral("报价维护"));
    for (QWidget* page : std::initializer_list<QWidget*>{tsLog, tsCredit, tsContacts, tsPrices})
        keepLayouts(*page);

    connect(tsPrices->btnPrice, &QPushButton::clicked, this, &TfrmPo_Vendor_New::btnPriceClick);
    connect(tsLog, &TVendorLogPage::toDoVendorChosen, this, [this](qint64 vendorId) {
        if (!PostPending())
            return;
        guarded([&] { data_.LoadVendor(vendorId); });
        ShowPartners(0);
    });
}

void TfrmPo_Vendor_New::FormCreate()
{
    const bool canEdit = rights().canEdit;
    const bool canAdd = rights().canAdd;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    tv1NewBig = PopupMenu1->addAction(QStringLiteral("新建同级类别"));
    tv1NewMid = PopupMenu1->addAction(QStringLiteral("新建子类别"));
    N1 = PopupMenu1->addAction(QStringLiteral("删除类别"));
    PopupMenu1->addSeparator();
    VenChange = PopupMenu1->addAction(QStringLiteral("责任转移"));
    VenChange->setEnabled(canAdd);
    // Without the edit right the tree has no pop-up at all.
    if (canEdit) {
        tv1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tv1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu1->popup(tv1->viewport()->mapToGlobal(at)); });
    }
    connect(tv1NewBig, &QAction::triggered, this, &TfrmPo_Vendor_New::tv1NewBigClick);
    connect(tv1NewMid, &QAction::triggered, this, &TfrmPo_Vendor_New::tv1NewMidClick);
    connect(N1, &QAction::triggered, this, &TfrmPo_Vendor_New::N1Click);
    connect(VenChange, &QAction::triggered, this, &TfrmPo_Vendor_New::VenChangeClick);
    tv1->setNodeMimeType(QStringLiteral("application/x-tarn-vendor-category"));
    tv1->setAcceptedMimeTypes({rowsMimeType()});
    Grid1->setDragEnabled(canEdit);

    cvpVendor->setReadOnly(!canEdit);
    lkpLMnyType->setReadOnly(!canEdit);
    DBNavigator1->setEnabled(canEdit);
    BitBtn1->setEnabled(canEdit);
    tsPrices->btnPrice->setEnabled(canEdit && canAdd);
    guarded([this] {
        const QStringList depts = data_.DeptCodes();
        for (const auto& [field, caption] : FlowDeptRows)
            cvpVendor->setPickList(QString::fromLatin1(field), depts);
    });
    // Vendors that end within ten days stand out.
    Grid1->setRowColour([this](int row) { return data_.Expiring(row) ? QColor(Qt::red) : QColor(); });

    guarded([this] { treeModel()->loadRoots(); });
    DBNavigator1->Reload(0);
    pgCtrl->setCurrentWidget(tsLog);
    PageControl1->setCurrentIndex(0);
    resize(1180, 720);
    Rescale();
}

int TfrmPo_Vendor_New::NewPartnerRow()
{
    return data_.NewVendor();
}

bool TfrmPo_Vendor_New::DeletePartnerRow(int row)
{
    return data_.DeleteVendor(row);
}

void TfrmPo_Vendor_New::CommitInspector()
{
    cvpVendor->commitPending();
}

void TfrmPo_Vendor_New::RowEntered(int row)
{
    db::DataSet& rows = data_.rows();
    const bool exists = row >= 0 && row < rows.rowCount();
    TVendorMasterData::Ownership seen = TVendorMasterData::Ownership::Shown;
    guarded([&] { seen = data_.EnterVendor(exists ? row : -1); });
    if (seen == TVendorMasterData::Ownership::Claimed)
        gridModel()->refreshRow(row);
    pgCtrl->setVisible(seen != TVendorMasterData::Ownership::Hidden);
    cvpVendor->bind(&rows, exists ? row : -1);
    ShowCode(row);
    {
        const QSignalBlocker quiet(lkpLMnyType);
        const QString currency = exists ? rows.value(row, VendorCurrencyField).toString().trimmed() : QString();
        guarded([&] {
            if (currency.isEmpty() || !lkpLMnyType->setCode(currency))
                lkpLMnyType->clear();
        });
    }
    const qint64 vendor = exists && rows.rowState(row) != db::DataSet::RowState::Inserted
        ? rows.value(row, QStringLiteral("ID")).toLongLong()
        : 0;
    if (vendor != shownVendor_) {
        shownVendor_ = vendor;
        tsLog->setVendor(vendor);
        guarded([&] { tsPrices->setVendor(vendor); });
        tsCredit->setVendor(vendor);
        tsContacts->setVendor(vendor);
    }
}

// A stored code stays as it is (orders name the vendor by it); a row without one takes it.
void TfrmPo_Vendor_New::ShowCode(int row)
{
    const db::DataSet& rows = data_.rows();
    const bool exists = row >= 0 && row < rows.rowCount();
    {
        const QSignalBlocker quiet(edtCode);
        edtCode->setText(exists ? rows.value(row, VendorCodeField).toString() : QString());
    }
    edtCode->setReadOnly(!rights().canEdit || !exists
                         || (rows.rowState(row) != db::DataSet::RowState::Inserted
                             && !rows.originalValue(row, rows.columnIndex(VendorCodeField)).toString().trimmed().isEmpty()));
}

bool TfrmPo_Vendor_New::PagesSaved()
{
    for (auto saved : {tsLog->savePending(), tsCredit->savePending(), tsContacts->savePending()})
        if (!saved)
            return false;
    return true;
}

void TfrmPo_Vendor_New::FieldEdited(const QString& field)
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (field.compare(VendorCurrencyField, Qt::CaseInsensitive) == 0)
        lkpLMnyTypeExit();
    gridModel()->refreshRow(row);
}

void TfrmPo_Vendor_New::edtCodeExit()
{
    const int row = CurrentRow();
    if (row < 0 || edtCode->isReadOnly() || data_.rows().value(row, VendorCodeField).toString() == edtCode->text())
        return;
    gridModel()->setFieldValue(row, VendorCodeField, edtCode->text());
}

void TfrmPo_Vendor_New::lkpLMnyTypeExit()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    bool setBack = false;
    guarded([&] { setBack = data_.CurrencyLeft(row); });
    if (!setBack)
        return;
    gridModel()->refreshRow(row);
    const QSignalBlocker quiet(lkpLMnyType);
    guarded([&] { lkpLMnyType->setCode(data_.rows().value(row, VendorCurrencyField).toString().trimmed()); });
}

void TfrmPo_Vendor_New::BitBtn1Click()
{
    const int category = CurrentCategory();
    if (category <= 0) {
        dm_.Op().showMessage(QStringLiteral("Please select a type node then try it again!"), TdmUpdata::ProgramTitle());
        return;
    }
    if (!PostPending())
        return;
    data_.SetChecksEnabled(false);
    {
        basedata::TfrmCostom_Vendor_LoadIn dialog(dm_, nullptr, this);
        dialog.setWindowTitle(data_.Msg(QStringLiteral("MSG04")));
        dialog.TargetTable = QString::fromLatin1(TVendorMasterData::Table);
        dialog.TypeID = category;
        dialog.ShowImportPage(0);
        dialog.exec();
    }
    data_.SetChecksEnabled(true);
    reloadRows(); // the vendors imported
}

void TfrmPo_Vendor_New::VenChangeClick()
{
    if (!rights().canAdd)
        return;
    dm_.Shell().ShowForm(QString::fromLatin1(HandoverClass), QStringLiteral("责任转移"));
}

void TfrmPo_Vendor_New::btnPriceClick()
{
    const int row = CurrentRow();
    if (row < 0 || !PostPending())
        return;
    const QString code = data_.rows().value(row, VendorCodeField).toString().trimmed();
    if (code.isEmpty())
        return;
    // The price-list window (registered by its own area) opens on the vendor's code and runs
    // its query; without the add right its code box stays locked.
    if (!dm_.Shell().OpenFunction(QString::fromLatin1(PriceListMenu)))
        return;
    if (QWidget* form = dm_.Shell().FormInstance(QString::fromLatin1(PriceListClass)))
        QMetaObject::invokeMethod(form, "ShowVendor", Q_ARG(QString, code), Q_ARG(bool, !rights().canAdd));
}

void TfrmPo_Vendor_New::closeEvent(QCloseEvent* event)
{
    PostPending();
    event->accept();
}

} // namespace tarn::purchasing
