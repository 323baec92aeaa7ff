// Replies to approved extra material: the purchasing form lists the unanswered item lines of
// bought items (the production and subcontracting forms derive with their own kind), the
// operator answers a line of the current request in the reply box and "保存回复并关闭"
// stores it; answered lines leave the unprocessed lists. The query form lists the lines of a
// period, all or only the unanswered ones of a kind, for export.
#pragma once
#include "platform/ui/ListForm.h"
#include "production/extra/ExtraMaterial.h"

class QDateEdit;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class TfrmWipADPO : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipADPO";
    static constexpr const char* MenuCode = "WIPADPO";
    explicit TfrmWipADPO(TdmUpdata& dm, QWidget* parent = nullptr);

    // The kind shown: the form's own (RadioButton1) or every unanswered line (RadioButton3).
    void showKind(ExtraMaterial::ReplyKind kind);
    // "保存回复并关闭": the reply box's text on the line it shows, the current line of the
    // lower grid; false when nothing was stored (said why).
    bool BitBtn2Click();

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* edtReply = nullptr;
    QToolButton* BitBtn2 = nullptr;

protected:
    TfrmWipADPO(TdmUpdata& dm, const char* objectName, const QString& title, ExtraMaterial::ReplyKind kind,
                const QString& firstCaption, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    // The id of the current item line (the first when none is chosen), 0 for none.
    int replyLine() const;
    // The line of the list's row becomes the current item line when it is among them.
    void showListedLine();
    // The box shows the current line's reply; a reply typed for the line left is stored first.
    void followLine();

    TdmUpdata& dm_;
    ExtraMaterial::ReplyKind kind_;
    int boxLine_ = 0;     // the item line whose reply the box holds
    QString boxStored_;   // that line's reply as read
};

class TfrmWipADWIP : public TfrmWipADPO {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipADWIP";
    static constexpr const char* MenuCode = "WIPADWIP";
    explicit TfrmWipADWIP(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmWipADSC : public TfrmWipADPO {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipADSC";
    static constexpr const char* MenuCode = "WIPADSC";
    explicit TfrmWipADSC(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmWipAddQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipAddQry";
    static constexpr const char* MenuCode = "WIPADDQRY";
    explicit TfrmWipAddQry(TdmUpdata& dm, QWidget* parent = nullptr);

    // Reads the lines of the period with the radio buttons' choice.
    void query();

    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QRadioButton* rbAll = nullptr;      // "全部补料"
    QRadioButton* rbOpen = nullptr;     // "未处理补料"
    QRadioButton* rbPO = nullptr;
    QRadioButton* rbWIP = nullptr;
    QRadioButton* rbSC = nullptr;
    QRadioButton* rbAllOpen = nullptr;  // "全部未处理补料"
    QToolButton* btnOut = nullptr;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
