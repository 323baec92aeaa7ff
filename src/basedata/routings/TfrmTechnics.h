// 工艺定义 (menu code TECHNICS): the process master as one grid with its navigator, "自动更新"
// (the automatic update into every copy of a process) and "导入工艺" (the process import
// dialog), and below the equipment that can run the current process. Without the edit right
// the grid is read-only and the navigator and both buttons are disabled. The data work is
// TTechnicsData's.
#pragma once
#include "basedata/routings/TTechnicsData.h"
#include "platform/ui/KitForm.h"

class QCloseEvent;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class LongRun; class RowNavigator; }

namespace tarn::basedata {


class TfrmTechnics : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "TECHNICS";
    static constexpr const char* ClassName = "TfrmTechnics";

    explicit TfrmTechnics(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmTechnics() override;

    TTechnicsData& Data() { return data_; }

    // The cursor came to a row: the equipment of its process.
    void cdsTechAfterScroll(int row);
    // A value typed into the grid: the unit guard, the department and subcontractor pickers.
    void Grid1Edited(int row, const QString& field);
    // "自动更新" (on a worker of its own, with progress, in one transaction: a cancel or a
    // failure leaves every copy as it was; the list is locked meanwhile) and "导入工艺".
    void BitBtn1Click();
    void BitBtn2Click();

    ui::GridView* Grid1 = nullptr;
    ui::GridView* Grid2 = nullptr; // equipment of the current process
    ui::RowNavigator* DBNavigator1 = nullptr;
    ui::DataSetModel* techModel = nullptr;
    ui::DataSetModel* equipModel = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    ui::LongRun* autoUpdateRun = nullptr;

protected:
    // A run still going holds the close (FormKit MSG06); so does a row being edited that the
    // close's save would refuse (said now).
    bool holdsClose(QString* why = nullptr) override;
    // The close saves the row being edited and leaves the copies of changed processes old
    // until the automatic update: the questions before a close name both.
    bool hasUnsavedWork() override;
    QString keptOnClose() override;
    // FormClose: the pending row is saved; while UsedProcessChanged is raised closing asks
    // (frmTechnics, MSG02) and No keeps the window open, unless the program ends (its question
    // named it).
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void LockForRun(bool running);

    TdmUpdata& dm_;
    TTechnicsData data_;
};

} // namespace tarn::basedata
