/*
 * Builds the customer master window on top of the partner master base class, which calls back
 * through overrides to add or delete a customer, move the follow-up pages and check that their
 * edits are saved. The constructor builds the left pane, the customer page and the follow-up
 * pages, and runs FormCreate last because that step uses the widgets made before it. The customer
 * rows live in data_, which TakeStored patches when the credit page reports a new grade. System
 * parameter 209001 decides whether the full set of rows and the currency button are shown.
 */
#include "sales/customers/TfrmOm_Consumer_New.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowNavigator.h"
#include "sales/customers/TCustomerPages.h"
#include "sales/prices/TCustomerPricesPage.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QSet>

namespace tarn::sales {

namespace {


// The flow departments: column and caption.
constexpr std::pair<const char*, const char*> FlowDeptRows[] = {
    {"EditInfoDept", "信息维护部门"},     {"OrderInputDept", "订单录入部门"},  {"OrderAuditDept", "订单审核部门"},
    {"OrderApproveDept", "订单批准部门"}, {"OrderConfirmDept", "发货及确认部门"}, {"OrderPrintDept", "订单打印部门"},
};

// The rows that show only with the full customer page (system parameter 209001).
const QSet<QString>& FullPageRows()
{
    // Built once, on first use. The flow departments are added from FlowDeptRows, so a department
    // added to that table is hidden along with the others when the parameter is off.
    static const QSet<QString> rows = [] {
        QSet<QString> s;
        for (const char* f : {"END_DATE", "SHORT_NAME", "SHIPTO", "TELEPHONE", "FAX", "BILLTO", "SHIPTERM", "PAY_TIME_LONG",
                              "BANKNAME", "BANKCOUNT", "RECEIVER", "INVOICETYPE", "TAXCODE", "CREDIT_DEGREE", "CREDIT_MONEY",
                              "report_songhuodan", "IsExport", "INVOICECURRENCE"})
            s << QString::fromLatin1(f);
        for (const auto& [field, caption] : FlowDeptRows)
            s << QString::fromLatin1(field);
        return s;
    }();
    return rows;
}

QString DeptCaption(const char* text)
{
    // The captions are Chinese text in narrow literals, so they are decoded as UTF-8, whereas the
    // column names are plain ASCII and go through fromLatin1.
    return QString::fromUtf8(text);
}

} // namespace

// Bases are initialised before members, so the base class receives data_ before it is constructed.
// The base constructor may keep the reference but must not use the object; building starts in the
// body, when data_ exists.
TfrmOm_Consumer_New::TfrmOm_Consumer_New(TdmUpdata& dm, QWidget* parent)
    : TfrmPartnerMaster(dm, data_, parent), data_(dm)
{
    setObjectName(QStringLiteral("frmOm_Consumer_New"));
    setWindowTitle(QStringLiteral("客户资料维护"));

    BuildLeft({QStringLiteral("客户编码"), QStringLiteral("客户名称"), QStringLiteral("业务员"), QStringLiteral("客户类别"),
               QStringLiteral("客户编码/名称/业务员")});
    const bool fullPage = dm_.GlobalParams().GetSys209001();
    cvpConsum = BuildPartnerPage({QStringLiteral("客户信息"), QStringLiteral("tsConsumer"), QStringLiteral("cvpConsum"),
                                  QStringLiteral("客户编码："), QStringLiteral("选择结算货币"), QString(),
                                  QStringLiteral("导入数据"), fullPage},
                                 CustomerRows());
    // "更新结算货币" stands before the import, with the currency picker.
    BitBtn2 = new QPushButton(QStringLiteral("更新结算货币"), BitBtn1->parentWidget());
    // BitBtn1 must exist by now: its parent becomes the new button's parent, and its position in
    // the bar fixes where the new button goes.
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    PartnerBar()->insertWidget(PartnerBar()->indexOf(BitBtn1), BitBtn2);
    BitBtn2->setVisible(fullPage);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmOm_Consumer_New::BitBtn2Click);
    BuildFollowUpPages();
    FormCreate();
}

TfrmOm_Consumer_New::~TfrmOm_Consumer_New() = default;

// Builds the full list and then filters it by column name, so the rows keep the order written
// here. With the parameter off, the 24 names in FullPageRows are taken out of the 40 rows and 16
// remain, among them NAME, SHIPMODE and DESCRIPTION.
QList<ui::InspectorRow> TfrmOm_Consumer_New::CustomerRows() const
{
    using ui::InspectorRow;
    const QList<QPair<QString, QString>> yesNo{{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}};
    QList<InspectorRow> rows{
        InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("客户名称")),
        InspectorRow::text(QStringLiteral("NamePy"), QStringLiteral("名称助记"), true),
        InspectorRow::text(QStringLiteral("SHORT_NAME"), QStringLiteral("简称")),
        InspectorRow::choice(QStringLiteral("ImportantLevel"), QStringLiteral("重要程度"),
                             {{QStringLiteral("A"), QStringLiteral("重要")},
                              {QStringLiteral("B"), QStringLiteral("较重要")},
                              {QStringLiteral("C"), QStringLiteral("一般")}}),
        InspectorRow::text(QStringLiteral("belong_to_op"), QStringLiteral("业务员"), true),
        InspectorRow::text(QStringLiteral("TarnID"), QStringLiteral("客户Tarn序列号")),
        InspectorRow::date(QStringLiteral("END_DATE"), QStringLiteral("失效日期")),
        InspectorRow::text(QStringLiteral("COUNTRY"), QStringLiteral("国家")),
        InspectorRow::text(QStringLiteral("PROVINCE"), QStringLiteral("省份")),
        InspectorRow::text(QStringLiteral("CITY"), QStringLiteral("城市")),
        InspectorRow::text(QStringLiteral("POSTCODE"), QStringLiteral("邮政编码")),
        InspectorRow::text(QStringLiteral("SITE"), QStringLiteral("地址")),
        InspectorRow::text(QStringLiteral("WEBSITE"), QStringLiteral("电子邮件/网址")),
        InspectorRow::text(QStringLiteral("TELEPHONE"), QStringLiteral("电话")),
        InspectorRow::text(QStringLiteral("FAX"), QStringLiteral("传真")),
        InspectorRow::text(QStringLiteral("SHIPTO"), QStringLiteral("送货地点")),
        InspectorRow::text(QStringLiteral("RECEIVE_PERSON"), QStringLiteral("收货联系人")),
        InspectorRow::text(QStringLiteral("BILLTO"), QStringLiteral("发票寄送地址")),
        InspectorRow::pick(QStringLiteral("SHIPMODE"), QStringLiteral("送货方式")),
        InspectorRow::text(QStringLiteral("SHIPTERM"), QStringLiteral("价格条款")),
        InspectorRow::integer(QStringLiteral("PAY_TIME_LONG"), QStringLiteral("付款期限（天）")),
        InspectorRow::choice(QStringLiteral("IsExport"), QStringLiteral("外销客户"), yesNo),
        InspectorRow::text(QStringLiteral("INVOICECURRENCE"), QStringLiteral("结算货币"), true),
        InspectorRow::text(QStringLiteral("BANKNAME"), QStringLiteral("开户银行")),
        InspectorRow::text(QStringLiteral("BANKCOUNT"), QStringLiteral("银行帐号")),
        InspectorRow::text(QStringLiteral("RECEIVER"), QStringLiteral("收款人")),
        InspectorRow::text(QStringLiteral("INVOICETYPE"), QStringLiteral("发票类型")),
        InspectorRow::text(QStringLiteral("TAXCODE"), QStringLiteral("税号")),
        InspectorRow::text(QStringLiteral("CREDIT_DEGREE"), QStringLiteral("信用等级"), true),
        InspectorRow::number(QStringLiteral("CREDIT_MONEY"), QStringLiteral("信用额度")),
    };
    for (const auto& [field, caption] : FlowDeptRows)
        rows << InspectorRow::pick(QString::fromLatin1(field), DeptCaption(caption));
    rows << InspectorRow::text(QStringLiteral("report_songhuodan"), QStringLiteral("专用送货单名称"))
         << InspectorRow::choice(QStringLiteral("ndCstDecl"), QStringLiteral("需要报关"), yesNo)
         << InspectorRow::text(QStringLiteral("OutKmCode"), QStringLiteral("外部财务系统核算编号"))
         << InspectorRow::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注"));
    if (dm_.GlobalParams().GetSys209001())
        return rows;
    QList<InspectorRow> shown;
    for (const InspectorRow& r : rows)
        if (!FullPageRows().contains(r.field))
            shown << r;
    return shown;
}

void TfrmOm_Consumer_New::BuildFollowUpPages()
{
    tsLog = AddFollowUpPage<TCustomerLogPage>("tsLog", QStringLiteral("客户维护记录"));
    // The prices in use, kept by the customer price lists.
    tsPrices = AddFollowUpPage<TCustomerPricesPage>("tsPrices", QStringLiteral("报价及维护"));
    // An alias to the grid of the prices page, usable only as long as that page lives.
    wwDBGrid5 = tsPrices->wwDBGrid5;
    tsCredit = AddFollowUpPage<TCustomerCreditPage>("tsCredit", QStringLiteral("信用情况"));
    tsContacts = AddFollowUpPage<TCustomerContactsPage>("tsContacts", QStringLiteral("客户联系人"));
    tsSendPay = AddFollowUpPage<TCustomerSendPayPage>("tsSendPay", QStringLiteral("送货相关"));
    tsVendors = AddFollowUpPage<TCustomerVendorsPage>("tsVendors", QStringLiteral("特定物料供应商"));

    // The signal carries the customer id, so the row is found by key and not taken from the
    // current selection.
    connect(tsCredit, &TCustomerCreditPage::creditGradeChanged, this,
            [this](qint64 customerId, const QString& grade) { TakeStored(customerId, QStringLiteral("CREDIT_DEGREE"), grade); });
    connect(tsLog, &TCustomerLogPage::toDoCustomerChosen, this, &TfrmOm_Consumer_New::ShowPartner);
}

void TfrmOm_Consumer_New::FormCreate()
{
    CstChange = SetUpForm(QStringLiteral("客户转移"), QStringLiteral("application/x-tarn-customer-category"));
    connect(CstChange, &QAction::triggered, this, &TfrmOm_Consumer_New::CstChangeClick);
    // This button follows the edit right from the start, while the handover command checks the add
    // right when it is triggered.
    BitBtn2->setEnabled(rights().canEdit);
    FillDeptPickLists();
    guarded([this] {
        // CustomerRows creates SHIPMODE as a pick row without entries; they come from here,
        // sorted, without nulls or repeats.
        QStringList modes;
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT DISTINCT Xmnr FROM DMXM WHERE Main_id = 26 AND Xmnr IS NOT NULL ORDER BY Xmnr"));
        while (q.next())
            modes << q.value(0).toString();
        cvpConsum->setPickList(QStringLiteral("SHIPMODE"), modes);
    });
    ShowFirst(tsLog);
}

int TfrmOm_Consumer_New::NewPartnerRow()
{
    return data_.NewCustomer();
}

bool TfrmOm_Consumer_New::DeletePartnerRow(int row)
{
    return data_.DeleteCustomer(row);
}

// The six pages must move to the new customer together; a page left out would go on showing the
// previous one.
void TfrmOm_Consumer_New::ShowFollowUp(qint64 customer)
{
    tsLog->setCustomer(customer);
    guarded([&] { tsPrices->setCustomer(customer); });
    tsCredit->setCustomer(customer);
    tsContacts->setCustomer(customer);
    tsSendPay->setCustomer(customer);
    tsVendors->setCustomer(customer);
}

bool TfrmOm_Consumer_New::PagesSaved()
{
    // The initializer list is evaluated in full, left to right, before the loop starts. A failure
    // on tsLog therefore does not keep tsVendors from being asked, and the result is true only if
    // all five succeed. The prices page is not asked.
    for (auto saved : {tsLog->savePending(), tsCredit->savePending(), tsContacts->savePending(), tsSendPay->savePending(),
                       tsVendors->savePending()})
        if (!saved)
            return false;
    return true;
}

// A follow-up page wrote a column of the customer: the row shows it without a change to save.
void TfrmOm_Consumer_New::TakeStored(qint64 customerId, const QString& column, const QVariant& value)
{
    db::DataSet& rows = data_.rows();
    const int row = data_.RowOfCustomer(customerId);
    if (row < 0)
        return;
    // Asked before setValue, which would itself make the row pending. If the row already had
    // edits, the change log is kept so that they can still be saved; if not, it is merged so that
    // the stored value does not count as an edit.
    const bool pending = basedata::IsPending(rows, row);
    rows.setValue(row, column, value);
    if (!pending)
        rows.mergeChangeLog();
    gridModel()->refreshRow(row);
}

void TfrmOm_Consumer_New::BitBtn2Click()
{
    // The price lists are written from the customer's row, so pending edits are posted first and a
    // failed post stops the command. Otherwise the lists could receive a currency that the stored
    // customer lacks.
    if (!PostPending())
        return;
    guarded([this] { data_.WriteCurrencyToPriceLists(CurrentRow()); });
}

void TfrmOm_Consumer_New::CstChangeClick()
{
    if (!rights().canAdd)
        return;
    // HandoverClass repeats the name held in CstChangeClass, so the two must change together for
    // the window to be found by class.
    ShowFormWithRights(dm_, context(), QString::fromLatin1(HandoverClass), QStringLiteral("客户转移"));
}

void TfrmOm_Consumer_New::whenClosing()
{
    // Finished to-dos whose date has passed go, except over the Internet (a slow line).
    if (!dm_.GlobalParams().GetViaInternet())
        guarded([this] { DeleteFinishedToDos(dm_); });
}

} // namespace tarn::sales
