// "报关基础信息" (DECLBASEINF): the code-list types above, read only, and the codes of the
// current type below, edited in place with their navigator and written at once. The data
// work is DeclCodeLists'.
#pragma once
#include "customs/register/CustomsRegister.h"
#include "platform/ui/KitForm.h"

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class RowNavigator; }

namespace tarn::customs {

inline constexpr char CstDeclOptionCode[] = "DECLBASEINF";
inline constexpr char CstDeclOptionClass[] = "TfrmCstDeclOption";

class TfrmCstDeclOption : public ui::KitForm {
    Q_OBJECT
public:
    explicit TfrmCstDeclOption(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmCstDeclOption() override;
    DeclCodeLists& Data() { return data_; }

    ui::GridView* Grid1 = nullptr; // types
    ui::GridView* Grid2 = nullptr; // codes of the current type
    ui::RowNavigator* DBNavigator1 = nullptr;

private:
    DeclCodeLists data_;
    ui::DataSetModel* typeModel_ = nullptr;
    ui::DataSetModel* codeModel_ = nullptr;
};

} // namespace tarn::customs
