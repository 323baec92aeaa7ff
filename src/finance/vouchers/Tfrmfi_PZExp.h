// 凭证信息 (menu code CREDINPUT): the vouchers being prepared ("NEW", "REEDIT") with the chart
// of accounts beside them. Accounts are dragged from the tree onto the lines or typed by
// code; a line names an auxiliary unit of a fixed kind and may book a foreign amount at the
// latest rate. 提交审核 sends a balanced voucher to audit through VoucherFlow. Closing drops
// the headers this window made and left without lines, and recounts the work list.
//
// The audit forms are subclasses: the tree and the making actions hidden, their own state
// listed, each transition a conditional move of VoucherFlow.
#pragma once
#include "finance/vouchers/TVoucherDocs.h"
#include "platform/ui/DocumentForm.h"
#include <QStringList>

class QCloseEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QTextBrowser;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

class Tfrmfi_PZExp : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDINPUT";
    static constexpr const char* ClassName = "Tfrmfi_PZExp";

    explicit Tfrmfi_PZExp(TdmUpdata& dm, QWidget* parent = nullptr);

    TVoucherDocs& Data() { return data_; }
    // LoadAccountNodes: the children of a node (the roots for null), read once.
    void LoadAccountNodes(QTreeWidgetItem* node);
    // Grid2DragDrop: the account of the tree node `accountId` as a new line of the voucher
    // shown (tests call it as the drop does).
    bool Grid2DragDrop(int accountId);
    // N1Click: the query form of the source document of a system voucher.
    void N1Click();
    // The node of an account among those read (null when it is not).
    QTreeWidgetItem* accountNode(int accountId) const;

    QTreeWidget* tv1 = nullptr;
    QTextBrowser* notes = nullptr;

protected:
    Tfrmfi_PZExp(TdmUpdata& dm, QWidget* parent, const QStringList& states, const char* className);
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The work-list functions recounted on closing.
    virtual QStringList recounted() const { return {QStringLiteral("CredInput")}; }
    bool isEntry() const { return entry_; }
    // A button among the tools that closes the form ("返回", the cashier's "关闭").
    QToolButton* addCloseButton(const QString& name, const QString& text);
    TdmUpdata& dm_;

private:
    void build();
    void lineEdited(int row, const QString& field);
    void showTotals();

    bool entry_;
    TVoucherDocs data_;
    bool filling_ = false;
};

// 会计凭证审核 (CREDAUDIT) and its subclasses: one state listed, the transitions of the step.
class Tfrmfi_PZAudit : public Tfrmfi_PZExp {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDAUDIT";
    static constexpr const char* ClassName = "Tfrmfi_PZAudit";

    explicit Tfrmfi_PZAudit(TdmUpdata& dm, QWidget* parent = nullptr);

    // Moves the voucher shown to `to`; a voucher moved meanwhile by someone else, or one that
    // no longer balances, is told and the list read again.
    bool MoveTo(const QString& to);
    ui::DocumentAction actionOf(const QString& text) const;

protected:
    struct Step {
        const char* text;
        const char* to; // null: the button closes the form
        const char* hint;
        const char* name;
    };
    Tfrmfi_PZAudit(TdmUpdata& dm, QWidget* parent, const QString& state, const char* className, const QString& caption,
                   const QList<Step>& steps, const QStringList& recount);
    QStringList recounted() const override { return recount_; }

private:
    QString state_;
    QStringList recount_;
    QList<QPair<QString, ui::DocumentAction>> actions_;
};

class Tfrmfi_PZAudit_1 : public Tfrmfi_PZAudit {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDAUDIT1";
    static constexpr const char* ClassName = "Tfrmfi_PZAudit_1";
    explicit Tfrmfi_PZAudit_1(TdmUpdata& dm, QWidget* parent = nullptr);
};

class Tfrmfi_PZAudit2 : public Tfrmfi_PZAudit {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDAUDIT2";
    static constexpr const char* ClassName = "Tfrmfi_PZAudit2";
    explicit Tfrmfi_PZAudit2(TdmUpdata& dm, QWidget* parent = nullptr);
};

class Tfrmfi_PZAudit3 : public Tfrmfi_PZAudit {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDAUDIT3";
    static constexpr const char* ClassName = "Tfrmfi_PZAudit3";
    explicit Tfrmfi_PZAudit3(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::finance
