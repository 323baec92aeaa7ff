/*
 * Builds the customer window's follow-up pages by giving the shared partner pages their data
 * objects, columns, choices and hints. Each constructor hands new data objects to its base, and
 * the typed accessors cast the base's references back, so both places must name the same class.
 * Events run the other way: callbacks and signals from the data, grid or picker become page
 * signals, saves or repaints. The grid pages build their columns first and then attach choices,
 * hints or a picker by field name.
 */
#include "sales/customers/TCustomerPages.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowNavigator.h"
#include "sales/customers/TCustomerCreditData.h"
#include "sales/customers/TCustomerFollowData.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarn::sales {

using basedata::CodeListTexts;
using basedata::EditableDateTime;

// --- Contact log and to-dos ----------------------------------------------------------------------

TCustomerLogPage::TCustomerLogPage(TdmUpdata& dm, QWidget* parent)
    : TPartnerLogPage(dm, std::make_unique<TCustomerLogData>(dm), std::make_unique<TCustomerToDoData>(dm),
                      {QStringLiteral("TCustomerLogPage"), QStringLiteral("客户联系记录"), QStringLiteral("客户编码"),
                                QStringLiteral("客户名称"), QStringLiteral("当前客户（选）")},
                      parent)
{
    // Signal to signal: the base's event is re-emitted with the same id under the customer's name
    // for it.
    connect(this, &TPartnerLogPage::toDoPartnerChosen, this, &TCustomerLogPage::toDoCustomerChosen);
}

TCustomerLogData& TCustomerLogPage::LogData()
{
    // Holds only while the constructor passes a TCustomerLogData as the log; static_cast checks
    // nothing at run time.
    return static_cast<TCustomerLogData&>(Log());
}

TCustomerToDoData& TCustomerLogPage::ToDoData()
{
    return static_cast<TCustomerToDoData&>(ToDos());
}

// --- Credit ------------------------------------------------------------------------------------------

TCustomerCreditPage::TCustomerCreditPage(TdmUpdata& dm, QWidget* parent)
    : TCustomerRowsPage(dm, std::make_unique<TCustomerCreditData>(dm), parent)
{
    setObjectName(QStringLiteral("TCustomerCreditPage"));
    using ui::GridColumn;
    Build({GridColumn::dateTime(QStringLiteral("Cge_DATE"), QStringLiteral("设置日期")),
           GridColumn::text(QStringLiteral("CREDIT_DEGREE"), QStringLiteral("信用等级"), true),
           GridColumn::number(QStringLiteral("CreditMoney"), QStringLiteral("信用额度"), true),
           GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
           GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
          "gridCredit", dm.GlobalParams().GetCanEdit());
    SetChoices(QStringLiteral("CREDIT_DEGREE"), [] { return TCustomerCreditData::Grades(); });
    SetHint(QStringLiteral("CREDIT_DEGREE"), dm.GetMsg(QStringLiteral("frmtv_Consumer"), QStringLiteral("MSG13")));
    // Turns the data object's callback into a page signal, so listeners need not know the data
    // class. The lambda holds this page's pointer and must not be called once the page is gone.
    Data().onGradeCopied = [this](qint64 customer, const QString& grade) { emit creditGradeChanged(customer, grade); };
}

TCustomerCreditData& TCustomerCreditPage::Data()
{
    return static_cast<TCustomerCreditData&>(Rows());
}

// --- Contacts -----------------------------------------------------------------------------------------

TCustomerContactsPage::TCustomerContactsPage(TdmUpdata& dm, QWidget* parent)
    : TCustomerRowsPage(dm, std::make_unique<TCustomerContactsData>(dm), parent)
{
    setObjectName(QStringLiteral("TCustomerContactsPage"));
    using ui::GridColumn;
    BuildContacts(GridColumn::text(QStringLiteral("CONTACT_SEX"), QStringLiteral("性别"), true));
    SetChoices(QStringLiteral("CONTACT_SEX"), [] { return TCustomerContactsData::Sexes(); });
    SetHint(QStringLiteral("CONTACT_SEX"), dm.GetMsg(QStringLiteral("frmtv_Consumer_Contact"), QStringLiteral("MSG01")));
}

TCustomerContactsData& TCustomerContactsPage::Data()
{
    return static_cast<TCustomerContactsData&>(Rows());
}

// --- Delivery and payment terms ------------------------------------------------------------------------

TCustomerSendPayPage::TCustomerSendPayPage(TdmUpdata& dm, QWidget* parent)
    : TCustomerRowsPage(dm, std::make_unique<TCustomerTermsData>(dm), parent)
{
    setObjectName(QStringLiteral("TCustomerSendPayPage"));
    using ui::GridColumn;
    Build({GridColumn::text(QStringLiteral("SHIPMODE"), QStringLiteral("送货方式"), true),
           GridColumn::number(QStringLiteral("SENDDAY"), QStringLiteral("运输天数"), true, true),
           GridColumn::number(QStringLiteral("PAYDAY"), QStringLiteral("付款天数"), true, true),
           GridColumn::flag(QStringLiteral("isDefault"), QStringLiteral("缺省"), true),
           GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
          "wwDBGrid6", true);
    // Read once while the page is built, unlike the credit grades, which are passed as a function.
    SetChoices(QStringLiteral("SHIPMODE"), CodeListTexts(dm, 26));
    // Leaving "缺省" ticked saves the term, which clears the mark of the others.
    connect(Model, &ui::DataSetModel::rowEdited, this, [this](int, const QString& field) {
        // The || stops at its first true operand, so an edit in another column returns without
        // posting. For isDefault the term is posted whichever way the flag went; a refused post
        // skips the repaint below.
        if (field.compare(QStringLiteral("isDefault"), Qt::CaseInsensitive) != 0 || !Navigator->Post())
            return;
        // The save may have cleared the mark on a row other than the edited one. When the default
        // moves from row 0 to row 2, both have to be redrawn.
        for (int row = 0; row < Model->rowCount(); ++row)
            Model->refreshRow(row);
    });
}

TCustomerTermsData& TCustomerSendPayPage::Data()
{
    return static_cast<TCustomerTermsData&>(Rows());
}

// --- Designated vendors -------------------------------------------------------------------------------

TCustomerVendorsPage::TCustomerVendorsPage(TdmUpdata& dm, QWidget* parent)
    : TCustomerRowsPage(dm, std::make_unique<TCustomerVendorsData>(dm), parent)
{
    setObjectName(QStringLiteral("TCustomerVendorsPage"));
    using ui::GridColumn;
    Build({GridColumn::text(QStringLiteral("Vencode"), QStringLiteral("供应商编码"), true),
           GridColumn::text(QStringLiteral("VenName"), QStringLiteral("供应商名称"))},
          "wwDBGrid4", true);
    auto vendors = std::make_shared<ui::LookupSource>(dm.Data_01(), TCustomerVendorsData::VendorLookupSql());
    auto* picker = new ui::LookupDelegate(vendors, ui::LookupDelegate::Store::Code, Grid);
    picker->setOperator(&dm.Op());
    connect(picker, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        // The index is a position in the grid as displayed, while the data object and the model
        // count their own rows, so it is translated before either is used.
        const int sourceRow = Grid->sourceRow(index.row());
        Data().ChooseVendor(sourceRow, row.key.toLongLong());
        // Runs whether or not the vendor was accepted, so after a refusal too the line is redrawn
        // from what the row holds.
        Model->refreshRow(sourceRow);
    });
    // Looked up by field name, so the picker stays on the vendor code if the columns above are
    // reordered.
    Grid->setItemDelegateForColumn(Model->columnOf(QStringLiteral("Vencode")), picker);
}

TCustomerVendorsData& TCustomerVendorsPage::Data()
{
    return static_cast<TCustomerVendorsData&>(Rows());
}

} // namespace tarn::sales
