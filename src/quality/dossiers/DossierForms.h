// The dossier forms: "产品档案" (PDTINDOC) lists the work orders in manufacturing with their
// dossiers and components and opens the entry dialog; "产品档案品检" (PDTFCHK) passes or returns
// submitted dossiers and "产品档案存档" (PDTCCHK) archives or returns inspected ones; "产品维修记录"
// (PDTPPINFO) and "客户回访记录" (PDTVTINFO) keep repairs of units and visits to customers, each
// entered in a window that stays open until it is saved or cancelled.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/ListForm.h"
#include "quality/dossiers/DossierService.h"
#include <QPointer>
#include <memory>

class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; class TPictureHolder; }
namespace tarn::ui { class LookupDelegate; class PictureBox; }

namespace tarn::quality {

// The dossier states with their texts.
QList<QPair<QString, QString>> DossierStateTexts();
// The columns of a dossier list and of its components (the serial, quantity and remark
// editable where the dossier is entered).
QList<ui::GridColumn> DossierColumns();
QList<ui::GridColumn> ComponentColumns(bool editable = false);

class TfrmPDTINDOC : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PDTINDOC";
    static constexpr const char* ClassName = "TfrmPDTINDOC";
    TfrmPDTINDOC(TdmUpdata& dm, QWidget* parent = nullptr);
    TfrmPDTINDOC(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent);
    ~TfrmPDTINDOC() override;

    // From the trace forms: the dossiers of a work order in a window of the opener's own (its
    // context, a window of `opener`), view only; the operator's 产品档案录入 stays as it is.
    static TfrmPDTINDOC* OpenWorkOrderDossiers(TdmUpdata& dm, const ui::FormContext& ctx, QWidget* opener,
                                               const QString& wipCode);
    // The dossiers of a work order, the buttons disabled for good.
    void ShowWorkOrderDossiers(const QString& wipCode);
    // "新建产品档案" and "编辑产品档案": the entry dialog (null when refused).
    QWidget* btnNewClick();
    QWidget* btnEditClick();

    QToolButton* btnNew = nullptr;
    QToolButton* btnEdit = nullptr;
    ui::PictureBox* imgProduct = nullptr;
    ui::PictureBox* imgComponent = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The entry window of the dossier: the one open on it brought to the front, else a new one.
    QWidget* openInput(int dossierId);
    TdmUpdata& dm_;
    DossierService dossiers_;
    std::unique_ptr<TPictureHolder> productPicture_;
    std::unique_ptr<TPictureHolder> componentPicture_;
    bool viewOnly_ = false;
};

// The dossier with its components as one document.
class TDossierDocument : public ui::TableDocument {
public:
    TDossierDocument(TdmUpdata& dm, int id);
    // Fills a component line from a row of the product's first BOM level; false (the line as
    // it was) when the row is not one of the product's components.
    bool ChooseComponent(int line, int bomRowId);
    // Empties what a choice fills in (the item, its code, name, specification, drawing number,
    // unit and standard quantity): the line then stands for no component.
    void ClearComponent(int line);
    // A component line without its item or its code is not saved.
    QString validate() override;
    // Written only while the stored dossier is still editable (held meanwhile); one submitted,
    // moved on or deleted by another window or client is refused (db::DbError with MSG04).
    void save() override;

private:
    TdmUpdata& dm_;
    int id_;
};

class TfrmPDTINDOCInput : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPDTINDOCInput";
    // ctx: the list's, whose function the dossier is entered under.
    TfrmPDTINDOCInput(TdmUpdata& dm, ui::FormContext ctx, int dossierId, QWidget* parent = nullptr);

    // "提交" and "删除": true when the dossier was submitted or deleted (the window then closes).
    bool BitBtn1Click();
    bool BitBtn2Click();
    // Runs after a submission or a deletion (the list form reads its rows again).
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    int dossierId() const { return id_; }
    TDossierDocument& dossier() { return data_; }
    // The component code's drop-down: the product's first-level BOM components.
    ui::LookupDelegate* lkpComponent = nullptr;
    // Held while the stored dossier is still this operator's to submit or delete (the quit
    // asks before its question); one ended elsewhere lets the window go.
    bool holdsClose(QString* why = nullptr) override;

protected:
    bool actionAllowed(ui::DocumentAction action) const override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool finish(const DossierService::Outcome& outcome);
    // Lets the window go (its edits dropped) when the dossier is no longer its to end; false
    // then. A failed read lets it go too.
    bool stillHeld();
    TdmUpdata& dm_;
    int id_;
    TDossierDocument data_;
    DossierService dossiers_;
    std::function<void()> changed_;
};

class TfrmPDTFCHK : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PDTFCHK";
    static constexpr const char* ClassName = "TfrmPDTFCHK";
    TfrmPDTFCHK(TdmUpdata& dm, QWidget* parent = nullptr) : TfrmPDTFCHK(dm, QStringLiteral("2"), parent) {}

    // "提交品检" (here) or "存档" (archiving); "返回修改". True when the dossier moved.
    bool BitBtn1Click();
    bool BitBtn2Click();
    void BitBtn5Click();

    QLineEdit* edtCheckInfo = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;

protected:
    TfrmPDTFCHK(TdmUpdata& dm, const QString& state, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    bool move(const std::function<DossierService::Outcome(int id, const QString& info)>& step);
    TdmUpdata& dm_;
    DossierService dossiers_;
    QString state_;
};

class TfrmPDTCCHK : public TfrmPDTFCHK {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PDTCCHK";
    static constexpr const char* ClassName = "TfrmPDTCCHK";
    TfrmPDTCCHK(TdmUpdata& dm, QWidget* parent = nullptr);
};

// An entry window over one new record: a row inspector, "保存" and "取消"; closing is refused
// until one of them ran.
class TRecordInput : public ui::KitForm {
    Q_OBJECT
public:
    ui::RowInspector* inspector() const { return inspector_; }
    db::DataSet& record() { return record_; }
    QVariantMap values() const;
    // "保存": true when stored (the window then closes); "取消": true when dropped.
    bool BitBtn1Click();
    bool BitBtn2Click();
    void setSaved(std::function<void()> saved) { saved_ = std::move(saved); }
    // Nothing is stored before 保存: an open record is work that closing would lose.
    bool hasUnsavedWork() override { return !done_; }

protected:
    // `ctx`: the context of the list that opens it.
    TRecordInput(TdmUpdata& dm, const ui::FormContext& ctx, const QList<ui::InspectorRow>& rows, QWidget* parent);
    // Stores the record; false (after saying why) when it is refused.
    virtual bool store() = 0;
    virtual QString saveQuestion() const { return {}; }
    virtual QString cancelQuestion() const = 0;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    TdmUpdata& dm_;
    DossierService dossiers_;

private:
    // Stores the record (its refusal or database error said): true when stored.
    bool storeRecord();

    ui::RowInspector* inspector_ = nullptr;
    db::DataSet record_;
    std::function<void()> saved_;
    QVariantMap opened_;   // the record as it was first shown
    bool shown_ = false;
    bool done_ = false;
};

class TfrmPDTPPINFO_Input : public TRecordInput {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPDTPPINFO_Input";
    TfrmPDTPPINFO_Input(TdmUpdata& dm, const ui::FormContext& ctx, int dossierId, QWidget* parent = nullptr);
    int repairId() const { return repairId_; }

protected:
    bool store() override;
    QString saveQuestion() const override;
    QString cancelQuestion() const override;

private:
    int dossierId_;
    int repairId_ = 0;
};

class TfrmPDTVTINFO_Input : public TRecordInput {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPDTVTINFO_Input";
    TfrmPDTVTINFO_Input(TdmUpdata& dm, const ui::FormContext& ctx, const QVariantMap& customer, QWidget* parent = nullptr);

protected:
    bool store() override;
    QString cancelQuestion() const override;
};

class TfrmPDTPPINFO : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PDTPPINFO";
    static constexpr const char* ClassName = "TfrmPDTPPINFO";
    TfrmPDTPPINFO(TdmUpdata& dm, QWidget* parent = nullptr);
    // "新建维修记录": the entry window (null without a dossier).
    TfrmPDTPPINFO_Input* btnNewClick();
    QToolButton* btnNew = nullptr;

private:
    TdmUpdata& dm_;
};

class TfrmPDTVTINFO : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "PDTVTINFO";
    static constexpr const char* ClassName = "TfrmPDTVTINFO";
    TfrmPDTVTINFO(TdmUpdata& dm, QWidget* parent = nullptr);
    // "新建新的回防记录": the entry window over the current customer (null before a search).
    TfrmPDTVTINFO_Input* btnNewClick();
    QToolButton* btnNew = nullptr;

private:
    TdmUpdata& dm_;
    bool searched_ = false;
};

void RegisterDossierForms(FormRegistry& registry);

} // namespace tarn::quality
