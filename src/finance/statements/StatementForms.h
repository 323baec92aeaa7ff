// The statement forms: the balance sheet (FNRT01OUT) and the income statement (FNRT02OUT)
// keep their lines in a grid with its navigator and produce the statement of a month
// ("生成负债表"); the external reports (FIOUTPUT) fill a workbook template from the balances
// of a month and export the balances of a year.
#pragma once
#include "finance/statements/FormulaStatement.h"
#include "finance/statements/StatementLines.h"
#include "platform/ui/KitForm.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class DataSetModel; class FolderPicker; class GridView; class RowNavigator; }

namespace tarn::finance {

class TfrmStatementLines : public ui::KitForm {
    Q_OBJECT
public:
    ~TfrmStatementLines() override;

    // "生成负债表": the statement of the picker's month; the workbook's path, empty when none.
    QString BitBtn1Click();
    StatementLines& lines() { return lines_; }

    QDateEdit* DateTimePicker1 = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::DataSetModel* model = nullptr;
    ui::RowNavigator* wwDBNavigator1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    TfrmStatementLines(TdmUpdata& dm, StatementKind kind, QWidget* parent);

private:
    void build();

    TdmUpdata& dm_;
    StatementKind kind_;
    StatementLines lines_;
};

class TfrmFNRT01OUT : public TfrmStatementLines {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRT01OUT";
    static constexpr const char* ClassName = "TfrmFNRT01OUT";
    explicit TfrmFNRT01OUT(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmFNRT02OUT : public TfrmStatementLines {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRT02OUT";
    static constexpr const char* ClassName = "TfrmFNRT02OUT";
    explicit TfrmFNRT02OUT(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmFi_rptOutPut : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FIOUTPUT";
    static constexpr const char* ClassName = "TfrmFi_rptOutPut";
    explicit TfrmFi_rptOutPut(TdmUpdata& dm, QWidget* parent = nullptr);

    // "2.选择报表模板": a template chosen; cancelling keeps the previous one.
    void BitBtn4Click();
    // "4.生成并输出报表": the filled copy in the chosen folder; its path, empty when none.
    QString BitBtn3Click();
    // "输出科目信息": the balances of the picker's year; the workbook's path, empty when none.
    QString BitBtn5Click();
    void setTemplate(const QString& path);
    QString outputPath() const;

    QDateEdit* DateTimePicker1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QLabel* ModelFileName = nullptr;
    ui::FolderPicker* shel_dir = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;

private:
    TdmUpdata& dm_;
    QString template_;
};

void RegisterStatementForms(FormRegistry& registry);

} // namespace tarn::finance
