// "检验特征值定义" (SETCHECKVL): four pages, opened on the third. "样本代码" and "抽样及检验标准"
// show the sampling standard's tables for reference; "检验特征值定义" keeps the characteristic
// definitions (a grid with its navigator and an inspector on the current row, "新建", "删除",
// "关闭"); "1916检验标准的说明" shows the explanation text of the report folder.
#pragma once
#include "platform/ui/KitForm.h"
#include "quality/characteristics/CheckDefinitions.h"
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class DataSetModel; class GridView; class RowInspector; class RowNavigator; }

namespace tarn::quality {

class TfrmSysSETCheckValue : public ui::KitForm {
    Q_OBJECT
public:
    explicit TfrmSysSETCheckValue(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmSysSETCheckValue() override;

    CheckDefinitions& definitions() { return defs_; }
    QTabWidget* pages() const { return pages_; }
    ui::GridView* gridDefinitions() const { return grid_; }
    ui::DataSetModel* definitionsModel() const { return model_; }
    ui::RowInspector* inspector() const { return inspector_; }
    ui::GridView* gridCodeLetters() const { return letters_; }
    ui::GridView* gridSampling() const { return sampling_; }
    QPlainTextEdit* memoStandard() const { return memo_; }

    // "新建", "删除" (asked first) and "关闭".
    void btnNewClick();
    bool btnDeleteClick();
    void btnCloseClick();

    // A value refused or a row its checks refuse holds the close (it writes them).
    bool holdsClose(QString* why = nullptr) override;
    bool mayClose() override;

private:
    void build();
    void rowChanged();
    void fieldEdited(const QString& field);

    TdmUpdata& dm_;
    CheckDefinitions defs_;
    db::DataSet letterRows_;
    db::DataSet samplingRows_;
    QTabWidget* pages_ = nullptr;
    ui::GridView* grid_ = nullptr;
    ui::DataSetModel* model_ = nullptr;
    ui::RowNavigator* navigator_ = nullptr;
    ui::RowInspector* inspector_ = nullptr;
    ui::GridView* letters_ = nullptr;
    ui::GridView* sampling_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};

void RegisterCharacteristicForms(FormRegistry& registry);

} // namespace tarn::quality
