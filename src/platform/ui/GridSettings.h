// Where grids keep their layouts (widths, order, hidden columns, sort) between sessions: the
// client's local settings, section FRMSTR of its INI file, one value per form, grid and
// operator. The widget kit reads and writes them through this small interface, so that it
// does not depend on the shared services that own the INI file.
#pragma once
#include <QString>

namespace tarn::ui {

class FormSettingsStore {
public:
    virtual ~FormSettingsStore() = default;
    // The value of a key, empty when there is none.
    virtual QString readFormSetting(const QString& key) const = 0;
    virtual void writeFormSetting(const QString& key, const QString& value) = 0;
};

// Section FRMSTR of an INI file, read and written at each call.
class IniFormSettings : public FormSettingsStore {
public:
    static constexpr const char* Section = "FRMSTR";
    explicit IniFormSettings(const QString& path) : path_(path) {}
    QString readFormSetting(const QString& key) const override;
    void writeFormSetting(const QString& key, const QString& value) override;

private:
    QString path_;
};

// The key of a grid's layout: form name, grid name and operator, each percent-encoded so
// that no character of an operator's name can break the INI line.
QString GridLayoutKey(const QString& form, const QString& grid, const QString& operatorName);

} // namespace tarn::ui
