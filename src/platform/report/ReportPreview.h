// The preview of a prepared report: page by page, three zoom modes, print, save and export.
#pragma once
#include "platform/report/PreparedReport.h"
#include <QDialog>
#include <functional>

class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace tarn {
class Operator;
}

namespace tarn::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { Actual, PageWidth, WholePage };

    explicit ReportPreview(Operator& op, QWidget* parent = nullptr);
    // Shows a prepared report modally; returns when the preview is closed.
    static void Show(Operator& op, PreparedReport report, QWidget* parent = nullptr);

    void setReport(PreparedReport report);
    const PreparedReport& report() const { return report_; }
    int currentPage() const { return page_; } // 0-based
    int pageCount() const { return report_.pageCount(); }
    Zoom zoomMode() const { return zoom_; }
    void setZoomMode(Zoom mode);
    // Screen pixels per millimetre of paper at the present zoom.
    double pixelsPerMm() const;

    // Prints every page (or the printer's range) without asking.
    void printTo(QPrinter& printer);

    // Opens a saved workbook for the operator; by default in the desktop's program for it.
    std::function<void(const QString& path)> openFile;

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void goToPage(int index);
    void openPrepared(); // a saved prepared report
    void saveAs();       // a prepared report or an export, by the file type chosen
    void exportPdf();
    void print();        // through the print dialog

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* addButton(const QString& caption, const char* objectName);
    void showPage();

    Operator& op_;
    PreparedReport report_;
    int page_ = 0;
    Zoom zoom_ = Zoom::Actual;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageView_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QToolButton* zoomButtons_[3] = {};
};

} // namespace tarn::report
