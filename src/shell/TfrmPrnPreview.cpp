/*
 * Maps the numbered tool buttons to the zoom, paging and file actions of report::ReportPreview.
 * Zoom and paging calls go straight to the base class, while open, save and print do nothing
 * unless the current report has at least one page.
 */
#include "shell/TfrmPrnPreview.h"

namespace tarn {

TfrmPrnPreview::TfrmPrnPreview(Operator& op, QWidget* parent) : report::ReportPreview(op, parent)
{
    setObjectName(QStringLiteral("frmPrnPreview"));
}

void TfrmPrnPreview::ShowPrepared(report::PreparedReport prepared)
{
    setReport(std::move(prepared));
    setZoomMode(Zoom::Actual); // the first zoom button is down whenever a report comes in
}

void TfrmPrnPreview::ToolButton1Click() { setZoomMode(Zoom::Actual); }
void TfrmPrnPreview::ToolButton2Click() { setZoomMode(Zoom::PageWidth); }
void TfrmPrnPreview::ToolButton3Click() { setZoomMode(Zoom::WholePage); }
void TfrmPrnPreview::ToolButton5Click() { firstPage(); }
void TfrmPrnPreview::ToolButton6Click() { previousPage(); }
void TfrmPrnPreview::ToolButton7Click() { nextPage(); }
void TfrmPrnPreview::ToolButton8Click() { lastPage(); }

void TfrmPrnPreview::ToolButton10Click()
{
    if (HasReport())
        openPrepared();
}

void TfrmPrnPreview::ToolButton11Click()
{
    if (HasReport())
        saveAs();
}

void TfrmPrnPreview::ToolButton12Click()
{
    if (HasReport())
        print();
}

void TfrmPrnPreview::ToolButton14Click()
{
    // Ends the modal exec() with the result Accepted; the object itself survives, so the print
    // control can show its next report in it.
    accept();
}

} // namespace tarn
