// The receipt of split products' components: a split task (written when a product is issued to
// be taken apart) expects the components of the product's BOM; a stock-in document ('SPLIT')
// made for what is still expected lives in memory until it is posted, and the posting raises
// the components' received quantities, takes the goods onto their locations as lots and closes
// the task once every component is in, all in one transaction. A component is never received
// beyond what is expected, also by two postings at once. No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "shared/TakenDocCode.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class SplitIn : public ui::DocumentData {
public:
    static constexpr const char* Section = "frmInv_In_Po";
    enum class Made { Made, Reopened, Refused };
    enum class Posted { Done, Refused, Dropped, Failed };
    using Submitted = Posted; // as the receipt page knows it

    explicit SplitIn(TdmUpdata& dm);

    // Open ('NEW') or closed ('DOWN') tasks by item code, those whose `field` holds `text`
    // when it is not blank (field: ITEM_NAME, SPECIFICATION, MAP_NO, ActTaker, else ITEM_CODE).
    db::DataSet Tasks(bool open, const QString& field, const QString& text);
    // The same as one SELECT for a list (no ORDER BY; its key rn numbers the rows by item code)
    // with the values to bind.
    QString TaskSelect(bool open, const QString& field, const QString& text, QVariantList& values);
    // The expected components of a task, by item code.
    db::DataSet Components(int taskId);
    // A task without components gets them from its product's BOM (task quantity times the
    // component quantity, over the BOM's product quantity unless that is within 0.001 of 1 or
    // not above 0; unrounded). False when it has none afterwards.
    bool EnsureComponents(int taskId);

    // "生成入库数据": a document for what is still expected of the task (MSG08), or the one
    // already made; refused without a task or a component to receive.
    Made Make(int taskId);
    // "保存并更新系统" (see the file comment).
    Posted Post();
    Posted Submit() { return Post(); }
    // Drops the document made.
    Posted Cancel();
    // "结束任务令": after the question the task is closed.
    bool EndTask(int taskId);

    bool HasDocument() const { return header_.rowCount() > 0; }
    int DocId() const;
    int TaskId() const { return HasDocument() ? header_.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt() : 0; }
    db::DataSet& Lines() { return lines_; }

    // The document lives here until it is posted: the page shows it and edits its cells.
    db::DataSet& header() override { return header_; }
    db::DataSet& lines() override { return lines_; }
    QVariant key() const override { return HasDocument() ? QVariant(DocId()) : QVariant(); }
    QVariantList documentKeys() override;
    void load(const QVariant&) override {}
    void clear() override {}
    void createNew() override {}
    int appendLine() override { return -1; }
    void removeLine(int) override {}
    void save() override {}
    void cancelChanges() override {}
    void remove() override {}
    void submit() override { Post(); }
    db::DataSet documentRows(const QVariantList& keys, const QStringList& fields) override;
    bool hasChanges() const override { return false; }
    QString state() const override { return HasDocument() ? QStringLiteral("NEW") : QString(); }
    bool isEditable() const override { return HasDocument(); }
    bool isSubmittable() const override { return HasDocument(); }
    // The locations a line may go to: those of the areas its item code names, empty or holding
    // the item.
    db::DataSet LocationChoices(int row);
    // An empty location takes lot "1"; one holding stock only with 711001 (the line's id as
    // lot), else MSG20 and cleared.
    bool SetLocation(int row, const QString& location);
    // A split receipt keeps no barcodes.
    QStringList Barcodes(int) const { return {}; }
    void AddBarcode(int, const QString&) {}
    void DeleteBarcode(int, const QString&) {}

private:
    void ShowMsg(const char* key);
    // A new empty document with its key; a line of it with its key and defaults.
    void StartDoc();
    int AddLine();
    // A stored open document of the task (made elsewhere), read for posting.
    void LoadStored(int docId);
    // Forgets the document; the columns stay for the page. A made document's code goes back.
    void Drop();
    TdmUpdata& dm_;
    db::DataSet header_;
    db::DataSet lines_;
    // The code of the document made here, held until it is posted or dropped.
    std::optional<TakenDocCode> code_;
};

} // namespace tarn::inventory
