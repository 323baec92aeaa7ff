/*
 * Finds vendors by code and edits the rates held for them in Vendor_Cost, where the row with Venid
 * 0 serves as the template. A change of vendor goes through showVendor, which writes pending
 * edits, reads the vendor's row into two grids and decides whether the template may be copied. The
 * template page shows row 0 in two grids of its own. All four grids share edits_ and SaveRates
 * goes through all of them, so the save button of either page writes the edits of both.
 */
#include "finance/costs/Tfrm_FCOPOBAS.h"
#include "finance/costs/RateColumns.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

// One page of two rate grids over the same Vendor_Cost row, with the page's buttons on top.
QWidget* VendorRatePage(const ui::FormContext& ctx, ui::ListEdits* edits, const QString& name,
                        ui::EditableGrid*& first, ui::EditableGrid*& second, QHBoxLayout*& buttons)
{
    // The page is made without a parent; the caller passes it on to addPage. The grids and the
    // button layout come back through the reference parameters, so the caller can put its own
    // buttons above the grids.
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    int n = 0;
    // n goes up while the grid is being named, before its columns are picked: for a page named
    // tsVendor the first pass makes tsVendorGrid1 with FirstGrid, the second tsVendorGrid2 with
    // SecondGrid.
    for (ui::EditableGrid** grid : {&first, &second}) {
        *grid = new ui::EditableGrid(ctx, name + QStringLiteral("Grid%1").arg(++n), page);
        (*grid)->setColumns(RateColumns(n == 1 ? CostRates::FirstGrid() : CostRates::SecondGrid(), VendorRateTypes()));
        (*grid)->setEdits(edits);
        // Field names are built from the element's stem: a stem X opens X_SE and X_Type for
        // editing.
        for (const CostRates::Element& e : n == 1 ? CostRates::FirstGrid() : CostRates::SecondGrid()) {
            (*grid)->setEditable(QLatin1String(e.stem) + QStringLiteral("_SE"));
            (*grid)->setEditable(QLatin1String(e.stem) + QStringLiteral("_Type"));
        }
        layout->addWidget(*grid);
    }
    return page;
}

// Venid is selected beside the rates because the grids name it as their key in setQuery. The
// parameter is a vendor's ID, or 0 for the template.
QString VendorRateRow()
{
    return QStringLiteral("SELECT Venid, %1 FROM Vendor_Cost WHERE Venid = ?")
        .arg(CostRates::VendorColumns().join(QStringLiteral(", ")));
}

} // namespace

Tfrm_FCOPOBAS::Tfrm_FCOPOBAS(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), rates_(dm)
{
    // mid(1) drops the leading T, which leaves frm_FCOPOBAS.
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("供应商（含外协）基本费用"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("gridVendor"));
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("供应商编码")),
                ui::GridColumn::text(QStringLiteral("name"), QStringLiteral("供应商名称")),
                ui::GridColumn::text(QStringLiteral("CITY"), QStringLiteral("城市")),
                ui::GridColumn::text(QStringLiteral("SITE"), QStringLiteral("地址")),
                ui::GridColumn::date(QStringLiteral("END_DATE"), QStringLiteral("协议截止日期")),
                ui::GridColumn::text(QStringLiteral("TELEPHONE"), QStringLiteral("电话")),
                ui::GridColumn::text(QStringLiteral("FAX"), QStringLiteral("传真")),
                ui::GridColumn::text(QStringLiteral("COUNTRY"), QStringLiteral("国家")),
                ui::GridColumn::text(QStringLiteral("PROVINCE"), QStringLiteral("省份"))});
    edtVenCode = new QLineEdit;
    edtVenCode->setObjectName(QStringLiteral("edtVenCode"));
    addInput(QStringLiteral("供应商编码"), edtVenCode);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });

    // One pointer serves both pages: each VendorRatePage call sets it to the new page's layout, so
    // a page's buttons must be added before the next call.
    QHBoxLayout* buttons = nullptr;
    tsVendor = VendorRatePage(context(), &edits_, QStringLiteral("tsVendor"), gridRates1, gridRates2, buttons);
    btnCopyTemplate = RateButton(buttons, QStringLiteral("btnCopyTemplate"), QStringLiteral("复制模板数据"));
    // Stays off until showVendor meets a vendor that has no rates yet.
    btnCopyTemplate->setEnabled(false);
    connect(btnCopyTemplate, &QToolButton::clicked, this, [this] { btnCopyTemplateClick(); });
    connect(RateButton(buttons, QStringLiteral("btnSave"), QStringLiteral("保存")), &QToolButton::clicked, this,
            [this] { SaveRates(); });
    buttons->addStretch();
    addPage(tsVendor, QStringLiteral("供应商（含外协）基本费用"), [this](int row) { showVendor(row); });

    tsTemplate = VendorRatePage(context(), &edits_, QStringLiteral("tsTemplate"), gridTemplate1, gridTemplate2, buttons);
    connect(RateButton(buttons, QStringLiteral("btnSaveTemplate"), QStringLiteral("保存")), &QToolButton::clicked,
            this, [this] { SaveRates(); });
    buttons->addStretch();
    addPage(tsTemplate, QStringLiteral("基本费用模板"), [this](int) { readTemplate(); });
}

void Tfrm_FCOPOBAS::BitBtn1Click()
{
    // A new list can change the current vendor, so pending rates are written first; if that fails,
    // the search is not run.
    if (!SaveRates())
        return;
    // ID has no column in the list but must be fetched, since showVendor takes the key of the
    // rates from it.
    ListByCode(*this, QStringLiteral("VENDOR_Detail"),
               QStringLiteral("ID, CODE, name, CITY, SITE, END_DATE, TELEPHONE, FAX, COUNTRY, PROVINCE"),
               edtVenCode->text());
}

void Tfrm_FCOPOBAS::ShowVendor(const QString& code)
{
    edtVenCode->setText(code);
    BitBtn1Click();
}

void Tfrm_FCOPOBAS::showVendor(int sourceRow)
{
    // Pending changes of the vendor shown are written before another is read.
    SaveRates();
    // A negative row leaves the id invalid, which empties both grids, turns the copy button off
    // and makes btnCopyTemplateClick return false.
    vendorId_ = sourceRow >= 0 ? valueOfRow(sourceRow, QStringLiteral("ID")) : QVariant();
    bool hasRow = false;
    if (vendorId_.isValid()) {
        guarded([&] { hasRow = rates_.HasVendorRates(vendorId_.toInt()); });
        gridRates1->setQuery(VendorRateRow(), {vendorId_}, QStringLiteral("Venid"));
        gridRates2->setQuery(VendorRateRow(), {vendorId_}, QStringLiteral("Venid"));
    } else {
        gridRates1->clear();
        gridRates2->clear();
    }
    // Copying is for a vendor without a row in Vendor_Cost, and only for a user with the right to
    // edit.
    btnCopyTemplate->setEnabled(vendorId_.isValid() && !hasRow && rights().canEdit);
}

void Tfrm_FCOPOBAS::readTemplate()
{
    // Both grids read the same row, each showing its own share of the columns.
    gridTemplate1->setQuery(VendorRateRow(), {0}, QStringLiteral("Venid"));
    gridTemplate2->setQuery(VendorRateRow(), {0}, QStringLiteral("Venid"));
}

bool Tfrm_FCOPOBAS::btnCopyTemplateClick()
{
    if (!vendorId_.isValid())
        return false;
    bool copied = false;
    if (!guarded([&] { copied = rates_.CopyTemplate(vendorId_.toInt()); }) || !copied)
        return false;
    // Reads the copied rates into the grids and sets the copy button anew, now that the vendor has
    // a row.
    showVendor(currentRow());
    return true;
}

bool Tfrm_FCOPOBAS::SaveRates()
{
    // Stops at the first grid that fails, leaving the later ones unsaved. The null check covers
    // calls made while the constructor has not yet created every grid.
    for (ui::EditableGrid* g : {gridRates1, gridRates2, gridTemplate1, gridTemplate2})
        if (g && !g->save())
            return false;
    return true;
}

} // namespace tarn::finance
