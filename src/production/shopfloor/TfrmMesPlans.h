// The shop floor's planning views, read-only: the day plan of orders and operation lines
// (MESDAYPLAN), the work list of one equipment with its print (MESEQPWKPLN), and the equipment
// work arrangement with the tickets, records, pictures and the summary of a period (WIPEPMTECH).
#pragma once
#include "platform/ui/KitForm.h"
#include "production/shopfloor/DayPlan.h"
#include <QList>
#include <QVariantMap>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class GridView; class PictureBox; }
namespace tarn::production::shopfloor { class RowsGrid; }

namespace tarn::production {

class TfrmMes_DayPlan : public ui::KitForm {
    Q_OBJECT
public:
    // The value is taken from DayPlan, so the form and the plan class share one code and cannot
    // drift apart.
    static constexpr const char* MenuCode = DayPlan::MenuCode;
    static constexpr const char* ClassName = "TfrmMes_DayPlan";
    static constexpr const char* Section = "frmMes_DayPlan";
    explicit TfrmMes_DayPlan(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmMes_DayPlan() override;

    void btnQryClick();
    void btnOutClick();

    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QLineEdit* edtItem = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // The six pages in their order.
    shopfloor::RowsGrid* newOrders = nullptr;
    shopfloor::RowsGrid* newOrderLines = nullptr;
    shopfloor::RowsGrid* newWork = nullptr;
    shopfloor::RowsGrid* orders = nullptr;
    shopfloor::RowsGrid* orderLines = nullptr;
    shopfloor::RowsGrid* work = nullptr;

private:
    // Both grids come in as arguments, so one body can serve the pair newOrders and newOrderLines
    // as well as orders and orderLines.
    void followOrder(shopfloor::RowsGrid* list, shopfloor::RowsGrid* lines, bool bySnNum);
    // Held by reference and not owned: the TdmUpdata given to the constructor must outlive the
    // form.
    TdmUpdata& dm_;
    DayPlan plan_;
};

class TfrmMes_EquipDayWork : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = EquipWorkList::ListCode;
    static constexpr const char* ClassName = "TfrmMes_EquipDayWork";
    static constexpr const char* Section = "frmMes_EquipDayWork";
    explicit TfrmMes_EquipDayWork(TdmUpdata& dm, QWidget* parent = nullptr);
    // Declared here and defined in a source file, because unique_ptr can delete a TPictureHolder
    // only where that type is complete; this header merely forward declares it, so an inline
    // default would not compile.
    ~TfrmMes_EquipDayWork() override;

    bool btnQryClick();
    bool btnPrintClick();
    void btnDesignClick();
    void btnOutClick();
    // Hands out listed_ itself, not a copy: the caller sees later changes to the list and must not
    // keep the reference beyond the form's life.
    const QList<QVariantMap>& listed() const { return listed_; }

    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QComboBox* cbbEquip = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnDesign = nullptr;
    shopfloor::RowsGrid* lines = nullptr;
    ui::PictureBox* imgTech = nullptr;

protected:
    // Qt calls this for the objects on which the form is installed as filter. Returning true ends
    // the event there, so whatever is not handled here has to go on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPicture();
    TdmUpdata& dm_;
    EquipWorkList list_;
    QList<QVariantMap> listed_;
    std::unique_ptr<TPictureHolder> picture_;
};

class Tfrm_WIPEPMTECH : public ui::KitForm {
    Q_OBJECT
public:
    // Both equipment forms work on an EquipWorkList, but this one takes ArrangementCode where
    // TfrmMes_EquipDayWork takes ListCode; keep the two apart when copying code between them.
    static constexpr const char* MenuCode = EquipWorkList::ArrangementCode;
    static constexpr const char* ClassName = "Tfrm_WIPEPMTECH";
    explicit Tfrm_WIPEPMTECH(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_WIPEPMTECH() override;

    void btnOutClick();
    // Page "所有工作汇总" entered: read again only for another period.
    void showSummary();

    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    shopfloor::RowsGrid* equipment = nullptr;
    shopfloor::RowsGrid* tickets = nullptr;
    shopfloor::RowsGrid* records = nullptr;
    shopfloor::RowsGrid* summary = nullptr;
    ui::PictureBox* imgTech = nullptr;
    ui::PictureBox* imgItem = nullptr;
    int summaryReads() const { return summaryReads_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void equipmentChanged();
    void ticketChanged();
    void showPicture();
    TdmUpdata& dm_;
    EquipWorkList list_;
    // Two separate holders, so that one picture can be replaced or cleared while the other stays;
    // both are freed with the form.
    std::unique_ptr<TPictureHolder> techPicture_;
    std::unique_ptr<TPictureHolder> itemPicture_;
    int summaryReads_ = 0;
};

} // namespace tarn::production
