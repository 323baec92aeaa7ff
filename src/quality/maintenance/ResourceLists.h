// The resource search the maintenance forms share, as a list form: the label lbl_Name with the
// search column's name, the box edtInput and "查询" (BitBtn2) over the resource grid, whose
// titles choose the column searched. Beside it, the characteristics (RS9020) or the spare
// parts (RS1050) of the current resource in a row editor.
#pragma once
#include "platform/ui/ListForm.h"
#include "platform/ui/RowNavigator.h"
#include "quality/maintenance/MaintenanceService.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupDelegate; }

namespace tarn::quality {

inline constexpr char ResourceSpecialCode[] = "RS9020";
inline constexpr char ResourceSparePartCode[] = "RS1050";

class TResourceSearchList : public ui::ListForm {
    Q_OBJECT
public:
    TResourceSearchList(TdmUpdata& dm, ui::FormContext ctx, bool byPosition, QWidget* parent = nullptr);

    // "查询": the resources whose search column holds the text.
    void BitBtn2Click();
    // A title of the resource grid clicked.
    void Grid1TitleButtonClick(const QString& field);
    int CurrentResource() const;
    ResourceSearch& Search() { return search_; }
    // Whether a title clicked chooses the search column (else the code is always searched).
    void setTitlesChooseColumn(bool choose) { titlesChoose_ = choose; }

    QLabel* lbl_Name = nullptr;
    QLineEdit* edtInput = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    TdmUpdata& dm_;

private:
    ResourceSearch search_;
    QList<ui::GridColumn> columns_;
    bool byPosition_ = false;
    bool titlesChoose_ = true;
};

// Rows of a resource beside the list, in a row editor.
class TResourceRowsList : public TResourceSearchList {
    Q_OBJECT
public:
    ~TResourceRowsList() override;
    ui::RowEditor& Rows() { return editor_; }

protected:
    TResourceRowsList(TdmUpdata& dm, ResourceRows& data, const char* pageCaption, QWidget* parent);
    void BuildRows(QList<ui::GridColumn> columns, const QString& table, bool editable, bool canDelete);
    void ShowResource(int sourceRow);
    ResourceRows& data_;
    ui::RowEditor editor_;
    QString pageCaption_;
};

class TfrmRsSpecialInfo : public TResourceRowsList {
    Q_OBJECT
public:
    explicit TfrmRsSpecialInfo(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmRsSpecialInfo() override;
    ResourceCharacteristics& Characteristics() { return specs_; }
    // The characteristic code of a row chosen from the definitions.
    bool lkpSpecialExit(int row, const QString& code);

private:
    ResourceCharacteristics specs_;
    ui::LookupDelegate* lkpSpecial = nullptr;
};

class TfrmRS_SparePart : public TResourceRowsList {
    Q_OBJECT
public:
    explicit TfrmRS_SparePart(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmRS_SparePart() override;
    ResourceSpareParts& SpareParts() { return parts_; }

private:
    ResourceSpareParts parts_;
};

} // namespace tarn::quality
