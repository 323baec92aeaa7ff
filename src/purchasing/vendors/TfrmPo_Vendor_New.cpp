/*
 * Fits the shared partner window to vendors: it supplies the captions, the field rows, the
 * follow-up pages and the calls into the vendor data. The constructor builds the left side, the
 * vendor page and the follow-up pages, and only then runs FormCreate, which uses all of these.
 * When the vendor shown changes, ShowFollowUp hands its id to each page; PagesSaved reports
 * whether their pending changes were written. Handover and price list are separate windows opened
 * through the shell services, so this code knows them only by name.
 */
#include "purchasing/vendors/TfrmPo_Vendor_New.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowNavigator.h"
#include "purchasing/vendors/TVendorPages.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPushButton>
#include <QSet>

namespace tarn::purchasing {

namespace {

const QString VendorCodeField = QStringLiteral("CODE");

// The flow departments: column and caption.
constexpr std::pair<const char*, const char*> FlowDeptRows[] = {
    {"EditInfoDept", "信息编辑部门编码"},   {"OrderInputDept", "定单维护部门编码"},  {"OrderAuditDept", "定单审核部门编码"},
    {"OrderApproveDept", "定单批准部门编码"}, {"OrderConfirmDept", "定单复核部门编码"}, {"OrderPrintDept", "定单打印部门编码"},
};

// The rows hidden while the vendor page is kept short (system parameter 409001 off).
const QSet<QString>& FullPageRows()
{
    // Filled on first use and then shared. The lookup in VendorRows is case-sensitive, so a name
    // here must be spelled exactly as in its row there; a misspelled one would leave the row
    // visible on the short page.
    static const QSet<QString> rows = [] {
        QSet<QString> s;
        for (const char* f : {"SHORT_NAME", "POSTCODE", "SITE", "OrderLinkMan", "WEBSITE", "TELEPHONE", "FAX", "SHIPMODE",
                              "TAXVALUE", "INVOICETYPE", "PAY_TERM", "INVOICECURRENCE", "PAY_TIME_LONG", "BANKNAME",
                              "BANKCOUNT", "RECEIVER", "TAXCODE", "DESCRIPTION", "COUNTRY", "PROVINCE", "CITY",
                              "PURCHASE_FLAG", "CHECK_FLAG", "BILLTO", "TEAMBILL", "SHIPTERM", "SHIPTO"})
            s << QString::fromLatin1(f);
        // The department columns come from the same table that builds their rows, so a department
        // added there is hidden on the short page without a change here.
        for (const auto& [field, caption] : FlowDeptRows)
            s << QString::fromLatin1(field);
        return s;
    }();
    return rows;
}

} // namespace

// The base is initialised before data_, so at that moment it receives a reference to an object not
// yet constructed. Its constructor may store the reference but must not use it; work that needs
// the data belongs in the body below.
TfrmPo_Vendor_New::TfrmPo_Vendor_New(TdmUpdata& dm, QWidget* parent)
    : TfrmPartnerMaster(dm, data_, parent), data_(dm)
{
    setObjectName(QStringLiteral("frmPo_Vendor_New"));
    setWindowTitle(QStringLiteral("供应商资料维护"));

    BuildLeft({QStringLiteral("供应商编码"), QStringLiteral("供应商名称"), QStringLiteral("责任职员"), QStringLiteral("供应商类别"),
               QStringLiteral("供应商编码/名称/责任职员")});
    // System parameter 409001 takes effect twice here: as a flag to the page builder and, inside
    // VendorRows, in the choice of rows. Both must follow the same setting.
    cvpVendor = BuildPartnerPage({QStringLiteral("供应商信息"), QStringLiteral("tsVendor"), QStringLiteral("cvpVendor"),
                                  QStringLiteral("供应商编码："), QStringLiteral("发票货币"),
                                  QStringLiteral("如果使用本币，请保持为空，不包括的货币请先在财务基本信息中维护"),
                                  QStringLiteral("导入"), dm_.GlobalParams().GetSys409001()},
                                 VendorRows());
    // The pages have to exist before FormCreate, which reaches into tsPrices and tsLog.
    BuildFollowUpPages();
    FormCreate();
}

TfrmPo_Vendor_New::~TfrmPo_Vendor_New() = default;

// Builds the complete list first and filters it at the end, so both page lengths share one order
// and one definition of each row. The short page keeps nine rows: NAME, NamePy, END_DATE,
// belong_to_op, TarnID, UnitPrice_ReceiveBit, Print_Order_tax, ndCstDecl and OutKmCode.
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
    // Column names are plain ASCII, but the captions are Chinese text in UTF-8 and would be
    // garbled by fromLatin1.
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
    // A row is dropped only if it is named in FullPageRows, so a new row appears on the short page
    // too until it is entered there.
    QList<InspectorRow> shown;
    for (const InspectorRow& r : rows)
        if (!FullPageRows().contains(r.field))
            shown << r;
    return shown;
}

void TfrmPo_Vendor_New::BuildFollowUpPages()
{
    tsLog = AddFollowUpPage<TVendorLogPage>("tsLog", QStringLiteral("沟通记录"));
    tsCredit = AddFollowUpPage<TVendorCreditPage>("tsCredit", QStringLiteral("信用记录"));
    tsContacts = AddFollowUpPage<TVendorContactsPage>("tsContacts", QStringLiteral("联系人"));
    tsPrices = AddFollowUpPage<TVendorPricesPage>("tsPrices", QStringLiteral("报价维护"));

    // The button sits on the price page, but its click is handled here because opening the price
    // list needs this window's current row, rights and shell.
    connect(tsPrices->btnPrice, &QPushButton::clicked, this, &TfrmPo_Vendor_New::btnPriceClick);
    // Double-clicking a to-do leads back into the window: the log page's vendor id goes straight
    // to ShowPartner.
    connect(tsLog, &TVendorLogPage::toDoVendorChosen, this, &TfrmPo_Vendor_New::ShowPartner);
}

void TfrmPo_Vendor_New::FormCreate()
{
    const bool canEdit = rights().canEdit;
    const bool canAdd = rights().canAdd;
    VenChange = SetUpForm(QStringLiteral("责任转移"), QStringLiteral("application/x-tarn-vendor-category"));
    connect(VenChange, &QAction::triggered, this, &TfrmPo_Vendor_New::VenChangeClick);
    // The price list can be opened only with both rights; either one alone leaves the button off.
    tsPrices->btnPrice->setEnabled(canEdit && canAdd);
    FillDeptPickLists();
    // Vendors that end within ten days stand out.
    Grid1->setRowColour([this](int row) { return data_.Expiring(row) ? QColor(Qt::red) : QColor(); });

    ShowFirst(tsLog);
}

// Gives the new row's number, or -1 when no row could be appended.
int TfrmPo_Vendor_New::NewPartnerRow()
{
    return data_.NewVendor();
}

// False means the vendor is still there, for instance because the operator said no or an order
// names it.
bool TfrmPo_Vendor_New::DeletePartnerRow(int row)
{
    return data_.DeleteVendor(row);
}

void TfrmPo_Vendor_New::ShowFollowUp(qint64 vendor)
{
    // Each page that can be edited writes the change pending for the vendor it leaves before it
    // reads the new one, so these calls can save as well as load.
    tsLog->setVendor(vendor);
    guarded([&] { tsPrices->setVendor(vendor); });
    tsCredit->setVendor(vendor);
    tsContacts->setVendor(vendor);
}

// The price page is not asked, as it is read-only and has nothing pending.
bool TfrmPo_Vendor_New::PagesSaved()
{
    // The braces evaluate all three calls, left to right, before the loop looks at a result. If
    // the log fails, credit and contacts are still written and the answer is false; a chain of &&
    // would stop at the log and leave the other two unsaved.
    for (auto saved : {tsLog->savePending(), tsCredit->savePending(), tsContacts->savePending()})
        if (!saved)
            return false;
    return true;
}

void TfrmPo_Vendor_New::VenChangeClick()
{
    // The right is tested at the click itself, so the handover does not depend on the action being
    // disabled elsewhere.
    if (!rights().canAdd)
        return;
    ShowFormWithRights(dm_, context(), QString::fromLatin1(HandoverClass), QStringLiteral("责任转移"));
}

void TfrmPo_Vendor_New::btnPriceClick()
{
    const int row = CurrentRow();
    // The pending edit is posted before the code is read, so the price list is not opened with a
    // code that has yet to be saved. If posting fails, the operator stays on the row.
    if (row < 0 || !PostPending())
        return;
    const QString code = data_.rows().value(row, VendorCodeField).toString().trimmed();
    // Checked before the window opens, since a vendor without a code gives the price list nothing
    // to query.
    if (code.isEmpty())
        return;
    // The price-list window (registered by its own area) opens on the vendor's code and runs
    // its query; without the add right its code box stays locked.
    if (!dm_.Shell().OpenFunction(QString::fromLatin1(PriceListMenu)))
        return;
    // ShowVendor is called by name because the window's class is not known here. It must stay
    // invokable with a QString and a bool in that order; the compiler will not notice a change.
    // Without a form instance the call is skipped.
    if (QWidget* form = dm_.Shell().FormInstance(QString::fromLatin1(PriceListClass)))
        QMetaObject::invokeMethod(form, "ShowVendor", Q_ARG(QString, code), Q_ARG(bool, !rights().canAdd));
}

} // namespace tarn::purchasing
