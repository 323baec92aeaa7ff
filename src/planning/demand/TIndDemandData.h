// Independent demands without a widget: sales-order headers of ORDER_TYPE 2 and their lines,
// kept for a customer or a department beside the customers' orders. The plan generation takes
// their open lines and stamps the headers '已安排'.
#pragma once
#include "platform/ui/DocumentData.h"
#include "platform/ui/FormContext.h"
#include <QStringList>

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

inline constexpr int IndDemandType = 2;       // OM_So_Headers.ORDER_TYPE
inline constexpr int IndDemandCodeKind = 200; // document code of a new header

class TIndDemandData : public ui::TableDocument {
public:
    explicit TIndDemandData(TdmUpdata& dm);
    // The rights of the form's function: those loaded as the form (and this object with it)
    // opened, never those of a function opened since.
    void SetRights(const ui::FormRights& rights) { rights_ = rights; }

    // Newest first (DATE_ORDERED, then key).
    QVariantList documentKeys() override;
    // A header without state or in 'NEW' is its maker's to edit; with the add right every one.
    bool isEditable() const override;
    QString validate() override;
    // Cuts the time of the requested dates and logs each added, changed and removed line with
    // the save, in its transaction.
    void save() override;
    void removeLine(int row) override;
    void cancelChanges() override;

    // The looked-up item of a line (the lookup's exit): false when there is no header to put
    // the line under (frmInddemand MSG01) or no such item.
    bool ApplyItem(int row, int itemId);
    // Removes the lines whose header no longer exists (on closing the form).
    void PurgeOrphanLines();

    // The operation-log texts (10004 and 10005) of a line.
    static QString SavedLogText(const QString& code, double quantity);
    static QString DeletedLogText(const QString& code, double quantity);
    // A requested date after 9 May 2003 loses its time part; others stay as they are.
    static QVariant CutRequestedDate(const QVariant& value);

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    TdmUpdata& dm_;
    ui::FormRights rights_;
    QStringList deletedLogs_;
};

} // namespace tarn::planning
