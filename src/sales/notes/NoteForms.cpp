#include "sales/notes/NoteForms.h"
#include "sales/notes/TfrmOmOrderPrt1.h"
#include "sales/notes/TfrmPlanPrintSdDoc_re.h"
#include "sales/notes/TfrmPlanPrt_cstom.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

void RegisterNoteForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(DocNoteCode),
                      FormOf(QString::fromLatin1(DocNoteClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmOmOrderPrt1(dm, parent); }));
    registry.Register(QString::fromLatin1(CstNoteCode),
                      FormOf(QString::fromLatin1(CstNoteClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlanPrt_cstom(dm, parent); }));
    registry.Register(QString::fromLatin1(NoteReprintCode),
                      FormOf(QString::fromLatin1(NoteReprintClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPlanPrintSdDoc_re(dm, parent); }));
}

} // namespace tarn::sales
