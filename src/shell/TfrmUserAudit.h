// The user audit window: operators, their sessions and the operations of a session; a
// search of the operation log by key text; the stock movements of an item or a location;
// the export of a session and the purge of old log rows. A form of the kit: its lists are
// grids that sort, open wide enough for their dates and keep their layouts per operator; the
// sessions and the two searches are paged lists, read as they scroll.
#pragma once
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "shell/AdminForms.h"
#include <memory>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace tarn {

class TUserAudit;
namespace ui { class DataSetModel; }

class TfrmUserAudit : public ui::KitForm {
    Q_OBJECT
public:
    explicit TfrmUserAudit(TdmUpdata& dm, QWidget* parent = nullptr, GridExportHandler exporter = {});
    ~TfrmUserAudit() override;

    TUserAudit& Audit() { return *audit_; }

    void cdsUserAllAfterScroll();
    void cdsLogM2AfterScroll();
    void Grid1TitleButtonClick();
    void btnSaveClick();
    void btnDeleteClick();
    void BitBtn1Click();
    void btnFindItemClick();
    void btnFindLocClick();
    void BitBtn2Click();

    QTabWidget* pages = nullptr;
    ui::GridView* Grid1 = nullptr;    // operators
    ui::GridView* gridLogM = nullptr; // sessions
    ui::GridView* gridLogD = nullptr; // operations
    QSpinBox* spnMonths = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLineEdit* edtKey = nullptr;
    QPushButton* btnFindItem = nullptr;
    ui::GridView* gridFound = nullptr;
    QLineEdit* edtItem = nullptr;
    QLineEdit* edtLoc = nullptr;
    QPushButton* btnFindLoc = nullptr;
    ui::GridView* gridMoves = nullptr;

private:
    void FormCreate();
    ui::GridView* Grid(QAbstractItemModel* model, QWidget* parent, const QString& name);

    TdmUpdata& dm_;
    std::unique_ptr<TUserAudit> audit_;
    GridExportHandler exporter_;
    ui::DataSetModel* userModel_ = nullptr;
    ui::DataSetModel* operationModel_ = nullptr;
};

} // namespace tarn
