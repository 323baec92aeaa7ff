// "报关信息准备" (DECLPREP) and its export member (OUTDECLPREP): page "报关单导航" lists the
// declarations in preparation ("维护报关信息", "新建报关信息", "提交报关处理",
// "删除当前报关信息", "退出"); page "报关信息维护" edits one: its free header columns in the
// inspector, its code fields in a one-row grid of code picks, its lines with the picks of
// country, currency and levy. The rules are PreparedDeclaration's and DeclarationFlow's.
#pragma once
#include "customs/DeclCodePick.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class ListForm; }

namespace tarn::customs {

class PreparedDeclaration;

inline constexpr char PrepareCode[] = "DECLPREP";
inline constexpr char PrepareClass[] = "TfrmDecl_Prepare";
inline constexpr char OutPrepareCode[] = "OUTDECLPREP";
inline constexpr char OutPrepareClass[] = "TfrmDeclOut_Prepare";

// The maintenance page.
class TDeclPreparePage : public ui::DocumentForm {
    Q_OBJECT
public:
    TDeclPreparePage(TdmUpdata& dm, PreparedDeclaration& data, bool exportForm, ui::FormContext ctx,
                     QWidget* parent = nullptr);
    ui::GridView* codesGrid() const { return codes_; }
    ui::DataSetModel* codesModel() const { return codesModel_; }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void codeChosen(bool header, int row, const CodeTriple& triple, const ui::LookupRow& code);

    PreparedDeclaration& data_;
    ui::GridView* codes_ = nullptr;
    ui::DataSetModel* codesModel_ = nullptr;
};

class TfrmDecl_Prepare : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmDecl_Prepare(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmDecl_Prepare() override;

    ui::ListForm* listPage() const { return list_; }
    TDeclPreparePage* declarationPage() const { return doc_; }
    PreparedDeclaration& declaration() { return *data_; }

    // "维护报关信息": true when the current declaration is shown for maintenance.
    bool btnMaintainClick();
    // "新建报关信息": a new declaration made by hand on the maintenance page.
    bool btnNewClick();
    // "提交报关处理": the current declaration (its edits stored first) to filing.
    bool btnSubmitClick();
    // "删除当前报关信息" (asked first).
    bool btnDeleteClick();

protected:
    TfrmDecl_Prepare(TdmUpdata& dm, bool exportForm, QWidget* parent);

private:
    QString msg(const char* section, const char* key) const;
    int currentId() const;
    void reopen();

    TdmUpdata& dm_;
    std::unique_ptr<PreparedDeclaration> data_;
    ui::ListForm* list_ = nullptr;
    TDeclPreparePage* doc_ = nullptr;
};

class TfrmDeclOut_Prepare : public TfrmDecl_Prepare {
    Q_OBJECT
public:
    explicit TfrmDeclOut_Prepare(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::customs
