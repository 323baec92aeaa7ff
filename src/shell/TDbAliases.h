// The client's database aliases: named descriptions of a company database (kind, file or
// host, port and database name; never a user or password), kept in the client's settings
// store so that a later start finds them again. The login creates an alias "<base>_01" for
// the company database and reuses it while the server's parameters stay the same; an
// option change in the login dialog deletes it.
#pragma once
#include "platform/db/Connection.h"
#include <QString>
#include <optional>

namespace tarn {

class TDbAliases {
public:
    // The settings store of the program (see os::SettingsStore).
    explicit TDbAliases(const QString& program = QStringLiteral("Brisken"));

    // Stores (replacing) the alias; user and password are not kept.
    void Define(const QString& alias, const db::ConnectionParams& params);
    std::optional<db::ConnectionParams> Find(const QString& alias) const;
    void Remove(const QString& alias);
    bool Exists(const QString& alias) const { return Find(alias).has_value(); }

private:
    QString program_;
};

} // namespace tarn
