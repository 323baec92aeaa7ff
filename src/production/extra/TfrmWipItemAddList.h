// Extra-material requests of work orders: the list of drafts ("新建", "编辑", "提交审批",
// "删除") with its entry dialog, and the three audit steps built on one list of a state:
// first audit, second audit and final approval ("批准"), each with "返回修改". Every list
// shows the request's item lines beside the order's component lines ("任务令补料") and its
// added operations beside the order's operation lines ("任务令返工工序").
#pragma once
#include "platform/ui/ListForm.h"
#include "production/extra/ExtraMaterial.h"
#include <QPointer>

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class TfrmWipItemAddInput;

// A list of the requests in one state with their pages.
class TfrmWipItemAddBase : public ui::ListForm {
    Q_OBJECT
public:
    int currentRequest() const;
    ui::GridView* subItemGrid = nullptr;   // the order's component lines and the request's quantities
    ui::GridView* techAddGrid = nullptr;   // the request's operations
    ui::GridView* wipLinesGrid = nullptr;  // the order's operation lines

protected:
    TfrmWipItemAddBase(TdmUpdata& dm, const char* objectName, const QString& title, const QString& state,
                       QStringList recountOnClose, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    void say(const char* section, const char* key);
    TdmUpdata& dm() const { return dm_; }
    ExtraMaterial& em() { return em_; }
    QToolButton* addExit();

private:
    TdmUpdata& dm_;
    ExtraMaterial em_;
    QStringList recount_;
};

class TfrmWipItemAddList : public TfrmWipItemAddBase {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipItemAddList";
    static constexpr const char* MenuCode = "WIPITEMADD";
    explicit TfrmWipItemAddList(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmWipItemAddList() override;

    TfrmWipItemAddInput* btnChgeClick();  // "新建"
    TfrmWipItemAddInput* btnEditClick();  // "编辑"
    bool btnSendClick();                   // "提交审批"
    bool btnFinishClick();                 // "删除"
    TfrmWipItemAddInput* InputDialog() const;
    // A request being entered holds the list's close (and the program's quit) until its
    // dialog saves or cancels it.
    bool holdsClose(QString* why = nullptr) override;
    bool mayClose() override;

    QToolButton* btnChge = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnSend = nullptr;
    QToolButton* btnFinish = nullptr;

private:
    TfrmWipItemAddInput* openInput(int requestId);
    QPointer<TfrmWipItemAddInput> input_;
};

// First audit; the later steps derive from it.
class TfrmWipItemAddAd1 : public TfrmWipItemAddBase {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipItemAddAd1";
    static constexpr const char* MenuCode = "WIPITMADAD1";
    explicit TfrmWipItemAddAd1(TdmUpdata& dm, QWidget* parent = nullptr);

    // The step on the current request; false when it did not move (said why).
    bool btnSendClick();
    // "返回修改".
    bool BitBtn1Click();

    QToolButton* btnSend = nullptr;
    QToolButton* BitBtn1 = nullptr;

protected:
    TfrmWipItemAddAd1(TdmUpdata& dm, const char* objectName, const QString& title, const QString& state,
                      QStringList recountOnClose, const QString& sendCaption, QWidget* parent);
    // Moves the request; false when it was not waiting for this step any more.
    virtual bool step(int id);

private:
    void build(const QString& sendCaption);
};

class TfrmWipItemAddAudit2 : public TfrmWipItemAddAd1 {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipItemAddAudit2";
    static constexpr const char* MenuCode = "WIPITMADAD2";
    explicit TfrmWipItemAddAudit2(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    bool step(int id) override;
};

class TfrmWipItemAddAudit3 : public TfrmWipItemAddAd1 {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipItemAddAudit3";
    static constexpr const char* MenuCode = "WIPITMADAD3";
    explicit TfrmWipItemAddAudit3(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    bool step(int id) override;
};

} // namespace tarn::production
