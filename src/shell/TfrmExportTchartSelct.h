// The chart export dialog "输出图形": one chart (a QChartView or any widget that draws one)
// copied to the clipboard, saved as a BMP or PNG picture or an SVG drawing, or printed
// through the print preview. Callers create it, hand it the chart and show it modally; it
// frees itself when closed.
#pragma once
#include "shell/TChartExport.h"
#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace tarn {
namespace ui { class FolderPicker; }

class TdmUpdata;

class TfrmExportTchartSelct : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportTchartSelct(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmExportTchartSelct() override;

    void SetChart(QWidget* chart) { chart_ = chart; }
    QWidget* Chart() const { return chart_; }
    void SetFolder(const QString& folder);
    QString Folder() const;
    ChartFormat Format() const;
    // folder + "/" + file name; empty after (frmExportTchartSelct, MSG01) when no name.
    QString TargetBase();

    void BitBtn1Click(); // to the clipboard
    void BitBtn2Click(); // to a file
    void BitBtn3Click(); // print
    void BitBtn6Click(); // close

    // How the print preview runs (tests print straight to a printer instead).
    using PrintRunner = std::function<void(QWidget& chart)>;
    void SetPrintRunner(PrintRunner runner) { printRunner_ = std::move(runner); }

    QLineEdit* edtFileName = nullptr;
    QRadioButton* rbBmp = nullptr;
    QRadioButton* rbPng = nullptr;
    QRadioButton* rbSvg = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn6 = nullptr;

private:
    void FormCreate();

    TdmUpdata& dm_;
    QPointer<QWidget> chart_;
    ui::FolderPicker* folderPicker_ = nullptr;
    PrintRunner printRunner_;
};

} // namespace tarn
