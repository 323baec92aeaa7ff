// The two scrap screens, laid out over the scrap document tables: workshop material by
// department (Tfrmtv_DeptItemScrap) and warehouse stock by item (TfrmInv_ItemScrap). They are
// display shells: their scrap data sets stay closed, their grids empty, their buttons do
// nothing, and nothing is written. Without the edit right the grids are read-only and the
// buttons disabled.
#pragma once
#include "basedata/personnel/Tfrmtv_DeptOnly.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ListForm.h"

class QLineEdit;
class QPushButton;

namespace tarn::ui {
class DataSetModel;
class GridView;
} // namespace tarn::ui

namespace tarn::inventory {

inline constexpr const char* DeptScrapCode = "WIPSCRAP";
inline constexpr const char* DeptScrapClass = "Tfrmtv_DeptItemScrap";
inline constexpr const char* ItemScrapCode = "ITEMSCRAP";
inline constexpr const char* ItemScrapClass = "TfrmInv_ItemScrap";

// The closed data sets of the scrap screens: their columns, no rows.
struct ScrapRows {
    db::DataSet holdings; // WIP_DEPT_ITEMS_content with the item
    db::DataSet locations; // the item's locations with the scrap mark
    db::DataSet headers;   // ITEMS_SCRAP_MAIN
    db::DataSet lines;     // ITEMS_SCRAP_DETAIL
    ScrapRows();
};

class Tfrmtv_DeptItemScrap : public basedata::Tfrmtv_DeptOnly {
    Q_OBJECT
public:
    explicit Tfrmtv_DeptItemScrap(TdmUpdata& dm, QWidget* parent = nullptr);

    ui::GridView* gridItems = nullptr;
    ui::GridView* gridMain = nullptr;
    ui::GridView* gridDetail = nullptr;
    QPushButton* btnMake = nullptr;
    QPushButton* btnDo = nullptr;

private:
    ScrapRows rows_;
};

class TfrmInv_ItemScrap : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmInv_ItemScrap(TdmUpdata& dm, QWidget* parent = nullptr);

    // The incremental search on the item code.
    void edtCodeChange(const QString& text);

    QLineEdit* edtCode = nullptr;
    ui::GridView* gridLocations = nullptr;
    ui::GridView* gridMain = nullptr;
    ui::GridView* gridDetail = nullptr;

private:
    TdmUpdata& dm_;
    ScrapRows rows_;
};

} // namespace tarn::inventory
