// The three forms of the quality-system records, each a base-data form with record pages
// (TRecordPage) added:
// - TfrmQlt_All (DEPTQLT, "品质管理--全体系统"): the department tree with 21 tables of the
//   selected department on five tabs of pages;
// - Tfrmtv_DeptEquip_qlt (QLTEQUIT): the equipment window with five tabs after "设备信息",
//   two of the current equipment and three of the process current on "设备工艺"; they show
//   only while the department's list has an equipment;
// - TfrmSerach_CodeBaseQltItems (QLTITEM): the item list with the read-only tab
//   "Item基本信息" and three tables of the current item.
// Nothing is entered before the owner is chosen; the pages follow every change of it.
#pragma once
#include "basedata/equipment/Tfrmtv_DeptEquip.h"
#include "basedata/items/TfrmSerach_CodeBase.h"
#include "basedata/personnel/Tfrmtv_DeptOnly.h"
#include "platform/db/DataSet.h"
#include <QList>

class QTabWidget;

namespace tarn { class FormRegistry; }
namespace tarn::ui { class RowInspector; }

namespace tarn::quality {

class TRecordPage;

inline constexpr char DeptRecordsCode[] = "DEPTQLT";
inline constexpr char EquipRecordsCode[] = "QLTEQUIT";
inline constexpr char ItemRecordsCode[] = "QLTITEM";

void RegisterRecordForms(FormRegistry& registry);

class TfrmQlt_All : public basedata::Tfrmtv_DeptOnly {
    Q_OBJECT
public:
    explicit TfrmQlt_All(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmQlt_All() override;

    // The page of a table (null for another table), every page in display order.
    TRecordPage* Page(const QString& table) const;
    const QList<TRecordPage*>& Pages() const { return pages_; }
    // The page control of each tab.
    const QList<QTabWidget*>& TabPages() const { return tabPages_; }

protected:
    void tvDeptChange(const QModelIndex& node) override;
    void FormClose() override;

private:
    QList<TRecordPage*> pages_;
    QList<QTabWidget*> tabPages_;
};

class Tfrmtv_DeptEquip_qlt : public basedata::Tfrmtv_DeptEquip {
    Q_OBJECT
public:
    explicit Tfrmtv_DeptEquip_qlt(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrmtv_DeptEquip_qlt() override;

    TRecordPage* Page(const QString& table) const;
    const QList<TRecordPage*>& Pages() const { return pages_; }
    // The process current on "设备工艺" (0: none).
    qint64 CurrentProcessID();
    // The pages follow the current equipment and process; the quality tabs show while there
    // is an equipment.
    void FollowOwners();

protected:
    void tvDeptChange(const QModelIndex& node) override;
    void FormClose() override;

private:
    // After the base read the processes again: the process current before, when it is still
    // listed for the same equipment.
    void RestoreProcess();

    QList<TRecordPage*> pages_;
    qint64 keepEquip_ = 0;
    qint64 keepProcess_ = 0;
};

class TfrmSerach_CodeBaseQltItems : public basedata::TfrmSerach_CodeBase {
    Q_OBJECT
public:
    explicit TfrmSerach_CodeBaseQltItems(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmSerach_CodeBaseQltItems() override;

    TRecordPage* Page(const QString& table) const;
    const QList<TRecordPage*>& Pages() const { return pages_; }
    // The pages follow the current item.
    void FollowItem();

    ui::RowInspector* ItemInfo = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<TRecordPage*> pages_;
    db::DataSet item_;
};

} // namespace tarn::quality
