// A small business subsystem for the tests of the form registry and the shell services: one
// function form, the unit types under menu code SETUNIT, built as docs/forms.md tells a
// subsystem to build its forms. Its library links the shared services and the widget kit,
// never the shell; the form reaches the shell through dm.Shell().
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/TfmForm.h"

class QPushButton;
class QTableView;

namespace tarn {
class FormRegistry;
class TdmUpdata;
namespace ui { class DataSetModel; }
}

namespace tarn::example {

inline constexpr char MenuCodeUnitTypes[] = "SETUNIT";
inline constexpr char UnitTypesClass[] = "TfrmBaseUnit";
inline constexpr char UnitTypesTemplate[] = "BaseUnitType.rmf";

void RegisterForms(FormRegistry& registry);

// The data of the form, without a widget: the unit types in key order.
class TUnitTypes {
public:
    explicit TUnitTypes(TdmUpdata& dm) : dm_(dm) {}
    void Load();
    db::DataSet& Rows() { return rows_; }

private:
    TdmUpdata& dm_;
    db::DataSet rows_;
};

class TfrmUnitTypes : public TfmForm {
    Q_OBJECT
public:
    TfrmUnitTypes(TdmUpdata& dm, QWidget* parent = nullptr);

    void btnPrintClick();  // "打印": the template over the rows
    void btnDesignClick(); // "修改报表格式"
    void btnOutClick();    // "输出": the grid export dialog
    void btnHelpClick();   // "帮助"

    QTableView* Grid1 = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnDesign = nullptr;
    QPushButton* btnOut = nullptr;
    QPushButton* btnHelp = nullptr;

private:
    void FormCreate();

    TdmUpdata& dm_;
    TUnitTypes data_;
    ui::DataSetModel* model_ = nullptr;
};

} // namespace tarn::example
