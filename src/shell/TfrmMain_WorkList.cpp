// The work list of the main window (stgdWklst, under the menu tree): the functions with open
// work and their counts (TWorkList), rebuilt when the window becomes active, when the work-list
// page of the documents comes back and by the session timer; a click opens the function.
#include "platform/db/DbError.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/ShellLog.h"
#include "shell/TWorkList.h"
#include "shell/TfrmMain.h"
#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

namespace tarn {

namespace {

enum WorkListColumn { ColCaption, ColCount, ColLastOpBy, ColLastOpDate, ColCode, ColBh, ColumnCount };

// Columns after the first three are there for the click, not to be read.
constexpr int NarrowColumn = 4;

} // namespace

void TfrmMain::BuildWorkListGrid(QWidget* parent)
{
    stgdWklst = new QTableWidget(1, ColumnCount, parent);
    stgdWklst->setObjectName(QStringLiteral("stgdWklst"));
    stgdWklst->setToolTip(QStringLiteral("任务面板（与操作者的权限对应）"));
    stgdWklst->setHorizontalHeaderLabels({QStringLiteral("功能模块"), QStringLiteral("任务数"), QStringLiteral("最后访问人"),
                                          QStringLiteral("最后访问时间"), QString(), QString()});
    stgdWklst->verticalHeader()->hide();
    stgdWklst->verticalHeader()->setDefaultSectionSize(stgdWklst->fontMetrics().height() + 8);
    stgdWklst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stgdWklst->setSelectionBehavior(QAbstractItemView::SelectRows);
    stgdWklst->setSelectionMode(QAbstractItemView::SingleSelection);
    stgdWklst->setWordWrap(false);
    QHeaderView* header = stgdWklst->horizontalHeader();
    header->setMinimumSectionSize(NarrowColumn);
    header->setSectionResizeMode(ColCaption, QHeaderView::Stretch);
    stgdWklst->setColumnWidth(ColCount, 52);
    stgdWklst->setColumnWidth(ColLastOpBy, 76);
    for (int c = ColLastOpDate; c < ColumnCount; ++c)
        stgdWklst->setColumnWidth(c, NarrowColumn);
    // The function opens once the click is over, so that a message it shows does not rebuild
    // the list under the click.
    connect(stgdWklst, &QTableWidget::cellClicked, this,
            [this](int row, int) { QTimer::singleShot(0, this, [this, row] { stgdWklstClick(row); }); });
}

bool TfrmMain::BuildWorkList()
{
    // Header only until the list is read: a failure leaves no stale entries.
    stgdWklst->clearContents();
    stgdWklst->setRowCount(1);
    TWorkList list(dm_);
    if (!list.Build())
        return false;
    const std::vector<WorkListEntry>& entries = list.Entries();
    stgdWklst->setRowCount(int(entries.size()) + 1); // and the empty last row
    const auto cell = [this](int row, int column, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(align | Qt::AlignVCenter);
        stgdWklst->setItem(row, column, item);
    };
    for (int row = 0; row < int(entries.size()); ++row) {
        const WorkListEntry& e = entries[size_t(row)];
        cell(row, ColCaption, e.caption);
        cell(row, ColCount, QString::number(e.count), Qt::AlignRight);
        cell(row, ColLastOpBy, e.lastOpBy);
        cell(row, ColLastOpDate, e.lastOpDate.isValid() ? e.lastOpDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                        : QString());
        cell(row, ColCode, e.code);
        cell(row, ColBh, e.bh);
        if (!e.deptCode.isEmpty())
            stgdWklst->item(row, ColCaption)->setToolTip(e.caption + QStringLiteral("（部门 ") + e.deptCode
                                                          + QStringLiteral("）"));
    }
    return true;
}

bool TfrmMain::RebuildWorkList()
{
    try {
        return BuildWorkList();
    } catch (const db::DbError& e) {
        qCWarning(lcShell).noquote() << "work list not built:" << e.message();
        return false;
    }
}

void TfrmMain::FormActivate()
{
    if (dm_.GlobalParams().GetUserID() > 0 && dm_.IsConnected() && buildWorkList_)
        buildWorkList_();
}

void TfrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmMain::stgdWklstClick(int row)
{
    const auto text = [this, row](int column) {
        const QTableWidgetItem* item = stgdWklst->item(row, column);
        return item ? item->text() : QString();
    };
    SetFunctionCaption(text(ColCaption));
    // The empty last row dispatches empty codes: nothing opens.
    DispatchMenuCode(text(ColBh), text(ColCode));
}

} // namespace tarn
