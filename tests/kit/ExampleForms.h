// A small business subsystem for the tests of the form registry, the shell services and the
// form bases: the unit types under menu code SETUNIT, and stock-in documents in a list and a
// document form built on the kit's bases, as docs/forms.md tells a subsystem to build its
// forms. Its library links the shared services and the widget kit, never the shell; the forms
// reach the shell through dm.Shell().
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListForm.h"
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

// --- Stock-in documents on the form bases ----------------------------------------------------

inline constexpr char InDocListClass[] = "TfrmExampleInDocList";
inline constexpr char InDocClass[] = "TfrmExampleInDoc";
inline constexpr char InDocTemplate[] = "Inv_InDoc.rmf";
inline constexpr int InDocCodeKind = 51; // "其他入库"

// The data of the document form, without a widget: a stock-in document (header and lines of
// subsystem 9's stock-document tables), numbered and keyed by the shared services.
class TInDocs : public ui::TableDocument {
public:
    explicit TInDocs(TdmUpdata& dm);

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    TdmUpdata& dm_;
};

class TfrmExampleInDoc : public ui::DocumentForm {
    Q_OBJECT
public:
    explicit TfrmExampleInDoc(TdmUpdata& dm, QWidget* parent = nullptr);
    // With the context of the window it is a page of (ui::PageHolder).
    TfrmExampleInDoc(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);

protected:
    TInDocs& docs() { return data_; }

private:
    TInDocs data_;
};

class TfrmExampleInDocList : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmExampleInDocList(TdmUpdata& dm, QWidget* parent = nullptr);
    TfrmExampleInDocList(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
};

} // namespace tarn::example
