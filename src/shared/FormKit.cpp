/*
 * Connects the form bases of the widget kit to the data module and the shell. A function's rights
 * and code travel through the session: an opening object loads them, the form built meanwhile
 * copies them into its context, and the object puts the earlier ones back. From then on the
 * context's services carry the copies, so windows opened later through them get the same rights
 * and code.
 */
#include "shared/FormKit.h"
#include "platform/ui/PictureBox.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QPointer>

namespace tarn {

ui::FormRights LoadedRights(const TdmUpdata& dm, tarn::CodePlace where)
{
    const TGlobalParams& gp = dm.GlobalParams();
    // `where` is passed on to each read, so that it names the caller of this function and not a
    // line in here.
    if (!gp.RightsReadable("CanEdit, CanAdd and CanPrint", where))
        return {};
    return {gp.GetCanEdit(where), gp.GetCanAdd(where), gp.GetCanPrint(where)};
}

// The code and rights in force are saved before the first setter runs, since the setters overwrite
// them. Openings may nest, provided they end in reverse order, as local objects do: with A open,
// opening B saves A's state, and B's end restores it with nested_ true, so A's opening still
// stands.
FunctionOpening::FunctionOpening(TdmUpdata& dm, const ui::FormRights& rights, const QString& code)
    : dm_(dm), previousCode_(dm.GlobalParams().GetHelpKeyword())
{
    TGlobalParams& gp = dm_.GlobalParams();
    // Taken as they stand, without a read: outside an opening the rights are no function's, yet
    // they are put back as found (the test shell opens again with the rights a test set).
    const TGlobalParams::RightsState found = gp.SavedRights();
    nested_ = found.opening;
    previous_ = {found.canEdit, found.canAdd, found.canPrint};
    gp.SetCanEdit(rights.canEdit);
    gp.SetCanAdd(rights.canAdd);
    gp.SetCanPrint(rights.canPrint);
    gp.SetHelpKeyword(code);
}

// Runs on an exception too, so a form that fails while being built does not leave its rights and
// code in the session.
FunctionOpening::~FunctionOpening()
{
    TGlobalParams& gp = dm_.GlobalParams();
    gp.SetHelpKeyword(previousCode_);
    // Nested: the enclosing opening's rights again; otherwise the opening ends.
    gp.PutBackRights({previous_.canEdit, previous_.canAdd, previous_.canPrint, nested_});
}

void ShowNoRight(TdmUpdata& dm)
{
    dm.ShowMsg(QStringLiteral("FormKit"), QStringLiteral("MSG_NoRight"));
}

bool ShowFormWithRights(TdmUpdata& dm, const ui::FormContext& opener, const QString& className, const QString& caption)
{
    // The object needs a name: an unnamed temporary would end at the semicolon, and the form would
    // be built after the rights were put back.
    const FunctionOpening opening(dm, opener.rights, FunctionCodeOf(opener));
    return dm.Shell().ShowForm(className, caption);
}

bool OpenChildWithRights(TdmUpdata& dm, const ui::FormContext& opener, const QString& className, const QString& code,
                         int width, int height, int mode)
{
    const FunctionOpening opening(dm, opener.rights, code);
    return dm.Shell().OpenChild(className, code, width, height, mode);
}

QString FunctionCodeOf(const ui::FormContext& ctx)
{
    // A context without services casts to null just like one with services of another class, so
    // both give an empty code.
    const auto* services = dynamic_cast<const ShellFormServices*>(ctx.services.get());
    return services ? services->code() : QString();
}

ui::FormContext FormContextOf(TdmUpdata& dm, tarn::CodePlace where)
{
    const ui::FormRights rights = LoadedRights(dm, where);
    // The help keyword serves as the function's code here, because FunctionOpening stores the code
    // there for the time of the opening.
    return FormContextOf(dm, rights, dm.GlobalParams().GetHelpKeyword());
}

ui::FormContext FormContextOf(TdmUpdata& dm, const ui::FormRights& rights, const QString& code)
{
    const TGlobalParams& gp = dm.GlobalParams();
    ui::FormContext ctx;
    // Null while the data module is not connected, so users of the context must test conn first.
    ctx.conn = dm.IsConnected() ? &dm.Data_01() : nullptr;
    ctx.op = &dm.Op();
    ctx.rights = rights;
    ctx.services = std::make_shared<ShellFormServices>(dm, ctx.rights, code);
    ctx.settings = std::make_shared<DmFormSettings>(dm);
    ctx.operatorName = gp.GetUserName();
    // Like the services and settings above, the function keeps a reference to dm, so the data
    // module must outlive each copy of the context.
    ctx.message = [&dm](const QString& section, const QString& key) { return dm.GetMsg(section, key); };
    return ctx;
}

void ShellFormServices::printReport(const db::DataSet& master, const db::DataSet* detail, const QString& templateName)
{
    if (detail)
        dm_.Shell().ShowMasterDetailReport(master, *detail, ShellServices::BandReport, templateName);
    else
        dm_.Shell().ShowReport(master, templateName, ShellServices::BandReport);
}

void ShellFormServices::printGrid(const QAbstractItemModel& grid, const QString& title)
{
    dm_.Shell().ShowGridReport(grid, title);
}

void ShellFormServices::exportGrid(const QTableView& grid, const QString& title)
{
    dm_.Shell().ShowExportDialog(grid, title);
}

QWidget* ShellFormServices::openForm(const QString& className)
{
    // The form opened belongs to this function: it is built with its rights and code, as the
    // dispatcher loaded them when this form opened. Mode 0: the form fills its tab (a window
    // keeps its own size).
    ShellServices& shell = dm_.Shell();
    {
        // The inner block ends the opening before the instance is looked up, so the session has
        // its earlier rights and code back by then.
        const FunctionOpening opening(dm_, rights_, code_);
        shell.OpenChild(className, code_, 0, 0, 0);
    }
    return shell.FormInstance(className);
}

QString DmFormSettings::readFormSetting(const QString& key) const
{
    QString text;
    dm_.ReadFormSetting(key, text);
    return text;
}

void DmFormSettings::writeFormSetting(const QString& key, const QString& value)
{
    dm_.WriteFormSetting(key, value);
}

void BindPicture(TPictureHolder& picture, ui::PictureBox& box)
{
    // The handler is stored in the picture it refers to, but the box may be destroyed sooner; the
    // QPointer then turns null and a later change does nothing.
    QPointer<ui::PictureBox> target = &box;
    const auto update = [&picture, target] {
        if (!target)
            return;
        target->setStretch(picture.Stretch());
        target->setImage(picture.Unreadable() ? QImage() : picture.Image());
        // A readable picture sets an empty text, which clears the message left by an unreadable
        // one before it.
        target->setMessage(picture.Unreadable() ? QString::fromUtf8(PictureUnreadableText) : QString());
    };
    picture.OnChange = update;
    update();
}

} // namespace tarn
