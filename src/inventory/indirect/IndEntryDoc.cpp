/*
 * Keeps one draft document, a header and its lines, in two tables borrowed from the schedule data
 * module, and remembers its key in id_. createNew makes the draft through request_ and then loads
 * it by key; later edits stay in the tables' change logs until save writes them. An id_ of 0
 * stands for no document.
 */
#include "inventory/indirect/IndEntryDoc.h"
#include "inventory/indirect/IndNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/TdmSchdule.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

namespace {

const QStringList IndEntryKeys{QStringLiteral("ID")};

} // namespace

IndEntryDoc::IndEntryDoc(TdmUpdata& dm, IndSide side)
    : dm_(dm), schdule_(dm.Schdule()), request_(dm, side, IndStep::Draft)
{
}

db::DataSet& IndEntryDoc::header()
{
    return schdule_.tblIndMain;
}

db::DataSet& IndEntryDoc::lines()
{
    return schdule_.tblIndDetail;
}

QVariant IndEntryDoc::key() const
{
    // A null key, not 0, is given while no document is loaded; documentKeys is empty in the same
    // case.
    return id_ > 0 ? QVariant(id_) : QVariant();
}

QVariantList IndEntryDoc::documentKeys()
{
    return id_ > 0 ? QVariantList{id_} : QVariantList{};
}

void IndEntryDoc::load(const QVariant& key)
{
    db::Connection& conn = dm_.Data_01();
    id_ = key.toInt();
    // The key is a number of ours, never the operator's text.
    schdule_.tblIndMain.SetFilter(QStringLiteral("ID = %1").arg(id_));
    schdule_.tblIndMain.SetFiltered(true);
    schdule_.tblIndMain.Open(conn);
    schdule_.tblIndDetail.Open(conn, id_);
}

void IndEntryDoc::createNew()
{
    const int id = request_.NewDraft();
    // A key of 0 or less becomes an exception here, so load never filters on a key that belongs to
    // no draft.
    if (id <= 0)
        throw db::DbError(QStringLiteral("no key or document code for a new draft"));
    load(id);
}

int IndEntryDoc::appendLine()
{
    return schdule_.tblIndDetail.Insert(dm_.Data_01());
}

void IndEntryDoc::save()
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    schdule_.tblIndMain.applyUpdates(conn, schdule_.tblIndMain.TableName(), IndEntryKeys);
    schdule_.tblIndDetail.applyUpdates(conn, schdule_.tblIndDetail.TableName(), IndEntryKeys);
    tx.commit();
    // The change logs are merged only after the commit. If either table fails to write, both logs
    // stay as they were, hasChanges still answers true and the save can be tried again.
    schdule_.tblIndMain.mergeChangeLog();
    schdule_.tblIndDetail.mergeChangeLog();
}

void IndEntryDoc::remove()
{
    request_.DeleteDraft(id_);
    schdule_.tblIndMain.setColumns(schdule_.tblIndMain.columns());
    schdule_.tblIndDetail.setColumns(schdule_.tblIndDetail.columns());
    id_ = 0;
}

bool IndEntryDoc::hasChanges() const
{
    return schdule_.tblIndMain.hasChanges() || schdule_.tblIndDetail.hasChanges();
}

QString IndEntryDoc::state() const
{
    // Trimmed, so blanks padding CUR_STATE do not spoil the comparison in isEditable. Without a
    // header row the state is empty.
    return schdule_.tblIndMain.rowCount() > 0 ? schdule_.tblIndMain.value(0, QStringLiteral("CUR_STATE")).toString().trimmed()
                                              : QString();
}

bool IndEntryDoc::isEditable() const
{
    return state() == IndStateDraft;
}

bool IndEntryDoc::isSubmittable() const
{
    return isEditable();
}

} // namespace tarn::inventory
