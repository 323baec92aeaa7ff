// The page "商品条码采集" of the delivery form: the barcodes of the units that leave with the
// current stock-out line. The form calls showLine() whenever another line becomes current
// (and clear() when the document's lines close); "开始扫描" starts the timer Timer1 that
// polls the input box (first tick after 1 second, then every "扫描间隔秒数：" seconds) until
// the line holds its quantity, when the sound "TechFinish.wav" of the program folder plays.
//
//   auto* page = new TSoBarcodePage(dm, lowerTabs);
//   lowerTabs->addTab(page, QStringLiteral("商品条码采集"));
//   page->showLine({.transLineId = id, .soLineId = sourceLine, .quantity = qty, .ticked = true});
//   docs->barcodeCount = TSoBarcodeCapture::CountFunction(dm.Data_01());
#pragma once
#include "sales/barcodes/TSoBarcodeCapture.h"
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class GridView; class PagedQueryModel; }

namespace tarn::sales {

class TSoBarcodePage : public QWidget {
    Q_OBJECT
public:
    explicit TSoBarcodePage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TSoBarcodePage() override;

    // Shows the codes of a stock-out line (ordered by their number) and their count; a scan
    // of the previous line stops. A line of ID 0 shows nothing.
    void showLine(const TSoBarcodeLine& line);
    // No line current: the grid and the count are emptied and a scan stops.
    void clear();
    // Whether the document's lines are open; scanning starts only on open lines (open at first).
    void setLinesOpen(bool open);
    // Codes of the line shown.
    int count() const;
    bool scanning() const;

    // "开始扫描", one tick of Timer1, "清空条码".
    void btnStartbarClick();
    void Timer1Timer();
    void btnDeleteAllClick();

    // For the delivery form and the tests.
    QLineEdit* edtBarInput() const { return edtBarInput_; }
    QLineEdit* edtBarCnt() const { return edtBarCnt_; }
    QSpinBox* edtSed() const { return edtSed_; }
    QLabel* lblErr() const { return lblErr_; }
    QTimer* Timer1() const { return timer_; }
    ui::GridView* grid() const { return grid_; }
    TSoBarcodeCapture& capture() { return *capture_; }

    static constexpr const char* SoundFile = "TechFinish.wav";

private:
    void reload();
    void showPoll(const TSoBarcodePoll& poll);

    TdmUpdata& dm_;
    std::unique_ptr<TSoBarcodeCapture> capture_;
    bool linesOpen_ = true;
    QLineEdit* edtBarInput_ = nullptr;
    QLineEdit* edtBarCnt_ = nullptr;
    QSpinBox* edtSed_ = nullptr;
    QLabel* lblErr_ = nullptr;
    QPushButton* btnStartbar_ = nullptr;
    QPushButton* btnDeleteAll_ = nullptr;
    ui::GridView* grid_ = nullptr;
    ui::PagedQueryModel* codes_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace tarn::sales
