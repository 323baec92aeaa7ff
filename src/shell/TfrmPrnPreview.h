// The preview form of the print control: every prepared report is shown here, modally. The
// tool bar's handlers keep their names (zoom, page navigation, open, save, print, close).
#pragma once
#include "platform/report/ReportPreview.h"

namespace tarn {

class TfrmPrnPreview : public report::ReportPreview {
    Q_OBJECT
public:
    explicit TfrmPrnPreview(Operator& op, QWidget* parent = nullptr);

    // A new report to show, under the preview's caption with the report's title.
    void ShowPrepared(report::PreparedReport prepared);
    bool HasReport() const { return pageCount() > 0; }

public slots:
    void ToolButton1Click(); // 100 %
    void ToolButton2Click(); // page width
    void ToolButton3Click(); // whole page
    void ToolButton5Click(); // first page
    void ToolButton6Click(); // previous page
    void ToolButton7Click(); // next page
    void ToolButton8Click(); // last page
    void ToolButton10Click(); // open a saved prepared report
    void ToolButton11Click(); // save or export
    void ToolButton12Click(); // print
    void ToolButton14Click(); // close
};

} // namespace tarn
