// The list forms that carry a stored declaration on: filing ("待报关", INDECL01 / OUTDECL01:
// print, design the template, filed, back to preparation; the export member also shows the
// purchased components of a line's product), filed (INDECL02 / OUTDECL02: finish, back to
// filing) and finished (INDECL03 / OUTDECL03: a query by declaration date and a column
// chosen by its title). Each lists one state and type with the current header's lines below;
// each export member is its import member over 'O' with the export captions.
#pragma once
#include "platform/ui/ListForm.h"
#include "platform/db/DataSet.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::customs {

class DeclarationFlow;

inline constexpr char NotSendCode[] = "INDECL01";
inline constexpr char NotSendClass[] = "TfrmDeclNotSend";
inline constexpr char OutNotSendCode[] = "OUTDECL01";
inline constexpr char OutNotSendClass[] = "TfrmDeclOut_NotSend";
inline constexpr char SendOkCode[] = "INDECL02";
inline constexpr char SendOkClass[] = "TfrmDeclSendOk";
inline constexpr char OutSendOkCode[] = "OUTDECL02";
inline constexpr char OutSendOkClass[] = "TfrmDeclOut_SendOk";
inline constexpr char EndCode[] = "INDECL03";
inline constexpr char EndClass[] = "TfrmDeclEnd";
inline constexpr char OutEndCode[] = "OUTDECL03";
inline constexpr char OutEndClass[] = "TfrmDeclOut_End";

// The declarations of one state and type, their captions, and the current header's lines.
class TDeclStageList : public ui::ListForm {
    Q_OBJECT
public:
    ~TDeclStageList() override;
    bool exportForm() const { return export_; }
    const QString& customType() const { return type_; }
    // The current declaration's ID, 0 when none.
    int currentId() const;
    // Reads the list again.
    virtual void reopen();

protected:
    TDeclStageList(TdmUpdata& dm, bool exportForm, const char* state, QWidget* parent);
    QString msg(const char* section, const char* key) const;
    // Runs a move of the current declaration; `refused` is shown when it was no longer in
    // the state the move starts from.
    bool moveCurrent(bool (DeclarationFlow::*move)(int), const char* refusedSection, const char* refusedKey);

    TdmUpdata& dm_;
    bool export_;
    QString type_;
    QString state_;
};

// Filing.
class TfrmDeclNotSend : public TDeclStageList {
    Q_OBJECT
public:
    explicit TfrmDeclNotSend(TdmUpdata& dm, QWidget* parent = nullptr);
    QString templateName() const;
    // "生成报关单样表": the current declaration, one row per line, in its band report.
    bool btnPrintClick();
    // "修改报表格式".
    void btnDesignClick();
    // "报关已处理" / "返回修改".
    bool btnFiledClick();
    bool btnSendBackClick();
    // The header joined with its lines, as the report reads it.
    db::DataSet reportRows(int id) const;

protected:
    TfrmDeclNotSend(TdmUpdata& dm, bool exportForm, QWidget* parent);
};

class TfrmDeclOut_NotSend : public TfrmDeclNotSend {
    Q_OBJECT
public:
    explicit TfrmDeclOut_NotSend(TdmUpdata& dm, QWidget* parent = nullptr);
    // "查询采购项目": the purchased components of the current line's product.
    bool btnComponentsClick();
    ui::GridView* componentsGrid() const { return components_; }
    const db::DataSet& componentRows() const { return componentRows_; }

private:
    db::DataSet componentRows_;
    ui::DataSetModel* componentsModel_ = nullptr;
    ui::GridView* components_ = nullptr;
};

// Filed.
class TfrmDeclSendOk : public TDeclStageList {
    Q_OBJECT
public:
    explicit TfrmDeclSendOk(TdmUpdata& dm, QWidget* parent = nullptr);
    // "报关结束" / "返回重新报关".
    bool btnFinishClick();
    bool btnBackClick();

protected:
    TfrmDeclSendOk(TdmUpdata& dm, bool exportForm, QWidget* parent);
};

class TfrmDeclOut_SendOk : public TfrmDeclSendOk {
    Q_OBJECT
public:
    explicit TfrmDeclOut_SendOk(TdmUpdata& dm, QWidget* parent = nullptr);
};

// Finished.
class TfrmDeclEnd : public TDeclStageList {
    Q_OBJECT
public:
    explicit TfrmDeclEnd(TdmUpdata& dm, QWidget* parent = nullptr);
    void reopen() override;
    // A click on a column title: the search column and its label.
    void chooseSearchColumn(const QString& field);
    const QString& searchColumn() const { return searchColumn_; }
    QDateEdit* fromDate() const { return from_; }
    QDateEdit* toDate() const { return to_; }
    QLineEdit* searchText() const { return search_; }
    QLabel* searchLabel() const { return label_; }

protected:
    TfrmDeclEnd(TdmUpdata& dm, bool exportForm, QWidget* parent);

private:
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* label_ = nullptr;
    QString searchColumn_;
};

class TfrmDeclOut_End : public TfrmDeclEnd {
    Q_OBJECT
public:
    explicit TfrmDeclOut_End(TdmUpdata& dm, QWidget* parent = nullptr);
};

// The header columns of the declaration lists and the lines' columns, with the captions of
// the declaration's direction.
QList<ui::GridColumn> DeclHeaderColumns(bool exportForm);
QList<ui::GridColumn> DeclDetailColumns(bool exportForm);

} // namespace tarn::customs
