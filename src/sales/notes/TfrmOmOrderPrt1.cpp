/*
 * Lets the operator tick printed stock-outs and pass them on. Ticks are edits of opState in the
 * document table, and the pass-on reads them back from that table rather than from the grid. The
 * list is read again after a pass-on, and the menu's work number is recounted when the form
 * closes.
 */
#include "sales/notes/TfrmOmOrderPrt1.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::sales {

TfrmOmOrderPrt1::TfrmOmOrderPrt1(TdmUpdata& dm, QWidget* parent)
    : TNoteDocumentList(dm, FormContextOf(dm), parent, true, false)
{
    setObjectName(QString::fromLatin1(DocNoteClass));
    setupDocuments(true, NoteDesignRight::PrintOrAdmin);
    setEdits(&docEdits_);
    setEditable(QStringLiteral("opState"), ui::ListWrite::AtOnce);
    passOn_ = addButton(QStringLiteral("BitBtn6"), QStringLiteral("完成提交"), [this] { BitBtn6Click(); }, {.needsEdit = true});
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前出货信息"), [this] { BitBtn4Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("关闭"), [this] { close(); });
    // Comes last, when columns, edits and buttons are in place.
    runQuery();
}

QString TfrmOmOrderPrt1::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(DocNoteSection), QString::fromLatin1(key));
}

NoteStatement TfrmOmOrderPrt1::statement() const
{
    return TDeliveryNotes::DocumentsToPrint(NotePeriodOf(*filterBar()), chosenCustomer(), dept());
}

void TfrmOmOrderPrt1::BitBtn1Click()
{
    runQuery();
}

void TfrmOmOrderPrt1::BitBtn6Click()
{
    if (!op().confirm(msg("MSG03")))
        return;
    // PassOnTicked looks for ticks in the database, so a tick still waiting in the grid would be
    // missed if the edits were not saved first.
    if (!saveEdits())
        return;
    if (!guarded([this] { data_.PassOnTicked(dept()); }))
        return;
    readAgain();
    // An empty list leaves nothing to pass on, so the form closes itself.
    if (rowCount() == 0)
        close();
}

void TfrmOmOrderPrt1::BitBtn4Click()
{
    ExportNoteLines(dm_, *this, msg("MSG04"));
}

void TfrmOmOrderPrt1::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    // The base class decides first. A refused close leaves the form open, and then no recount is
    // due.
    if (event->isAccepted() && context().conn)
        guarded([this] { dm_.RecountWorkNum(QString::fromLatin1(DocNoteCode)); });
}

} // namespace tarn::sales
