// An inspector over one row of a db::DataSet: a caption and an editor per field, one under
// the other. A value is written into the data set when its editor is left (a text or date),
// or at once when another entry of a list is chosen; `edited` then tells the owner, which
// writes the row when it wants to. Values are only written when they really changed.
//
// Over the rows of a grid the inspector writes through the grid's model (setModel): the grid
// shows the row again without losing its current row, selection or scroll position, and
// every inspector over the model shows what another one or the owner changed in the row.
// A number row refuses a text that is no number (an integer row also a fraction) with a
// message and shows the old value again, a day row a text that is no day (saying a day as its
// example), and a typed day-and-time row a text that is no day and time (read as the grid's
// date cells read it); a text row is held to its column's size.
// Only what the operator typed is read: a stored value shown and left as it is stays, whatever
// it holds (a text an older version kept in a time column).
#pragma once
#include <functional>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include "platform/ui/LookupSource.h"
#include "platform/ui/ValueKinds.h"
#include <memory>

class QFormLayout;

namespace tarn::db { class ColumnFacts; class DataSet; }

namespace tarn::ui {

struct InspectorRow {
    enum class Kind {
        Text,     // a line of text
        Choice,   // one of fixed values, shown by their texts (an empty entry stands for none)
        PickText, // free text with a list of proposals
        Date,     // "yyyy-MM-dd", empty for none
        DateTime, // a day and time: shown only (dateTime), or typed (editableDateTime)
        Integer,  // a whole number
        Number,   // a number with decimals
    };

    QString field;
    QString caption;
    Kind kind = Kind::Text;
    bool readOnly = false;
    QList<QPair<QString, QString>> choices; // Choice: stored value -> text

    static InspectorRow text(const QString& field, const QString& caption, bool readOnly = false);
    static InspectorRow choice(const QString& field, const QString& caption, QList<QPair<QString, QString>> choices);
    static InspectorRow pick(const QString& field, const QString& caption);
    static InspectorRow date(const QString& field, const QString& caption);
    static InspectorRow dateTime(const QString& field, const QString& caption);
    // A day and time the operator types ("2026-12-16 09:45", "2026/12/16 9:45", a day alone):
    // stored as a date-time, blank as nothing; any other text is refused (FormKit MSG14).
    static InspectorRow editableDateTime(const QString& field, const QString& caption);
    static InspectorRow integer(const QString& field, const QString& caption);
    static InspectorRow number(const QString& field, const QString& caption);
};

class DataSetModel;
class LookupCombo;

class RowInspector : public QWidget {
    Q_OBJECT
public:
    explicit RowInspector(QWidget* parent = nullptr);

    void setRows(const QList<InspectorRow>& rows);
    // Writes through the model (the grid's) of the data set bound; it shows what the model
    // reports changed in the row. Not owned.
    void setModel(DataSetModel* model);
    // Says refused values through this messenger (default: the nearest kit form's).
    void setMessenger(ValueMessenger messenger) { messenger_ = std::move(messenger); }
    // Shows the row (-1 or no data set: every editor empty and disabled).
    void bind(db::DataSet* dataSet, int row);
    int boundRow() const { return row_; }
    // Shows a row of another source (a row of a paged list, by its values), read-only whatever
    // setReadOnly says; row -1: every editor empty and disabled.
    void bindValues(int row, std::function<QVariant(const QString& field)> valueOf);
    // Shows the bound row's values again (after the data set was changed elsewhere).
    void refresh();
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // Holds every text editor to the size of its column in the table the row is written to;
    // a text row over a number column takes numbers of the column's kind.
    void limitTo(db::ColumnFacts& facts, const QString& table);
    void setPickList(const QString& field, const QStringList& items);
    // Makes a text row a lookup (LookupCombo) over the source: the field stores the chosen
    // row's code, and lookupChosen tells the owner the whole row (to copy its other columns).
    // A code typed is taken as the combo takes it. Null when the field is no text row.
    LookupCombo* setLookup(const QString& field, std::shared_ptr<LookupSource> source,
                           QList<QPair<QString, QString>> columns = {});

    // The editor of a field (QLineEdit or QComboBox), nullptr when the field is not shown.
    QWidget* editor(const QString& field) const;
    // Writes the text into the field as if typed and the editor left (a Choice takes the
    // stored value or its text); false when the field is read-only or the text is invalid.
    bool setFieldText(const QString& field, const QString& text);
    // The text the editor of a field shows.
    QString fieldText(const QString& field) const;
    // Writes what the editors show but was not yet written (an editor still being typed
    // in when its window closes); true when a value changed.
    bool commitPending();
    // A field was typed in and its text not written yet (nor shown again since).
    bool hasTypedText() const;
    // The owner saves each value at once as it is written (its `edited` handler writes the row):
    // a close that writes a field still being typed saves it. Otherwise, in a form whose rows no
    // navigator saves, what the inspector wrote or holds typed is dropped by the close
    // (KitForm::droppedOnClose).
    void setSavedAtOnce(bool atOnce) { savedAtOnce_ = atOnce; }
    bool savedAtOnce() const { return savedAtOnce_; }
    // The data set bound holds values written and not saved yet.
    bool holdsWritten() const;
    // The same before an action that goes on with the values written (a save, a submission):
    // false when a value typed there was refused (said once, the old value shown again), and
    // the action stops.
    bool acceptPending();
    // A cancel drops what is being typed in the field holding the focus: the field shows its
    // stored value again, nothing written or refused. Should the cancel have been refused (told
    // so, or, told nothing, the row not shown again meanwhile: bound, refreshed, read again) and
    // the same record be bound with its values as they were, resumeTyping gives the text back to
    // the field, still editable, with the focus. A cancel that acted keeps nothing of it.
    struct DroppedField {
        QString field;
        QString text;    // what was typed
        QString shown;   // what the field showed once the text was dropped
        const db::DataSet* dataSet = nullptr;   // the record typed into: its set, row and values
        int row = -1;
        QVariantList record;
        int shownTimes = 0;   // shownTimes_ when it was dropped
        bool refused = false; // the cancel told it was refused: the row may have been shown again
    };
    DroppedField dropTyping();
    void resumeTyping(const DroppedField& dropped);

signals:
    // A value of the bound row was changed by the operator.
    void edited(const QString& field);
    // A row of a lookup row's drop-down was chosen (after its code was written).
    void lookupChosen(const QString& field, const tarn::ui::LookupRow& row);

private:
    struct Entry {
        InspectorRow row;
        QWidget* editor = nullptr;
    };
    const Entry* entry(const QString& field) const;
    void show(const Entry& e);
    bool commit(const Entry& e);
    // An editor was left (or an entry chosen): its value is written.
    void commitLeft(const QString& field);
    bool write(const Entry& e, int column, const QVariant& value);
    void updateEnabled();

    QFormLayout* form_ = nullptr;
    QList<Entry> entries_;
    db::DataSet* dataSet_ = nullptr;
    std::function<QVariant(const QString& field)> valueOf_; // the source of bindValues
    DataSetModel* model_ = nullptr;
    QMetaObject::Connection modelChanged_, modelReset_;
    ValueMessenger messenger_;
    int row_ = -1;
    bool readOnly_ = false;
    bool savedAtOnce_ = false;
    bool showing_ = false;
    int writes_ = 0;
    int shownTimes_ = 0; // the bound row shown again (bound, refreshed, its model reset)
    int refusals_ = 0; // values typed and refused with a message
};

} // namespace tarn::ui
