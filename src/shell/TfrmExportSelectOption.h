// The grid export dialog "文件输出选项": one grid (a table model, with the visible columns
// of its view when there is one) written as HTML, comma- or TAB-separated text or
// column-aligned text to a file or the clipboard, or as a workbook. Frees itself when closed.
#pragma once
#include "shell/TGridExport.h"
#include <QDialog>
#include <QPointer>

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace tarn {
namespace ui { class FolderPicker; }

class TdmUpdata;

class TfrmExportSelectOption : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportSelectOption(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmExportSelectOption() override;

    // The grid to export; the view's hidden columns are left out and its column order kept.
    void SetGrid(const QTableView& grid, const QString& title = {});
    void SetGrid(const QAbstractItemModel& model, const QString& title = {});
    // The folder the file goes to (the folder label).
    void SetFolder(const QString& folder);
    QString Folder() const;

    // The options as ticked.
    GridExportOptions Options() const;
    // folder + "/" + file name; empty after (frmExportSelectOption, MSG02) when no name.
    QString TargetBase();

    void BitBtn1Click(); // HTML
    void BitBtn3Click(); // comma-separated
    void BitBtn2Click(); // column text
    void BitBtn4Click(); // TAB-separated
    void BitBtn5Click(); // workbook
    void BitBtn6Click(); // close

    QLineEdit* edtFileName = nullptr;
    QRadioButton* rbClipboard = nullptr;
    QRadioButton* rbFile = nullptr;
    QLineEdit* edtWidth = nullptr;
    QCheckBox* cbFitColumns = nullptr;
    QCheckBox* cbCheckBoxes = nullptr;
    QCheckBox* cbLinks = nullptr;
    QCheckBox* cbComputedColors = nullptr;
    QCheckBox* cbAlternateColors = nullptr;
    QCheckBox* cbRecordNumbers = nullptr;
    QCheckBox* cbHeader = nullptr;
    QCheckBox* cbTitle = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;

private:
    void FormCreate();
    void ExportText(GridExportFormat format);
    void OpenFile(const QString& path);
    QString Msg(const QString& key) const;

    TdmUpdata& dm_;
    QPointer<const QAbstractItemModel> model_;
    QList<int> columns_;
    QString title_;
    ui::FolderPicker* folderPicker_ = nullptr;
};

} // namespace tarn
