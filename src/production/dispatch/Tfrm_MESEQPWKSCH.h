// Equipment dispatch: "待安排工作" lists the operation lines to schedule and makes a ticket of
// one equipment's lines; "工作任务分配（调度）" shows the ticket being prepared, its operator
// and ticks, and saves or cancels it; "未完成工作票（任务）查询、打印" lists and prints the open
// tickets; "查询已安排_人员" lists the ticket lines of persons. The form refuses to close
// while a ticket is being prepared.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/db/DataSet.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include "production/dispatch/Dispatch.h"
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class DataSetModel; class GridView; class RowInspector; }

namespace tarn::ui { class LookupDelegate; class PictureBox; }

namespace tarn::production {

class Tfrm_MESEQPWKSCH;

// Writes the equipment cell of an operation line: another machine able to run its operation.
class TLineEquipmentEdits : public ui::ListEdits {
public:
    TLineEquipmentEdits(TdmUpdata& dm, ui::ListForm& list) : dm_(dm), list_(list) {}
    QString table() const override { return QStringLiteral("WIP_LINES"); }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    TdmUpdata& dm_;
    ui::ListForm& list_;
};

class TDispatchLinesPage : public ui::ListForm {
    Q_OBJECT
public:
    TDispatchLinesPage(TdmUpdata& dm, Tfrm_MESEQPWKSCH& owner);
    DispatchFilter filter() const;
    void btnQryClick();
    void btnCreateWorkClick();
    void btnCloseClick();
    void setPreparing(bool preparing);

    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QComboBox* cbbTech = nullptr;
    QComboBox* cbbEquip = nullptr;
    QCheckBox* ckbx_TechNoNum = nullptr;
    QToolButton* btnQry = nullptr;
    QToolButton* btnCreateWork = nullptr;
    QToolButton* btnClose = nullptr;
    ui::LookupDelegate* equipPicker = nullptr;

private:
    TdmUpdata& dm_;
    Tfrm_MESEQPWKSCH& owner_;
    TLineEquipmentEdits equipEdits_;
    bool queried_ = false;
    bool equipKnown_ = false;
    bool preparing_ = false;
};

class TDispatchTicketPage : public ui::KitForm {
    Q_OBJECT
public:
    TDispatchTicketPage(TdmUpdata& dm, Tfrm_MESEQPWKSCH& owner);
    ~TDispatchTicketPage() override;
    // Shows a prepared ticket (its operators in the drop-down).
    void showTicket(const WorkTicket& ticket);
    void clear();
    void BitBtn4Click(); // 保存
    void BitBtn5Click(); // 取消
    void tickAll(bool ticked);
    void operatorChosen(int index);
    // A ticket being prepared is saved or cancelled on the page first (said, FormKit MSG17);
    // otherwise the base rule.
    bool mayClose() override;
    bool holdsClose(QString* why = nullptr) override;

    ui::RowInspector* inspector = nullptr;
    QComboBox* cbbOperator = nullptr;
    ui::GridView* gridLines = nullptr;
    QToolButton* BitBtn4 = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QToolButton* btnAll = nullptr;
    QToolButton* btnNone = nullptr;
    ui::PictureBox* imgTech = nullptr; // the current line's operation
    const WorkTicket& ticket() const { return ticket_; }

private:
    void takeEdits();

    TdmUpdata& dm_;
    Tfrm_MESEQPWKSCH& owner_;
    std::unique_ptr<TPictureHolder> picture_;
    WorkTicket ticket_;
    bool preparing_ = false;
    db::DataSet header_, lines_;
    ui::DataSetModel* linesModel_ = nullptr;
};

class TOpenTicketsPage : public ui::ListForm {
    Q_OBJECT
public:
    explicit TOpenTicketsPage(TdmUpdata& dm);
    ~TOpenTicketsPage() override;
    void fillEquipment();
    void btnQryClick();
    void btnPrintClick();
    void btnPrnDesignClick();

    QDateEdit* dtpCutOff = nullptr;
    QComboBox* cbbEquip = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrnDesign = nullptr;
    ui::PictureBox* imgTech = nullptr; // the current ticket line's operation

private:
    TdmUpdata& dm_;
    std::unique_ptr<TPictureHolder> picture_;
};

class TPersonTicketsPage : public ui::ListForm {
    Q_OBJECT
public:
    explicit TPersonTicketsPage(TdmUpdata& dm);
    void BitBtn8Click();

    QComboBox* cbbDept = nullptr;
    QComboBox* cbbGroup = nullptr;
    QComboBox* cbbPerson = nullptr;
    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;

    // The person drop-down offers the persons of the department and group chosen.
    void narrowPersons();

private:
    TdmUpdata& dm_;
};

class Tfrm_MESEQPWKSCH : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "MESEQPWKSCH";
    static constexpr const char* ClassName = "Tfrm_MESEQPWKSCH";
    static constexpr const char* TicketTemplate = "MesWorkDoc.rmf";

    Tfrm_MESEQPWKSCH(TdmUpdata& dm, QWidget* parent = nullptr);

    // The ticket made on page 1 goes to page 2; saved or cancelled, back to page 1.
    void ticketMade(const WorkTicket& ticket);
    void ticketDone(bool saved);
    QString msg(const char* key) const;

    TDispatchLinesPage* pageLines = nullptr;
    TDispatchTicketPage* pageTicket = nullptr;
    TOpenTicketsPage* pageOpen = nullptr;
    TPersonTicketsPage* pagePersons = nullptr;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
