/*
 * Ties the two pages of the collective receipt to one shared PoCollectReceipt. The lines page
 * triggers the generation; when it succeeds the document page is shown, and its finish callback
 * unlocks the query and closes the window.
 */
#include "purchasing/receiving/collect/Tfrm_Po_Collect_In.h"
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "purchasing/receiving/collect/TCollectDocPage.h"
#include "purchasing/receiving/collect/TCollectLinesPage.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QTimer>

namespace tarn::purchasing {

// The receipt is created before the pages, because both are handed a reference to it.
Tfrm_Po_Collect_In::Tfrm_Po_Collect_In(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), receipt_(std::make_unique<PoCollectReceipt>(dm))
{
    setObjectName(QString::fromLatin1(CollectInClass));
    setWindowTitle(QStringLiteral("采购汇总入库"));
    lines_ = new TCollectLinesPage(dm, *receipt_, context());
    doc_ = new TCollectDocPage(dm, *receipt_, context());
    addPage(lines_, QStringLiteral("订单查询"));
    addPage(doc_, QStringLiteral("汇总入库处理"));
    lines_->setOnCreate([this] { btnCreateClick(); });
    lines_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), [this] { close(); });
    // Closing waits for the event loop, so the page's own handler has returned before its window
    // goes.
    doc_->setOnFinished([this](bool) {
        lines_->lockQuery(false);
        // The window ends with its receipt.
        QTimer::singleShot(0, this, [this] { close(); });
    });
    setCloseWork([this] { dm_.RecountWorkNum(QString::fromLatin1(CollectInCode)); });
    lines_->edtItemcode()->setFocus();
}

// The pages refer to receipt_, so they are deleted here, while that member still exists; left to
// the base class they would outlive it.
Tfrm_Po_Collect_In::~Tfrm_Po_Collect_In()
{
    delete doc_;
    delete lines_;
}

bool Tfrm_Po_Collect_In::btnCreateClick()
{
    // The receipt being worked on stays as typed (a new one would replace it in memory): its
    // page is shown instead.
    if (receipt_->HasDocument()) {
        showPage(doc_);
        return false;
    }
    PoCollectReceipt::Generated result = PoCollectReceipt::Generated::Refused;
    if (!guarded([&] { result = receipt_->Generate(lines_->edtNdInQty()->text()); }))
        return false;
    // A refusal leaves the query free for another try. Other results lock it, but just Done brings
    // up the document page.
    if (result == PoCollectReceipt::Generated::Refused)
        return false;
    // From here the query stays locked: until the receipt ends, or the window closes.
    lines_->lockQuery(true);
    if (result != PoCollectReceipt::Generated::Done)
        return false;
    doc_->showReceipt();
    showPage(doc_);
    return true;
}

void RegisterCollectForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(CollectInCode),
                      FormOf(QString::fromLatin1(CollectInClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrm_Po_Collect_In(dm, parent); }));
}

} // namespace tarn::purchasing
