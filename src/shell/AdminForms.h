// The administration forms of the client shell, for the menu-code dispatcher: the user,
// department and rights administration (FUSERMGR), the password change (CHGEPSW) and the user
// audit (USERAUDIT). Each factory creates a new form that frees itself when closed; the
// caller sets the rights of the function (TGlobalParams CanEdit/CanAdd) before, as the
// dispatcher does for every form.
#pragma once
#include <functional>

class QAbstractItemModel;
class QString;
class QWidget;

namespace tarn {

class TdmUpdata;

inline constexpr char MenuCodeUserManager[] = "FUSERMGR";
inline constexpr char MenuCodePasswordChange[] = "CHGEPSW";
inline constexpr char MenuCodeUserAudit[] = "USERAUDIT";

// Hands a grid to the grid export dialog, with the export title. Without one the forms
// write the grid to a file the operator names.
using GridExportHandler = std::function<void(QAbstractItemModel& grid, const QString& title)>;

// Hands the grid to the exporter, or else asks a file name and writes the grid there.
void ExportGrid(TdmUpdata& dm, const GridExportHandler& exporter, QAbstractItemModel& grid, const QString& title);

// Places a window in the middle of the primary screen.
void CentreOnScreen(QWidget& window);

// A separate window, centred on the screen.
QWidget* CreateUserManagerForm(TdmUpdata& dm, QWidget* parent = nullptr, GridExportHandler exporter = {});
// The dialog; the dispatcher shows it (mode 1: its own size).
QWidget* CreatePasswordForm(TdmUpdata& dm, QWidget* parent = nullptr);
// A separate window.
QWidget* CreateUserAuditForm(TdmUpdata& dm, QWidget* parent = nullptr, GridExportHandler exporter = {});

} // namespace tarn
