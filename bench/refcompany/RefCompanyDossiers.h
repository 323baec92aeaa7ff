// Product dossiers of the reference company's work orders: each with its components and their
// serials, over every dossier state; the serial traces read them too.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefDossierFacts {
    int dossiers = 0;
    int components = 0;
    int workOrders = 0; // work orders that have dossiers
};

// Writes `dossiers` dossiers of `components` components each, spread evenly over the work
// orders (serial "PS" + 8 digits, component serial "CS" + 9 digits), set-based in one
// transaction. Serials and states are arithmetic on the row number.
RefDossierFacts StoreRefDossiers(db::Connection& conn, int dossiers, int components);

} // namespace tarn::bench
